#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "online/NetProtocol.h"
#include "server/MatchRunner.h"

namespace vex {
namespace {

std::vector<MatchSeat> Seats(int n, bool bots, const std::string& mode = "ffa") {
    std::vector<MatchSeat> seats;
    for (int i = 1; i <= n; ++i) {
        int team = mode == "2v2" ? (i % 2 == 1 ? 1 : 2) : (mode == "invasion" ? 1 : 0);
        seats.push_back({i, team, (i - 1) % 4, bots || i > 1});
    }
    return seats;
}

NetMessage StateOf(MatchRunner& m, int32_t player) {
    std::vector<NetPlayer> players;
    for (int i = 1; i <= 8; ++i) {
        NetPlayer p;
        p.id = i;
        players.push_back(p);
    }
    std::string text;
    m.Snapshot(player, players, text);
    EXPECT_TRUE(NetProtocol::IsStateText(text));
    EXPECT_LE(text.size(), NetProtocol::MaxMessageChars);
    NetMessage msg;
    EXPECT_TRUE(NetProtocol::Decode(text, msg));
    return msg;
}

Planet* MotherOf(Match& m, int32_t player) {
    for (auto& p : m.planets)
        if (p->mother && p->owner == player) return p.get();
    return nullptr;
}

NetCommand Order(const std::string& action, int32_t source, int32_t target, float x = 0, float z = 0) {
    NetCommand c;
    c.type = "command";
    c.action = action;
    c.source = source;
    c.target = target;
    c.half = true;
    c.x = x;
    c.z = z;
    return c;
}

TEST(MatchRunnerTest, SnapshotShowsOnlyWhatThePlayerSees) {
    MatchRunner m("ffa", Seats(4, false), 7);
    m.Advance(MatchRunner::Step);
    const NetMessage s = StateOf(m, 1);
    EXPECT_EQ(s.self, 1);
    EXPECT_LT(s.planets.size(), m.Rules().planets.size());
    bool ownMother = false;
    for (const NetPlanet& p : s.planets) {
        if (p.mother && p.owner == 1) ownMother = true;
        EXPECT_FALSE(p.mother && p.owner != 1) << "an undiscovered enemy mother was sent";
        const Planet* rules = m.Rules().PlanetById(p.id);
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(p.permanent, rules->discovered[1]);
    }
    EXPECT_TRUE(ownMother);
    ASSERT_FALSE(s.explored.empty());
    EXPECT_EQ(s.explored[0].radius, 10.0f);
    EXPECT_EQ(s.players.size(), 8u);
    EXPECT_EQ(s.players[0].total, m.Rules().TotalShips(1));
}

TEST(MatchRunnerTest, OrdersRunForThePlayerAndAreGroupedByRow) {
    MatchRunner m("ffa", Seats(4, false), 7);
    m.Advance(MatchRunner::Step);
    Match& rules = m.Rules();
    Planet* mother = MotherOf(rules, 1);
    ASSERT_NE(mother, nullptr);
    Planet* target = nullptr;
    for (auto& p : rules.planets)
        if (p->owner == 0 && rules.VisibleTo(*p, 1)) target = p.get();
    ASSERT_NE(target, nullptr);
    const int32_t ships = mother->ships;
    ASSERT_TRUE(m.Command(1, Order("send", mother->netId, target->netId)));
    EXPECT_EQ(mother->ships, ships - ships / 2);
    m.Advance(MatchRunner::Step);
    const NetMessage s = StateOf(m, 1);
    int32_t sent = 0;
    for (const NetFleet& f : s.fleets) {
        EXPECT_EQ(f.owner, 1);
        EXPECT_LE(f.ships, 5);
        sent += f.ships;
    }
    EXPECT_EQ(sent, ships / 2);
    EXPECT_EQ(static_cast<int32_t>(s.fleets.size()), (ships / 2 + 4) / 5);
}

TEST(MatchRunnerTest, CommandsThePlayerMayNotGiveChangeNothing) {
    MatchRunner m("ffa", Seats(4, false), 7);
    m.Advance(MatchRunner::Step);
    Match& rules = m.Rules();
    Planet* own = MotherOf(rules, 1);
    Planet* foreign = MotherOf(rules, 2);
    Planet* skill = nullptr;
    for (auto& p : rules.planets)
        if (p->emp || p->cannon || p->protector) skill = p.get();
    ASSERT_TRUE(own && foreign && skill);
    const uint64_t before = rules.StateHash();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NetCommand refused[] = {
        Order("send", foreign->netId, own->netId),  // someone else's planet
        Order("send", 999, own->netId),             // unknown ids
        Order("send", own->netId, 999),
        Order("send", own->netId, own->netId),
        Order("send", own->netId, foreign->netId),  // not seen by the sender
        Order("scan", foreign->netId, 0, 0, 0),
        Order("scan", own->netId, 0, nan, 0),  // non-finite or off the map
        Order("scan", own->netId, 0, inf, 0),
        Order("scan", own->netId, 0, 5000, 0),
        Order("emp", skill->netId, 0, 0, 0),
        Order("cannon", skill->netId, own->netId),
        Order("warp", own->netId, 0),
    };
    for (const NetCommand& c : refused) EXPECT_FALSE(m.Command(1, c)) << c.action << " " << c.source << " " << c.target;
    EXPECT_EQ(rules.StateHash(), before);
    // A bot's seat and an eliminated player give no orders.
    EXPECT_FALSE(m.Command(2, Order("scan", foreign->netId, 0, foreign->pos.x, foreign->pos.z)));
    rules.alive[1] = false;
    EXPECT_FALSE(m.Command(1, Order("scan", own->netId, 0, own->pos.x, own->pos.z)));
    rules.alive[1] = true;
    EXPECT_TRUE(m.Command(1, Order("scan", own->netId, 0, own->pos.x, own->pos.z)));
    m.Advance(MatchRunner::Step);
    const NetMessage s = StateOf(m, 1);
    ASSERT_EQ(s.scans.size(), 1u);
    ASSERT_TRUE(s.events);
    EXPECT_EQ(s.events->back().kind, "scan");
    EXPECT_TRUE(StateOf(m, 2).scans.empty());
}

TEST(MatchRunnerTest, SnapshotStaysUnderTheLimitWhateverTheMatchHolds) {
    MatchRunner m("ffa", Seats(2, false), 3);
    m.Advance(MatchRunner::Step);
    Match& rules = m.Rules();
    Planet* a = MotherOf(rules, 1);
    Planet* b = rules.planets.back().get();
    // Far more fleets than any match launches, on many routes, each with its own row.
    for (int i = 0; i < 40000; ++i) {
        Planet* to = rules.planets[static_cast<size_t>(i) % rules.planets.size()].get();
        if (to == a) to = b;
        rules.PlaceFleet(1, a, to, a->pos, 1 + i % 3, static_cast<float>(i) * 0.001f);
    }
    const NetMessage s = StateOf(m, 1);
    EXPECT_FALSE(s.fleets.empty());
    EXPECT_FALSE(s.planets.empty());
}

TEST(MatchRunnerTest, BotMatchesEndWithAWinnerInEveryMode) {
    struct Case {
        std::string mode;
        int seats;
    } cases[] = {{"ffa", 4}, {"2v2", 4}, {"domination", 3}};
    for (const Case& c : cases) {
        MatchRunner m(c.mode, Seats(c.seats, true, c.mode), 11);
        for (int i = 0; i < 30 * 1200 && !m.Done(); ++i) m.Advance(MatchRunner::Step);
        ASSERT_TRUE(m.Done()) << c.mode;
        const NetMessage s = StateOf(m, 1);
        EXPECT_TRUE(s.done);
        if (c.mode == "2v2") {
            EXPECT_TRUE(s.winnerTeam == 1 || s.winnerTeam == 2);
        } else {
            ASSERT_GE(s.winner, 1) << c.mode;
            EXPECT_TRUE(m.Alive(s.winner));
        }
        // A finished match stands still.
        const double t = m.Time();
        m.Advance(MatchRunner::Step);
        EXPECT_EQ(m.Time(), t);
    }
}

// Events carry increasing ids and each is sent for two seconds of match time, then no more.
TEST(MatchRunnerTest, EventsKeepIncreasingIdsAndLastTwoSeconds) {
    MatchRunner m("ffa", Seats(4, true), 3);
    std::map<int32_t, double> firstSeen, lastSeen;
    std::map<int32_t, std::string> kinds;
    for (int i = 0; i < 30 * 40; ++i) {
        m.Advance(MatchRunner::Step);
        const NetMessage s = StateOf(m, 1 + i % 4);
        ASSERT_TRUE(s.events);
        int32_t last = 0;
        for (const NetEvent& e : *s.events) {
            ASSERT_GT(e.id, last) << "ids rise within a snapshot";
            last = e.id;
            firstSeen.emplace(e.id, s.time);
            lastSeen[e.id] = s.time;
            kinds[e.id] = e.kind;
            EXPECT_LE(s.time - e.at, 2.0 + 1e-3) << e.kind;
        }
    }
    ASSERT_GT(firstSeen.size(), 5u);  // four bots fight within forty seconds
    size_t battles = 0;
    for (const auto& [id, first] : firstSeen) battles += kinds[id] == "battle";
    EXPECT_GT(battles, 0u);  // fire at planets is reported, though the rules tell no viewer of it
    for (const auto& [id, first] : firstSeen) {
        if (first > m.Time() - 3) continue;  // not yet over
        // Each viewer looks every fourth step.
        EXPECT_GE(lastSeen[id] - first, 2.0 - 5 * MatchRunner::Step) << id;
    }
}

// The figures a snapshot shares between seats are worked out once a step; they must be the
// rules' own, after steps and after orders alike (an order moves ships off a planet mid-step).
TEST(MatchRunnerTest, SharedFiguresAreTheRulesOwnAfterStepsAndOrders) {
    MatchRunner m("ffa", Seats(8, false), 5);
    Match& rules = m.Rules();
    auto check = [&](const char* when) {
        for (int32_t viewer : {1, 4}) {
            const NetMessage s = StateOf(m, viewer);
            for (const NetPlayer& p : s.players) EXPECT_EQ(p.total, rules.TotalShips(p.id)) << when << " player " << p.id;
            for (const NetPlanet& np : s.planets) {
                const Planet* p = rules.PlanetById(np.id);
                ASSERT_TRUE(p);
                EXPECT_EQ(np.defenseBonus, rules.DefenseBonus(*p)) << when;
                int32_t attacking = 0, listed = 0;
                for (const Fleet* a : p->attackers) attacking += a->ships > 0 ? a->ships : 0;
                for (const NetForce& f : np.attackers) listed += f.ships;
                EXPECT_EQ(listed, attacking) << when << " planet " << np.id;
            }
        }
    };
    for (int i = 0; i < 30 * 25; ++i) m.Advance(MatchRunner::Step);
    check("after steps");
    Planet* mother = MotherOf(rules, 1);
    ASSERT_TRUE(mother);
    const Planet* target = nullptr;
    for (auto& p : rules.planets)
        if (p->owner != 1 && (!target || Distance(p->pos, mother->pos) < Distance(target->pos, mother->pos))) target = p.get();
    ASSERT_TRUE(target);
    ASSERT_TRUE(m.Command(1, Order("send", mother->netId, target->netId)));
    check("after an order");
}

// A defender who does nothing falls; one who expands (the computer's play) holds all ten waves.
TEST(MatchRunnerTest, InvasionWavesOverrunAnIdleDefenderButNotAnActiveOne) {
    for (uint32_t seed : {1u, 3u, 5u, 8u}) {
        for (bool active : {false, true}) {
            MatchRunner m("invasion", {{1, 1, 0, active}}, seed);
            int32_t lastWave = 0;
            for (int i = 0; i < 30 * 600 && !m.Done(); ++i) {
                m.Advance(MatchRunner::Step);
                ASSERT_GE(m.Wave(), lastWave);
                lastWave = m.Wave();
            }
            ASSERT_TRUE(m.Done()) << seed;
            const NetMessage s = StateOf(m, 1);
            EXPECT_EQ(s.winnerTeam, active ? 1 : 2) << "seed " << seed << " active " << active;
            EXPECT_EQ(s.invasionVictory, active) << seed;
            EXPECT_EQ(s.waveLimit, InvasionRules::WaveLimit);
            EXPECT_EQ(s.wave, active ? InvasionRules::WaveLimit : lastWave);
            ASSERT_EQ(s.players.size(), 8u);
        }
    }
}

}  // namespace
}  // namespace vex
