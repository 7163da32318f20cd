/*
 * Plain data records that describe themselves: each has a Fields template that passes its members,
 * with their JSON keys, to the visitor it is given. The visitor receives references, so the same
 * list can serve code that reads the values and code that fills them in. Message is the root and
 * holds lists of the other records; a visitor reaches those by calling Fields on the elements in
 * turn. The records hold no logic, and their members start from defaults, so a fresh one is valid
 * to visit.
 */
#pragma once
// Records in the shape of the online "state" snapshot, for measuring the codec on the message
// the client decodes every frame. They mirror the protocol records; the game's own live in
// online/.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vex::bench {

// Unlike the number fields elsewhere, these defaults are real names, so a member the visitor
// leaves alone keeps a usable value and not an empty string.
struct Loadout {
    std::string frame = "frame_recruit";
    std::string fleet = "fleet_standard";
    std::string mother = "mother_standard";
    std::string title = "title_cadet";
    std::string portrait = "portrait_0";
    // The key is a literal, separate from the member's name: renaming the member leaves the text
    // format alone, while changing the literal changes it. Fields is not const, because a visitor
    // may assign through the references; a const record therefore cannot be visited directly.
    template <class V>
    void Fields(V& v) {
        v("frame", frame);
        v("fleet", fleet);
        v("mother", mother);
        v("title", title);
        v("portrait", portrait);
    }
};

struct Player {
    // An empty optional means no loadout at all, which differs from a Loadout that holds only its
    // defaults.
    std::optional<Loadout> cosmetics;
    int32_t commander = 0, id = 0, total = 0, team = 0, kills = 0, captures = 0, produced = 0,
            homeworlds = 0, eliminations = 0;
    std::string name;
    bool ready = false, connected = false, alive = false, bot = false;
    template <class V>
    void Fields(V& v) {
        v("cosmetics", cosmetics);
        v("commander", commander);
        v("id", id);
        v("total", total);
        v("team", team);
        v("kills", kills);
        v("captures", captures);
        v("produced", produced);
        v("homeworlds", homeworlds);
        v("eliminations", eliminations);
        v("name", name);
        v("ready", ready);
        v("connected", connected);
        v("alive", alive);
        v("bot", bot);
    }
};

// One owner's ships. Planet keeps a list of these, so several owners can be attacking the same
// planet at once.
struct Force {
    int32_t owner = 0, ships = 0;
    template <class V>
    void Fields(V& v) {
        v("owner", owner);
        v("ships", ships);
    }
};

// The largest of the element records, mixing plain values, a list and two fixed arrays. A visitor
// for it must handle all of these shapes.
struct Planet {
    int32_t id = 0, owner = 0, homeOwner = 0, ships = 0, kind = 0, captureReturnOwner = 0,
            defenseBonus = 0;
    float x = 0, z = 0, size = 0, cooldown = 0, shieldRemaining = 0, captureElapsed = 0,
          empRemaining = 0, empOwnerRemaining = 0;
    bool mother = false, captureActive = false, permanent = false;
    std::vector<Force> attackers;
    // Per-player views, indexed by player number like every per-player array.
    std::array<float, 9> captureProgress{};
    // Nine entries, indices 0 to 8, so player number 8 is the highest that fits. The empty braces
    // clear the array; without them a new record would hold indeterminate values.
    std::array<bool, 9> seenBy{};
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("owner", owner);
        v("homeOwner", homeOwner);
        v("ships", ships);
        v("kind", kind);
        v("captureReturnOwner", captureReturnOwner);
        v("defenseBonus", defenseBonus);
        v("x", x);
        v("z", z);
        v("size", size);
        v("cooldown", cooldown);
        v("shieldRemaining", shieldRemaining);
        v("captureElapsed", captureElapsed);
        v("empRemaining", empRemaining);
        v("empOwnerRemaining", empOwnerRemaining);
        v("mother", mother);
        v("captureActive", captureActive);
        v("permanent", permanent);
        v("attackers", attackers);
        v("captureProgress", captureProgress);
        v("seenBy", seenBy);
    }
};

