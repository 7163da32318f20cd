// Every field of every wire record survives the codec. Each record is filled through its own
// Fields with values no default has and no other field shares, written, read back and compared
// member by member; the members are named here by hand, so a field a record has but its Fields
// forgets, lists under another member's name, or lists out of order fails by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/json/JsonCodec.h"
#include "online/NetProtocol.h"

namespace vex {
namespace {

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// A value as text, exact for floats; records through their Fields, so nested records compare
// whole.
template <class T>
std::string Text(const T& v);

struct Dump {
    std::string out;
    template <class F>
    void operator()(std::string_view name, F& field) {
        out += std::string(name) + "=" + Text(field) + ";";
    }
};

template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return std::to_string(v);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
        return buf;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "'" + v + "'";
    } else if constexpr (IsOptional<T>::value) {
        return v ? "some(" + Text(*v) + ")" : "none";
    } else if constexpr (IsVector<T>::value) {
        std::string s = "[";
        for (const auto& item : v) s += Text(item) + ",";
        return s + "]";
    } else {
        Dump d;
        const_cast<T&>(v).Fields(d);
        return "{" + d.out + "}";
    }
}

// Fills every visited field with a value of its own: numbers and texts from one counter, so no
// two fields of a fill are equal; lists get two elements and optionals a value, filled the same
// way. A bool has only one value besides its default: in round 0 every bool takes it, and in
// round r > 0 bool number i takes it when bit r - 1 of i is set, so any two bools of a record
// differ in some round.
struct Filler {
    int round = 0;
    int counter = 1;
    int bools = 0;
    std::map<std::string, std::string>* given = nullptr;  // top-level field -> value it was given

    template <class F>
    void operator()(std::string_view name, F& field) {
        std::map<std::string, std::string>* top = given;
        given = nullptr;  // nested records are not the top record's fields
        Fill(field);
        given = top;
        if (given) (*given)[std::string(name)] = Text(field);
    }

    template <class T>
    void Fill(T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            const int i = bools++;
            if (round == 0 || ((i >> (round - 1)) & 1)) v = !v;
        } else if constexpr (std::is_same_v<T, int32_t>) {
            v = counter++;
        } else if constexpr (std::is_same_v<T, float>) {
            v = static_cast<float>(counter++) + 0.5f;
        } else if constexpr (std::is_same_v<T, double>) {
            v = static_cast<double>(counter++) + 0.25;
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = "v" + std::to_string(counter++) + "ł";  // a Polish letter: the texts are UTF-8
        } else if constexpr (IsOptional<T>::value) {
            v.emplace();
            Fill(*v);
        } else if constexpr (IsVector<T>::value) {
            v.resize(2);
            for (auto& item : v) Fill(item);
        } else {
            v.Fields(*this);
        }
    }
};

struct Names {
    std::vector<std::string> out;
    template <class F>
    void operator()(std::string_view name, F&) {
        out.emplace_back(name);
    }
};

