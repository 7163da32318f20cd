/*
 * Plain records that a test can fill, pass through a codec and compare. Each one lists its fields
 * once, in a Fields template that hands a visitor every name with a reference to the member, so
 * one list can serve both a visitor that reads the members and one that fills them. The defaulted
 * comparisons cover all members, nested lists and optionals included. SampleSnapshot builds one
 * filled Snapshot from them.
 */
#pragma once
// Small records in the shapes the game sends: a snapshot with nested lists, per-player arrays,
// an optional loadout and every scalar type the codec carries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vex::testrec {

struct Force {
    int32_t owner = 0;
    int32_t ships = 0;
    bool operator==(const Force&) const = default;
    // Not const, because the visitor gets mutable references; a const record cannot be visited
    // without a copy or a cast.
    template <class V>
    void Fields(V& v) {
        v("owner", owner);
        v("ships", ships);
    }
};

// The defaults are real text, so a default Loadout is not the same as an absent one in
// Player::cosmetics.
struct Loadout {
    std::string frame = "frame_recruit";
    std::string title = "title_cadet";
    bool operator==(const Loadout&) const = default;
    template <class V>
    void Fields(V& v) {
        v("frame", frame);
        v("title", title);
    }
};

struct Planet {
    int32_t id = 0;
    int32_t owner = 0;
    int32_t ships = 0;
    float x = 0;
    float z = 0;
    bool mother = false;
    std::vector<Force> attackers;
    // Fixed length: there are nine entries even when nothing was filled in, all zero through the
    // braces.
    std::array<int32_t, 9> seen{};
    bool operator==(const Planet&) const = default;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("owner", owner);
        v("ships", ships);
        v("x", x);
        v("z", z);
        v("mother", mother);
        v("attackers", attackers);
        v("seen", seen);
    }
};

struct Player {
    int32_t id = 0;
    std::string name;
    std::optional<Loadout> cosmetics;
    bool operator==(const Player&) const = default;
    template <class V>
    void Fields(V& v) {
        // The visiting order is the order of these calls, not of the members: cosmetics comes
        // first here although it is declared last.
        v("cosmetics", cosmetics);
        v("id", id);
        v("name", name);
    }
};

struct Snapshot {
    std::string type = "state";
    int32_t self = 0;
    int64_t serial = 0;
    uint32_t frame = 0;
    double time = 0;
    float scale = 1;
    bool done = false;
    std::vector<Player> players;
    std::vector<Planet> planets;
    std::vector<int32_t> order;
    // The elements of vector<bool> are packed bits reached through proxies, so a visitor cannot
    // bind a bool& to one as it can with the other lists.
    std::vector<bool> alive;
    std::vector<std::string> notes;
    std::optional<int32_t> winner;
    bool operator==(const Snapshot&) const = default;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("self", self);
        v("serial", serial);
        v("frame", frame);
        v("time", time);
        v("scale", scale);
        v("done", done);
        v("players", players);
        v("planets", planets);
        v("order", order);
        v("alive", alive);
        v("notes", notes);
        v("winner", winner);
    }
};

// Every scalar alone, for the number and text cases.
struct Scalars {
    bool flag = false;
    int32_t i32 = 0;
    int64_t i64 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    bool operator==(const Scalars&) const = default;
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("i32", i32);
        v("i64", i64);
        v("u32", u32);
        v("f", f);
        v("d", d);
        v("text", text);
    }
};

inline Snapshot SampleSnapshot() {
    Snapshot s;
    s.self = 3;
    // This is 2^53 + 1, which a double cannot hold; a codec that passes integers through double
    // would give back ...992.
    s.serial = 9007199254740993LL;
    // Above the int32_t maximum of 2147483647, so it is only kept when handled as unsigned.
    s.frame = 4000000000u;
    s.time = 123.456;
    s.scale = 0.75f;
    s.done = true;
    s.players = {{1, "Kelda", Loadout{"frame_gold", "title_admiral"}}, {2, "Bot 2", std::nullopt}};
    Planet a;
    a.id = 7;
    a.owner = 1;
    a.ships = 41;
    a.x = -12.5f;
    a.z = 3.25f;
    a.mother = true;
    a.attackers = {{2, 5}, {3, 11}};
    a.seen = {0, 1, 0, 0, 1, 0, 0, 0, 1};
    Planet b;
    b.id = 8;
    b.ships = 10;
    // Has no exact binary form, and the comparison is exact, so the written digits must lead back
    // to the very same float.
    b.x = 0.1f;
    s.planets = {a, b};
    s.order = {3, -1, 2147483647};
    s.alive = {true, false, true};
    s.notes = {"", "ZWYCIĘSTWO"};
    s.winner = 1;
    return s;
}

}  // namespace vex::testrec
