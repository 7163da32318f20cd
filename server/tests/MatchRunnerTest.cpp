#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "online/NetProtocol.h"
#include "server/MatchRunner.h"

namespace vex {
namespace {

std::vector<MatchSeat> Seats(int n, bool bots, GameMode mode = GameMode::Ffa) {
    std::vector<MatchSeat> seats;
    for (int i = 1; i <= n; ++i) {
        int team = mode == GameMode::Teams2v2 ? (i % 2 == 1 ? 1 : 2) : (mode == GameMode::Invasion ? 1 : 0);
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

std::vector<NetEvent> EventsOf(const NetMessage& s, const std::string& kind) {
    std::vector<NetEvent> found;
    if (s.events)
        for (const NetEvent& e : *s.events)
            if (e.kind == kind) found.push_back(e);
    return found;
}

Planet* Nearest(Match& m, const Planet& from, bool (*fits)(const Planet&)) {
    Planet* best = nullptr;
    for (auto& p : m.planets)
        if (p.get() != &from && fits(*p) && (!best || SqrDistance(p->pos, from.pos) < SqrDistance(best->pos, from.pos)))
            best = p.get();
    return best;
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
    MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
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
    MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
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
    MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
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
    MatchRunner m(GameMode::Ffa, Seats(2, false), 3);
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
        GameMode mode;
        int seats;
    } cases[] = {{GameMode::Ffa, 4}, {GameMode::Teams2v2, 4}, {GameMode::Domination, 3}};
    for (const Case& c : cases) {
        MatchRunner m(c.mode, Seats(c.seats, true, c.mode), 11);
        for (int i = 0; i < 30 * 1200 && !m.Done(); ++i) m.Advance(MatchRunner::Step);
        ASSERT_TRUE(m.Done()) << GameModeWord(c.mode);
        const NetMessage s = StateOf(m, 1);
        EXPECT_TRUE(s.done);
        if (c.mode == GameMode::Teams2v2) {
            EXPECT_TRUE(s.winnerTeam == 1 || s.winnerTeam == 2);
        } else {
            ASSERT_GE(s.winner, 1) << GameModeWord(c.mode);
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
    MatchRunner m(GameMode::Ffa, Seats(4, true), 3);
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
    MatchRunner m(GameMode::Ffa, Seats(8, false), 5);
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

// The team table makes teammates allies in the team modes, and only there: a planet linked to a
// teammate's gains the defence bonus, in the rules and in the snapshot, and a teammate's events
// reach the player wherever they happen. Opponents share neither.
TEST(MatchRunnerTest, TeammatesAreAlliesInTheTeamModesOnly) {
    struct Case {
        GameMode mode;
        std::vector<MatchSeat> seats;
        int32_t other;  // a teammate in the team modes, another player in "ffa"
        int32_t enemy;
        bool allied;
    } cases[] = {
        {GameMode::Teams2v2, Seats(4, false, GameMode::Teams2v2), 3, 2, true},
        {GameMode::Invasion, {{1, 1, 0, false}, {2, 1, 1, true}}, 2, MatchRunner::Invaders, true},
        {GameMode::Ffa, Seats(4, false), 3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameModeWord(c.mode));
        MatchRunner m(c.mode, c.seats, 7);
        Match& rules = m.Rules();
        EXPECT_EQ(rules.AreAllies(1, c.other), c.allied);
        EXPECT_EQ(rules.AreAllies(c.other, 1), c.allied);
        EXPECT_FALSE(rules.AreAllies(1, c.enemy));
        EXPECT_FALSE(rules.AreAllies(c.other, c.enemy));

        // Player 1's mother, and the nearest planet within a link's reach handed to the other.
        Planet* mother = MotherOf(rules, 1);
        ASSERT_TRUE(mother);
        Planet* near = Nearest(rules, *mother, [](const Planet& p) { return !p.mother; });
        ASSERT_TRUE(near && Within(near->pos, mother->pos, MatchRules::LinkDistance));
        ASSERT_EQ(rules.DefenseBonus(*mother), 0);
        near->owner = c.other;
        EXPECT_EQ(rules.DefenseConnected(*mother, *near), c.allied);
        const int32_t bonus = rules.DefenseBonus(*mother);
        EXPECT_EQ(bonus > 0, c.allied) << bonus;

        // The other uses a scan at his own mother, out of player 1's sight.
        Planet* otherMother = MotherOf(rules, c.other);
        ASSERT_TRUE(otherMother);
        ASSERT_FALSE(rules.SeesPoint(1, otherMother->pos));
        ASSERT_TRUE(rules.UseScan(otherMother, otherMother->pos));
        m.Advance(MatchRunner::Step);
        const NetMessage s = StateOf(m, 1);
        for (const NetPlanet& p : s.planets)
            if (p.id == mother->netId) {
                EXPECT_EQ(p.defenseBonus, bonus);
            }
        EXPECT_EQ(EventsOf(s, "scan").size(), c.allied ? 1u : 0u);
        EXPECT_EQ(EventsOf(StateOf(m, c.other), "scan").size(), 1u);
    }
}

// The snapshots' events are the rules' own, one for each: a skill a player uses is told where
// it went off (a scan or EMP at its centre, the cannon from its planet to the target), for the
// planet it came from.
TEST(MatchRunnerTest, SkillEventsSayWhereTheSkillWentOffAndFromWhichPlanet) {
    struct Case {
        const char* action;
        bool (*carries)(const Planet&);
    } cases[] = {
        {"scan", [](const Planet& p) { return p.mother; }},
        {"emp", [](const Planet& p) { return p.emp; }},
        {"cannon", [](const Planet& p) { return p.cannon; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
        Match& rules = m.Rules();
        Planet* mother = MotherOf(rules, 1);
        Planet* source = c.carries(*mother) ? mother : Nearest(rules, *mother, c.carries);
        ASSERT_TRUE(source);
        source->owner = 1;
        Planet* target = Nearest(rules, *source, [](const Planet& p) { return p.owner == 0 && p.ships > 0; });
        ASSERT_TRUE(target);
        m.Advance(MatchRunner::Step);  // the new owner discovers the planets around
        ASSERT_TRUE(rules.VisibleTo(*target, 1));
        const Vec3 center = source->pos + Vec3{3, 0, 1};
        ASSERT_TRUE(m.Command(1, Order(c.action, source->netId, target->netId, center.x, center.z)));
        const std::vector<NetEvent> told = EventsOf(StateOf(m, 1), c.action);
        ASSERT_EQ(told.size(), 1u);
        const NetEvent& e = told[0];
        EXPECT_EQ(e.owner, 1);
        EXPECT_EQ(e.at, static_cast<float>(m.Time()));  // at once, not with the next step
        if (std::string(c.action) == "cannon") {
            EXPECT_EQ(e.target, target->netId);
            EXPECT_EQ(e.x, source->pos.x);
            EXPECT_EQ(e.z, source->pos.z);
            EXPECT_EQ(e.tx, target->pos.x);
            EXPECT_EQ(e.tz, target->pos.z);
        } else {
            EXPECT_EQ(e.target, source->netId);
            EXPECT_EQ(e.x, center.x);
            EXPECT_EQ(e.z, center.z);
        }
    }
}

// A bot's EMP is told like a player's: at the pulse's centre (the fleet it aimed at), for its
// EMP planet, through the rules' own event rather than a guess from the planet's cooldown.
TEST(MatchRunnerTest, ABotsEmpIsToldAtThePulseNotAtItsPlanet) {
    MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
    Match& rules = m.Rules();
    Planet* emp = nullptr;
    for (auto& p : rules.planets)
        if (p->emp) emp = p.get();
    ASSERT_TRUE(emp);
    emp->owner = 2;  // a bot's
    // Player 1's ships waiting a long delay beside it, bound for it.
    const Vec3 at = emp->pos + Vec3{4, 0, 2};
    rules.PlaceFleet(1, MotherOf(rules, 1), emp, at, 10, 1000);
    std::vector<NetEvent> told;
    for (int i = 0; i < 30 * 3 && told.empty(); ++i) {
        m.Advance(MatchRunner::Step);
        told = EventsOf(StateOf(m, 2), "emp");
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].owner, 2);
    EXPECT_EQ(told[0].target, emp->netId);
    EXPECT_EQ(told[0].x, at.x);
    EXPECT_EQ(told[0].z, at.z);
}

// Fire at a planet names the attacker and the defender at the planet; a volley in space names
// both sides where the battle stands.
TEST(MatchRunnerTest, FireNamesBothSidesWhereItHappens) {
    MatchRunner m(GameMode::Ffa, Seats(4, false), 7);
    Match& rules = m.Rules();
    // Player 1's ships land on player 2's mother, too few to take it: the defender still sees
    // the fire from there.
    Planet* home = MotherOf(rules, 2);
    ASSERT_TRUE(home);
    rules.PlaceFleet(1, MotherOf(rules, 1), home, home->pos, home->ships / 3, 0);
    // Players 3 and 4 meet halfway between two planets, each bound for the other's end.
    Planet* a = rules.planets[rules.planets.size() - 2].get();
    Planet* b = rules.planets.back().get();
    const Vec3 mid = (a->pos + b->pos) * 0.5f;
    rules.PlaceFleet(3, a, b, mid, 40, 0);
    rules.PlaceFleet(4, b, a, mid, 40, 0);
    std::vector<NetEvent> battles, volleys;
    Vec3 skirmish;
    for (int i = 0; i < 30 * 2; ++i) {
        m.Advance(MatchRunner::Step);
        for (const SpaceSkirmish& s : rules.spaceSkirmishes)
            if (s.a == 3 && s.b == 4) skirmish = s.pos;
        if (battles.empty()) battles = EventsOf(StateOf(m, 2), "battle");
        if (volleys.empty()) volleys = EventsOf(StateOf(m, 3), "intercept");
    }
    ASSERT_FALSE(battles.empty());
    EXPECT_EQ(battles[0].owner, 1);
    EXPECT_EQ(battles[0].otherOwner, 2);
    EXPECT_EQ(battles[0].target, home->netId);
    EXPECT_EQ(battles[0].x, home->pos.x);
    EXPECT_EQ(battles[0].z, home->pos.z);
    ASSERT_FALSE(volleys.empty());
    EXPECT_EQ(volleys[0].owner, 3);
    EXPECT_EQ(volleys[0].otherOwner, 4);
    EXPECT_EQ(volleys[0].x, skirmish.x);
    EXPECT_EQ(volleys[0].z, skirmish.z);
}

// A defender who does nothing falls; one who expands (the computer's play) holds all ten waves.
TEST(MatchRunnerTest, InvasionWavesOverrunAnIdleDefenderButNotAnActiveOne) {
    for (uint32_t seed : {1u, 3u, 6u, 8u}) {
        for (bool active : {false, true}) {
            MatchRunner m(GameMode::Invasion, {{1, 1, 0, active}}, seed);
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

namespace vex {
namespace {

// The players' part of a round's snapshots is written once and shared by its seats; it must be
// the text each seat would have got on its own, and never outlive its round: a new roster (a
// player readied or dropped) or a new step (the figures moved) writes it again.
TEST(MatchRunnerRosterTest, ASharedPlayersTextIsWhatEachSeatWouldHaveGotAlone) {
    MatchRunner shared(GameMode::Ffa, Seats(4, true), 11), alone(GameMode::Ffa, Seats(4, true), 11);
    std::vector<NetPlayer> players(4);
    for (int32_t i = 0; i < 4; ++i) {
        players[i].id = i + 1;
        players[i].name = "Gracz " + std::to_string(i + 1);
        players[i].connected = true;
    }
    uint64_t roster = 0;
    std::string a, b;
    for (int round = 0; round < 40; ++round) {
        for (int step = 0; step < 3; ++step) {
            shared.Advance(MatchRunner::Step);
            alone.Advance(MatchRunner::Step);
        }
        // Between rounds the room's facts change now and then; some rounds keep their roster
        // number across two steps' worth of snapshots, as a stalled clock would.
        if (round % 7 == 3) players[round % 4].connected = !players[round % 4].connected;
        if (round % 5 != 4) ++roster;
        for (int32_t seat = 1; seat <= 4; ++seat) {
            shared.Snapshot(seat, players, a, roster);
            alone.Snapshot(seat, players, b);
            ASSERT_EQ(a, b) << "round " << round << ", seat " << seat;
        }
    }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// A snapshot is written straight from the rules with pieces shared by the seats of a step (the
// planets as everyone sees them, the events); the text must be the one the record codec gives
// for the same message, for every seat and at every moment of whole matches, in every mode:
// scans, pulses, cannon shots, captures, eliminations and the end included. Orders and a name
// that needs escapes come in between, as they do on a server.
TEST(MatchRunnerSnapshotTextTest, EverySeatsTextIsTheRecordCodecsOwn) {
    struct Case {
        GameMode mode;
        int seats;
        uint32_t seed;
    };
    const Case cases[] = {{GameMode::Ffa, 8, 3}, {GameMode::Ffa, 5, 8}, {GameMode::Teams2v2, 4, 5},
                          {GameMode::Domination, 8, 6}, {GameMode::Invasion, 4, 2}};
    for (const Case& c : cases) {
        std::vector<MatchSeat> seats = Seats(c.seats, true, c.mode);
        seats[0].bot = false;  // a human on seat 1 gives orders by hand
        MatchRunner fast(c.mode, seats, c.seed), reference(c.mode, seats, c.seed);
        std::vector<NetPlayer> players;
        for (const MatchSeat& s : seats) {
            NetPlayer p;
            p.id = s.number;
            p.team = s.team;
            p.name = s.number == 2 ? "Zo\xC5\xBC\"ka\\\t\xFF" : "Gracz " + std::to_string(s.number);
            p.bot = s.bot;
            players.push_back(p);
        }
        std::string a, b;
        uint64_t roster = 0;
        for (int step = 0; step < 30 * 400 && !reference.Done(); ++step) {
            fast.Advance(MatchRunner::Step);
            reference.Advance(MatchRunner::Step);
            if (step % 45 == 10) {
                NetCommand order;
                order.type = "command";
                order.action = step % 90 == 10 ? "send" : "scan";
                order.source = order.target = 0;
                for (const auto& p : reference.Rules().planets)
                    if (p->owner == 1) order.source = p->localId;
                order.target = 1 + step % static_cast<int>(reference.Rules().planets.size());
                order.x = 0;
                order.z = 0;
                order.half = true;
                EXPECT_EQ(fast.Command(1, order), reference.Command(1, order));
            }
            if (step % 9 != 0 && !reference.Done()) continue;
            ++roster;
            for (int32_t seat = 0; seat <= c.seats + 1; ++seat) {
                fast.Snapshot(seat, players, a, roster);
                reference.SnapshotByRecord(seat, players, b);
                ASSERT_EQ(a, b) << GameModeWord(c.mode) << " seed " << c.seed << ", step " << step << ", seat " << seat;
            }
        }
        EXPECT_TRUE(reference.Done()) << GameModeWord(c.mode);
    }
}

}  // namespace
}  // namespace vex
