/*
 * Describes the messages of the game server as plain records that the JSON codec reads and writes.
 * Each record lists its keys in a Fields template, which hands a visitor the key and a reference
 * to the member, so the same list serves both directions. NetMessage is the root, and its lists
 * hold the other records, which are visited through their own Fields. A member without a line in
 * Fields never reaches the other side.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/VexCosmeticLoadout.h"

namespace vex {

// What the game server tells a client. One record family for all message types; a field a
// message type does not use keeps its default. `type` is declared first so that a "state" is
// written starting with {"type":"state" and the client can spot a snapshot by its first bytes.

struct NetForce {
    // One entry in a planet's attackers: an owner and the ships he has there.
    int32_t owner = 0;
    int32_t ships = 0;
    template <class V>
    void Fields(V& v) {
        v("owner", owner);
        v("ships", ships);
    }
};

// One entry of NetMessage::players.
struct NetPlayer {
    // Optional because a default VexCosmeticLoadout already names real items such as
    // "frame_recruit", so it could not say that there is no loadout.
    std::optional<VexCosmeticLoadout> cosmetics;  // absent for bots and guests
    int32_t commander = 0;
    int32_t id = 0;
    int32_t total = 0;
    int32_t team = 0;  // 0 none, 1 team A, 2 team B
    int32_t kills = 0;
    int32_t captures = 0;
    int32_t produced = 0;
    int32_t homeworlds = 0;
    int32_t eliminations = 0;
    std::string name;
    bool ready = false;
    bool connected = false;
    bool alive = false;
    bool bot = false;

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

struct NetPlanet {
    int32_t id = 0;
    int32_t owner = 0;
    int32_t homeOwner = 0;
    int32_t ships = 0;
    // Travels as a bare number, so both ends must agree on it; renumbering a kind changes the
    // meaning of what is sent.
    int32_t kind = 0;  // 0 ordinary, 1 EMP, 2 cannon, 3 shield
    int32_t captureReturnOwner = 0;
    int32_t defenseBonus = 0;
    float x = 0;
    float z = 0;
    float size = 0;
    float cooldown = 0;
    float shieldRemaining = 0;
    float captureElapsed = 0;
    // Depends on who the message is for, so a planet filled in for one player cannot be passed on
    // to another unchanged.
    float empRemaining = 0;       // for the receiver
    float empOwnerRemaining = 0;  // for the planet's owner
    bool mother = false;
    bool captureActive = false;
    bool permanent = false;  // discovered for good, not only seen right now
    // One entry per attacking force; empty when there is none.
    std::vector<NetForce> attackers;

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
        // A list of records: the codec goes on into the Fields of each NetForce.
        v("attackers", attackers);
    }
};

// One entry of NetMessage::fleets.
struct NetFleet {
    bool intercepting = false;
    int32_t id = 0;
    int32_t owner = 0;
    int32_t source = 0;
    int32_t target = 0;
    int32_t ships = 0;
    float x = 0;
    float z = 0;
    float delay = 0;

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

// A circle on the map: an explored area, a scan or a troop's sight.
struct NetArea {
    // Nothing in the record says which kind of circle it is. That follows from the NetMessage list
    // that holds it: explored, scans or troopVision.
    int32_t id = 0;
    int32_t owner = 0;
    float x = 0;
    float z = 0;
    float radius = 0;
    float remaining = 0;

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

// All kinds of event share this one shape, and kind tells a reader which it has. There is room for
// two points, x with z and tx with tz.
struct NetEvent {
    int32_t id = 0;
    int32_t owner = 0;
    int32_t target = 0;
    int32_t otherOwner = 0;
    std::string kind;  // "cannon", "emp", "scan", "intercept", "battle"
    float x = 0;
    float z = 0;
    float tx = 0;
    float tz = 0;
    float at = 0;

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

// The two sides are told apart only by their letter: shipsA belongs to ownerA and shipsB to
// ownerB, so swapping the sides means swapping both pairs.
struct NetSpaceBattle {
    int32_t id = 0;
    int32_t ownerA = 0;
    int32_t ownerB = 0;
    int32_t shipsA = 0;
    int32_t shipsB = 0;
    float x = 0;
    float z = 0;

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

struct NetMessage {
    // The client itself acts on two of these: it keeps the token of a "welcome" and shows the
    // message of an "error". It then hands the whole record on, whatever the type.
    std::string type;  // "welcome", "lobby", "state" or "error"
    std::string message;
    // The client sends this back in a "join" after a lost connection to get its seat again. A
    // "welcome" with an empty token would clear the one it holds, and the next join would then be
    // a new one.
    std::string token;
    std::string room;
    std::string code;
    // Read it through NetProtocol::GameModeOf, which turns an empty value into "ffa".
    std::string gameMode;
    int32_t self = 0;
    int32_t countdown = 0;
    int32_t winner = 0;
    int32_t host = 0;
    int32_t autoFillCountdown = 0;
    int32_t winnerTeam = 0;
    int32_t dominationLeader = 0;
    int32_t dominationPercent = 0;
    int32_t wave = 0;
    int32_t waveLimit = 0;
    bool done = false;
    bool privateRoom = false;
    bool invasionVictory = false;
    double time = 0;
    float dominationElapsed = 0;
    float nextWaveIn = 0;
    std::vector<NetPlayer> players;
    std::vector<NetPlanet> planets;
    std::vector<NetFleet> fleets;
    std::vector<NetArea> explored;
    std::vector<NetArea> scans;
    // Optional lists: absent is the same as empty.
    std::optional<std::vector<NetArea>> troopVision;
    // Test for presence before use: an absent list has no vector to loop over.
    std::optional<std::vector<NetEvent>> events;
    std::optional<std::vector<NetSpaceBattle>> interceptions;

    template <class V>
    void Fields(V& v) {
        // Has to stay the first call. The order here decides the order of the keys, and
        // IsStateText compares the first 15 characters with {"type":"state". With another key in
        // front no snapshot would be recognised, and the socket would stop replacing older ones
        // with the newest.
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
        // These lists make up the bulk of a snapshot, and the whole text has to stay within
        // NetProtocol::MaxMessageChars, which the client sets as its socket's limit.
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

}  // namespace vex