// One member named by hand: its wire name (the member's own) and how to read it.
template <class T>
struct Member {
    std::string name;
    std::function<std::string(const T&)> read;
};
#define MEMBER(T, m) \
    Member<T> { #m, [](const T& r) { return Text(r.m); } }

template <class T>
void CheckRecord(const char* record, const std::vector<Member<T>>& members) {
    SCOPED_TRACE(record);
    std::vector<std::string> expected;
    for (const Member<T>& m : members) expected.push_back(m.name);
    T probe{};
    Names names;
    probe.Fields(names);
    EXPECT_EQ(names.out, expected) << "the record's Fields do not list its members in order";

    const T defaults{};
    int bools = 0;
    for (int round = 0; round == 0 || (1 << (round - 1)) < bools; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        T original{};
        std::map<std::string, std::string> given;
        Filler fill{round};
        fill.given = &given;
        original.Fields(fill);
        bools = fill.bools;
        for (const Member<T>& m : members) {
            EXPECT_EQ(m.read(original), given[m.name]) << m.name << ": Fields fills another member under this name";
            if (round == 0) {
                EXPECT_NE(m.read(original), m.read(defaults)) << m.name << ": not filled";
            }
        }
        // Through the codec and back into a record that held other values before.
        const std::string text = ToJson(original);
        T back{};
        Filler other{round + 7, 5000};
        back.Fields(other);
        std::string error;
        ASSERT_TRUE(FromJson(text, back, &error)) << error;
        for (const Member<T>& m : members) EXPECT_EQ(m.read(back), m.read(original)) << m.name;
        EXPECT_EQ(ToJson(back), text);
    }
}

TEST(WireRecords, EveryFieldOfEveryRecordSurvivesTheCodec) {
    CheckRecord<NetForce>("NetForce", {MEMBER(NetForce, owner), MEMBER(NetForce, ships)});
    CheckRecord<VexCosmeticLoadout>("VexCosmeticLoadout",
                                    {MEMBER(VexCosmeticLoadout, frame), MEMBER(VexCosmeticLoadout, fleet),
                                     MEMBER(VexCosmeticLoadout, mother), MEMBER(VexCosmeticLoadout, title),
                                     MEMBER(VexCosmeticLoadout, portrait)});
    CheckRecord<NetPlayer>("NetPlayer",
                           {MEMBER(NetPlayer, cosmetics), MEMBER(NetPlayer, commander), MEMBER(NetPlayer, id),
                            MEMBER(NetPlayer, total), MEMBER(NetPlayer, team), MEMBER(NetPlayer, kills),
                            MEMBER(NetPlayer, captures), MEMBER(NetPlayer, produced), MEMBER(NetPlayer, homeworlds),
                            MEMBER(NetPlayer, eliminations), MEMBER(NetPlayer, name), MEMBER(NetPlayer, ready),
                            MEMBER(NetPlayer, connected), MEMBER(NetPlayer, alive), MEMBER(NetPlayer, bot)});
    CheckRecord<NetPlanet>(
        "NetPlanet",
        {MEMBER(NetPlanet, id), MEMBER(NetPlanet, owner), MEMBER(NetPlanet, homeOwner), MEMBER(NetPlanet, ships),
         MEMBER(NetPlanet, kind), MEMBER(NetPlanet, captureReturnOwner), MEMBER(NetPlanet, defenseBonus),
         MEMBER(NetPlanet, x), MEMBER(NetPlanet, z), MEMBER(NetPlanet, size), MEMBER(NetPlanet, cooldown),
         MEMBER(NetPlanet, shieldRemaining), MEMBER(NetPlanet, captureElapsed), MEMBER(NetPlanet, empRemaining),
         MEMBER(NetPlanet, empOwnerRemaining), MEMBER(NetPlanet, mother), MEMBER(NetPlanet, captureActive),
         MEMBER(NetPlanet, permanent), MEMBER(NetPlanet, attackers)});
    CheckRecord<NetFleet>("NetFleet", {MEMBER(NetFleet, intercepting), MEMBER(NetFleet, id), MEMBER(NetFleet, owner),
                                       MEMBER(NetFleet, source), MEMBER(NetFleet, target), MEMBER(NetFleet, ships),
                                       MEMBER(NetFleet, x), MEMBER(NetFleet, z), MEMBER(NetFleet, delay)});
    CheckRecord<NetArea>("NetArea", {MEMBER(NetArea, id), MEMBER(NetArea, owner), MEMBER(NetArea, x),
                                     MEMBER(NetArea, z), MEMBER(NetArea, radius), MEMBER(NetArea, remaining)});
    CheckRecord<NetEvent>("NetEvent", {MEMBER(NetEvent, id), MEMBER(NetEvent, owner), MEMBER(NetEvent, target),
                                       MEMBER(NetEvent, otherOwner), MEMBER(NetEvent, kind), MEMBER(NetEvent, x),
                                       MEMBER(NetEvent, z), MEMBER(NetEvent, tx), MEMBER(NetEvent, tz),
                                       MEMBER(NetEvent, at)});
    CheckRecord<NetSpaceBattle>("NetSpaceBattle",
                                {MEMBER(NetSpaceBattle, id), MEMBER(NetSpaceBattle, ownerA), MEMBER(NetSpaceBattle, ownerB),
                                 MEMBER(NetSpaceBattle, shipsA), MEMBER(NetSpaceBattle, shipsB), MEMBER(NetSpaceBattle, x),
                                 MEMBER(NetSpaceBattle, z)});
    // The welcome, lobby, state and error messages: one record.
    CheckRecord<NetMessage>(
        "NetMessage",
        {MEMBER(NetMessage, type), MEMBER(NetMessage, message), MEMBER(NetMessage, token), MEMBER(NetMessage, room),
         MEMBER(NetMessage, code), MEMBER(NetMessage, gameMode), MEMBER(NetMessage, self), MEMBER(NetMessage, countdown),
         MEMBER(NetMessage, winner), MEMBER(NetMessage, host), MEMBER(NetMessage, autoFillCountdown),
         MEMBER(NetMessage, winnerTeam), MEMBER(NetMessage, dominationLeader), MEMBER(NetMessage, dominationPercent),
         MEMBER(NetMessage, wave), MEMBER(NetMessage, waveLimit), MEMBER(NetMessage, done),
         MEMBER(NetMessage, privateRoom), MEMBER(NetMessage, invasionVictory), MEMBER(NetMessage, time),
         MEMBER(NetMessage, dominationElapsed), MEMBER(NetMessage, nextWaveIn), MEMBER(NetMessage, players),
         MEMBER(NetMessage, planets), MEMBER(NetMessage, fleets), MEMBER(NetMessage, explored), MEMBER(NetMessage, scans),
         MEMBER(NetMessage, troopVision), MEMBER(NetMessage, events), MEMBER(NetMessage, interceptions)});
    CheckRecord<NetCommand>(
        "NetCommand",
        {MEMBER(NetCommand, type), MEMBER(NetCommand, mode), MEMBER(NetCommand, name), MEMBER(NetCommand, code),
         MEMBER(NetCommand, token), MEMBER(NetCommand, action), MEMBER(NetCommand, gameMode),
         MEMBER(NetCommand, authTicket), MEMBER(NetCommand, ready), MEMBER(NetCommand, half), MEMBER(NetCommand, source),
         MEMBER(NetCommand, target), MEMBER(NetCommand, commander), MEMBER(NetCommand, x), MEMBER(NetCommand, z)});
}

}  // namespace
}  // namespace vex
