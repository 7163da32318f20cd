// The snapshots' bytes, pinned: a few matches of every mode stepped to a known moment, each
// seat's snapshot compared with the one kept beside this file. Any change to what a client
// receives (a field, an order, a filter, a rounding) shows here and is taken on purpose: run
// with VEX_UPDATE_SNAPSHOTS=1 to write the new texts, and read their diff before keeping it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/MatchRunner.h"

namespace vex {
namespace {

struct Moment {
    const char* name;
    GameMode mode;
    std::vector<MatchSeat> seats;
    uint32_t seed;
    double seconds;
    std::vector<int32_t> viewers;
    double scanAt = -1;  // when seat 1 (a human) scans around his mother; -1: never
};

std::vector<NetPlayer> Roster(const Moment& c) {
    std::vector<NetPlayer> players;
    for (const MatchSeat& s : c.seats) {
        NetPlayer p;
        p.id = s.number;
        p.team = s.team;
        p.commander = s.commander;
        p.name = "Gracz " + std::to_string(s.number);
        p.bot = s.bot;
        p.connected = true;
        players.push_back(p);
    }
    return players;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SnapshotBytes, EveryModeAtAKnownMomentIsThePinnedText) {
    // Chosen so that between them the texts hold every list: fire at planets, a cannon's
    // salvo, a battle in space, a scan, merged rows, the domination and invasion facts.
    const Moment moments[] = {
        {"ffa", GameMode::Ffa, {{1, 0, 0, true}, {2, 0, 1, true}, {3, 0, 2, true}, {4, 0, 3, true}}, 1, 43.5, {2, 3}},
        {"2v2", GameMode::Teams2v2, {{1, 1, 0, true}, {2, 2, 1, true}, {3, 1, 2, true}, {4, 2, 3, true}}, 7, 61.5, {1, 4}},
        {"domination", GameMode::Domination, {{1, 0, 1, true}, {2, 0, 2, true}, {3, 0, 0, true}}, 4, 50, {2}},
        {"invasion", GameMode::Invasion, {{1, 1, 0, false}, {2, 1, 3, true}}, 3, 75, {1, 2}, 74},
    };
    const bool update = std::getenv("VEX_UPDATE_SNAPSHOTS") != nullptr;
    for (const Moment& c : moments) {
        MatchRunner m(c.mode, c.seats, c.seed);
        const int steps = static_cast<int>(c.seconds * 30 + 0.5);
        const int scanStep = c.scanAt < 0 ? -1 : static_cast<int>(c.scanAt * 30 + 0.5);
        for (int i = 0; i < steps && !m.Done(); ++i) {
            if (i == scanStep) {
                const Planet* mother = nullptr;
                for (auto& p : m.Rules().planets)
                    if (p->mother && p->owner == 1) mother = p.get();
                ASSERT_TRUE(mother) << c.name;
                NetCommand scan;
                scan.type = "command";
                scan.action = "scan";
                scan.source = mother->netId;
                scan.x = mother->pos.x + 4;
                scan.z = mother->pos.z;
                ASSERT_TRUE(m.Command(1, scan)) << c.name;
            }
            m.Advance(MatchRunner::Step);
        }
        ASSERT_FALSE(m.Done()) << c.name << ": the moment must catch the match running";
        const std::vector<NetPlayer> players = Roster(c);
        for (int32_t viewer : c.viewers) {
            std::string text;
            m.Snapshot(viewer, players, text);
            const std::string path =
                std::string(VEX_SNAPSHOT_DIR) + "/" + c.name + "-seat" + std::to_string(viewer) + ".json";
            if (update) {
                std::ofstream(path, std::ios::binary) << text;
                continue;
            }
            const std::string pinned = Read(path);
            ASSERT_FALSE(pinned.empty()) << path << " is missing (VEX_UPDATE_SNAPSHOTS=1 writes it)";
            if (text == pinned) continue;
            size_t at = 0;
            while (at < text.size() && at < pinned.size() && text[at] == pinned[at]) ++at;
            const size_t from = at > 60 ? at - 60 : 0;
            ADD_FAILURE() << path << " differs from byte " << at << "\n  now:    ..." << text.substr(from, 160)
                          << "\n  pinned: ..." << pinned.substr(from, 160);
        }
    }
}

}  // namespace
}  // namespace vex