// Source and target are plain numbers and not pointers, so a fleet can be copied or decoded
// without the records it refers to.
struct Fleet {
    bool intercepting = false;
    int32_t id = 0, owner = 0, source = 0, target = 0, ships = 0;
    float x = 0, z = 0, delay = 0;
    template <class V>
    void Fields(V& v) {
        v("intercepting", intercepting);
        v("id", id);
        v("owner", owner);
        v("source", source);
        v("target", target);
        v("ships", ships);
        v("x", x);
        v("z", z);
        v("delay", delay);
    }
};

// A circle on the x/z plane with an owner. Message uses this one type for its explored, scans and
// troopVision lists; a record does not say which it belongs to, only the list does.
struct Area {
    int32_t id = 0, owner = 0;
    float x = 0, z = 0, radius = 0, remaining = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("owner", owner);
        v("x", x);
        v("z", z);
        v("radius", radius);
        v("remaining", remaining);
    }
};

// Carries two points, x/z and tx/tz. The kind is text here, while Planet's kind is a number, so
// the two cannot share handling.
struct Event {
    int32_t id = 0, owner = 0, target = 0, otherOwner = 0;
    std::string kind;
    float x = 0, z = 0, tx = 0, tz = 0, at = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("owner", owner);
        v("target", target);
        v("otherOwner", otherOwner);
        v("kind", kind);
        v("x", x);
        v("z", z);
        v("tx", tx);
        v("tz", tz);
        v("at", at);
    }
};

// Two sides meeting at one point: ownerA goes with shipsA and ownerB with shipsB, so swapping
// sides means swapping both pairs.
struct SpaceBattle {
    int32_t id = 0, ownerA = 0, ownerB = 0, shipsA = 0, shipsB = 0;
    float x = 0, z = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("ownerA", ownerA);
        v("ownerB", ownerB);
        v("shipsA", shipsA);
        v("shipsB", shipsB);
        v("x", x);
        v("z", z);
    }
};

// One flat record for the whole message, with the lists next to the single values. Fields that a
// given message has no use for stay at zero, false or empty. A new member must be declared and
// also listed in Fields, or visitors will pass over it without any error from the compiler.
struct Message {
    std::string type, message, token, room, code, gameMode;
    int32_t self = 0, countdown = 0, winner = 0, host = 0, autoFillCountdown = 0, winnerTeam = 0,
            dominationLeader = 0, dominationPercent = 0, wave = 0, waveLimit = 0;
    bool done = false, privateRoom = false, invasionVictory = false;
    double time = 0, dominationElapsed = 0, nextWaveIn = 0;
    std::vector<Player> players;
    std::vector<Planet> planets;
    std::vector<Fleet> fleets;
    std::vector<Area> explored, scans, troopVision;
    std::vector<Event> events;
    std::vector<SpaceBattle> interceptions;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("message", message);
        v("token", token);
        v("room", room);
        v("code", code);
        v("gameMode", gameMode);
        v("self", self);
        v("countdown", countdown);
        v("winner", winner);
        v("host", host);
        v("autoFillCountdown", autoFillCountdown);
        v("winnerTeam", winnerTeam);
        v("dominationLeader", dominationLeader);
        v("dominationPercent", dominationPercent);
        v("wave", wave);
        v("waveLimit", waveLimit);
        v("done", done);
        v("privateRoom", privateRoom);
        v("invasionVictory", invasionVictory);
        v("time", time);
        v("dominationElapsed", dominationElapsed);
        v("nextWaveIn", nextWaveIn);
        // The lists come after the single values, so a visitor that writes in call order puts the
        // short fields first and the bulk of the text last.
        v("players", players);
        v("planets", planets);
        v("fleets", fleets);
        v("explored", explored);
        v("scans", scans);
        v("troopVision", troopVision);
        v("events", events);
        v("interceptions", interceptions);
    }
};

}  // namespace vex::bench
