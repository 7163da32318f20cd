/*
 * Checks how a Match gets from its defaults to a running game, either from a seeded map or from a
 * callback that places planets by hand. The first group of tests builds its own Match objects and
 * compares them with expected values, with a freshly generated map, or with a second match on the
 * same seed. The fixture tests then pin the numbers that placing planets and structures produces.
 * A last table covers the words, team flags and capacities of the game modes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/GameMode.h"
#include "match/Match.h"
#include "match/MatchStep.h"
#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

TEST(MatchSetupTest, FreshMatchDefaults) {
    Match m;
    EXPECT_EQ(m.botCount, 3);
    EXPECT_FALSE(m.running);
    EXPECT_FALSE(m.outcome.ended);
    EXPECT_TRUE(m.teams.empty());
    EXPECT_FALSE(m.teamAlliances);
    EXPECT_EQ(m.training, nullptr);
    EXPECT_TRUE(m.planets.empty());
    EXPECT_TRUE(m.fleets.empty());
    // Player ids start at 1, so the arrays have kMaxPlayers + 1 entries and the loop must run
    // through kMaxPlayers itself.
    for (int i = 0; i <= kMaxPlayers; ++i) {
        EXPECT_FALSE(m.alive[i]);
        EXPECT_EQ(m.kills[i] + m.captures[i] + m.produced[i] + m.homeworlds[i] + m.eliminations[i], 0);
        EXPECT_EQ(m.matchCommanders[i], -1);
    }
}

TEST(MatchSetupTest, StartMatchSetsUpPlayersAndClocks) {
    // Seven bots plus the local player fill all eight seats, the largest match that fits.
    for (int bots : {1, 2, 3, 7}) {
        Match m;
        m.botCount = bots;
        m.StartMatch(77);
        const int players = bots + 1;
        for (int i = 0; i <= kMaxPlayers; ++i) {
            // Slot 0 and the slots above the last player must stay dead and homeless. With one
            // bot, only slots 1 and 2 are alive.
            const bool player = i >= 1 && i <= players;
            EXPECT_EQ(m.alive[i], player) << "bots " << bots << " player " << i;
            EXPECT_EQ(m.homeworlds[i], player ? 1 : 0);
            EXPECT_EQ(m.kills[i], 0);
            EXPECT_EQ(m.captures[i], 0);
            EXPECT_EQ(m.produced[i], 0);
            EXPECT_EQ(m.eliminations[i], 0);
        }
        EXPECT_TRUE(m.running);
        EXPECT_FLOAT_EQ(m.botTimer, 2.0f);
        EXPECT_FALSE(m.outcome.ended);
        // An assert rather than an expect, because front() on an empty vector is undefined
        // behaviour.
        ASSERT_FALSE(m.events.empty());
        EXPECT_EQ(m.events.front().kind, MatchEventKind::MatchStarted) << "the host clears the last match's effects first";
        ASSERT_FALSE(m.planets.empty());
        EXPECT_TRUE(m.planets[0]->mother);
        EXPECT_EQ(m.planets[0]->owner, 1);
        int mothers = 0;
        for (size_t i = 0; i < m.planets.size(); ++i) {
            // An id is the planet's index plus one, so planets[0] answers to id 1. Ids 0 and size
            // + 1 fall just outside the range and must give null instead of a neighbour.
            EXPECT_EQ(m.planets[i]->localId, static_cast<int>(i) + 1);
            EXPECT_EQ(m.PlanetById(static_cast<int>(i) + 1), m.planets[i].get());
            if (m.planets[i]->mother) {
                ++mothers;
                EXPECT_EQ(m.planets[i]->homeOwner, m.planets[i]->owner);
            } else {
                EXPECT_EQ(m.planets[i]->homeOwner, 0);
            }
        }
        EXPECT_EQ(mothers, players);
        EXPECT_EQ(m.PlanetById(0), nullptr);
        EXPECT_EQ(m.PlanetById(static_cast<int>(m.planets.size()) + 1), nullptr);
        // Bots are the players after the local one.
        for (int b = 2; b <= players; ++b) EXPECT_TRUE(m.IsBot(b));
        EXPECT_FALSE(m.IsBot(1));
        EXPECT_FALSE(m.IsBot(players + 1));
    }
}

TEST(MatchSetupTest, StartMatchNeverMakesMoreThanEightPlayers) {
    for (int bots : {8, 12, 1000}) {
        Match m;
        m.botCount = bots;
        m.StartMatch(3);
        // The clamp is written back to botCount, so code reading it after the start sees 7 and not
        // the requested 1000.
        EXPECT_EQ(m.botCount, 7) << bots;
        int mothers = 0;
        for (const auto& p : m.planets) {
            EXPECT_GE(p->owner, 0);
            EXPECT_LE(p->owner, kMaxPlayers);
            mothers += p->mother ? 1 : 0;
        }
        EXPECT_EQ(mothers, 8);
        for (int i = 0; i <= kMaxPlayers; ++i) {
            EXPECT_EQ(m.kills[i], 0) << "nothing written past the player arrays";
            EXPECT_EQ(m.alive[i], i >= 1);
        }
        EXPECT_TRUE(m.running);
    }
    // A negative count is no bots at all, not a broken map.
    Match m;
    m.botCount = -2;
    m.StartMatch(3);
    EXPECT_EQ(m.botCount, 0);
    EXPECT_TRUE(m.alive[1]);
    EXPECT_FALSE(m.alive[2]);
}

TEST(MatchSetupTest, StartMatchTurnsTheGeneratedMapIntoPlanets) {
    Match m;
    m.botCount = 3;
    m.StartMatch(31337);
    // Regenerates the map with the arguments the match should have used: 4 players (three bots and
    // the local one) and the same seed. Nodes and planets are then compared index by index, so
    // StartMatch must keep the node order.
    const std::vector<StarMap::Node> nodes = StarMap::Generate(4, 31337);
    ASSERT_EQ(m.planets.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const StarMap::Node& n = nodes[i];
        const Planet& p = *m.planets[i];
        EXPECT_EQ(p.pos, n.position);
        EXPECT_EQ(p.owner, n.owner);
        EXPECT_EQ(p.ships, n.ships);
        EXPECT_FLOAT_EQ(p.size, n.size);
        EXPECT_EQ(p.mother, n.owner > 0);
        EXPECT_EQ(p.emp, n.kind == 1);
        EXPECT_EQ(p.cannon, n.kind == 2);
        EXPECT_EQ(p.protector, n.kind == 3);
        // Map kinds (1 EMP, 2 cannon, 3 shield) are not the skill numbers (1 shield, 2 EMP, 3 cannon).
        const int32_t skillOfKind[] = {kSkillNone, kSkillEmp, kSkillCannon, kSkillShield};
        // Ownership goes before the node's kind: an owned planet reports scan, and only unowned
        // ones are looked up in the table, where kind 2 gives kSkillCannon.
        EXPECT_EQ(Match::SkillKind(&p), n.owner > 0 ? kSkillScan : skillOfKind[n.kind]);
        if (n.kind != 0) {
            EXPECT_EQ(p.rate, 0.0f) << "skill planet " << i;
            EXPECT_EQ(p.reserve, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(p.rate, StarMap::ProductionRate(n.size, n.owner > 0, false));
        }
    }
    EXPECT_EQ(std::string(m.planets[0]->name), "Mother planet");
}

TEST(MatchSetupTest, SameSeedSameMapAndTheFreshSeedIsUsedWithoutOne) {
    Match a, b, c;
    a.StartMatch(5150);
    b.StartMatch(5150);
    // The freshSeed hook supplies the seed when StartMatch is called without one, so c must end up
    // with the same map as a and b.
    c.freshSeed = [] { return 5150u; };
    c.StartMatch();
    ASSERT_EQ(a.planets.size(), b.planets.size());
    ASSERT_EQ(a.planets.size(), c.planets.size());
    for (size_t i = 0; i < a.planets.size(); ++i) {
        for (const Match* other : {&b, &c}) {
            // Compared exactly, without a tolerance: the same seed has to repeat the same
            // arithmetic to the last bit.
            EXPECT_EQ(a.planets[i]->pos, other->planets[i]->pos);
            EXPECT_EQ(a.planets[i]->owner, other->planets[i]->owner);
            EXPECT_EQ(a.planets[i]->ships, other->planets[i]->ships);
            EXPECT_EQ(a.planets[i]->size, other->planets[i]->size);
            EXPECT_EQ(Match::SkillKind(a.planets[i].get()), Match::SkillKind(other->planets[i].get()));
        }
    }
    EXPECT_EQ(a.StateHash(), b.StateHash());
}

TEST(MatchSetupTest, WithoutASeedEveryMatchGetsItsOwnMap) {
    Match a, b;
    a.StartMatch();
    b.StartMatch();
    ASSERT_FALSE(a.planets.empty());
    ASSERT_FALSE(b.planets.empty());
    // One planet is enough to tell the maps apart, because even player 1's mother planet moves
    // with the seed.
    EXPECT_NE(a.planets[0]->pos, b.planets[0]->pos);
}

TEST(MatchSetupTest, RestartingClearsTheLastMatch) {
    Match m;
    m.StartMatch(9);
    LastStandingMode mode(1);
    // 600 steps of 0.05 s make the thirty seconds. The assert on produced below proves the run
    // really changed the match; without it the zero checks after the restart could pass on a match
    // that never moved.
    for (int i = 0; i < 600; ++i) StepMatch(m, 0.05f, test::StepWith(&mode));
    // Thirty seconds of four bots leave fleets, statistics and battles behind.
    ASSERT_GT(m.produced[2], 0);
    m.EndMatch(3);  // and an outcome
    m.StartMatch(9);
    Match fresh;
    // A match that was never played, started on the same seed, is the yardstick: the restarted one
    // must equal it planet by planet.
    fresh.StartMatch(9);
    EXPECT_TRUE(m.running);
    EXPECT_FALSE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 0);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_TRUE(m.interceptionGroups.empty());
    EXPECT_TRUE(m.cannonShots.empty());
    EXPECT_EQ(m.LiveFleets(), 0u);
    for (int i = 0; i <= kMaxPlayers; ++i) {
        EXPECT_EQ(m.kills[i], 0);
        EXPECT_EQ(m.produced[i], 0);
        EXPECT_EQ(m.captures[i], 0);
    }
    for (size_t i = 0; i < m.planets.size(); ++i) {
        EXPECT_EQ(m.planets[i]->ships, fresh.planets[i]->ships);
        EXPECT_EQ(m.planets[i]->owner, fresh.planets[i]->owner);
        EXPECT_TRUE(m.planets[i]->attackers.empty());
    }
}

// Takes m and P() from the fixture but calls StartCustomMatch directly instead of Lay. Lay's
// helper overwrites the rate of most planets with the one in the spec and may add anchor planets,
// which would hide the numbers AddPlanet works out.
class AddPlanetTest : public MatchFixture {};

TEST_F(AddPlanetTest, NumbersHomesAndRates) {
    m.StartCustomMatch([](Match& match) {
        match.AddPlanet({0, 0, 0}, 2.0f, 1, true, false, 80);
        match.AddPlanet({5, 0, 0}, 2.2f, 2, false, false, 10);  // owned but no mother: no home
        match.AddPlanet({10, 0, 0}, 3.0f, 0, false, true, 40);  // EMP: fixed size, no production
        match.AddPlanet({15, 0, 0}, 3.0f, 3, true, true, 80);   // a mother EMP keeps mother rules
    });
    ASSERT_EQ(m.planets.size(), 4u);
    const Planet& mother = P(1);
    EXPECT_EQ(mother.localId, 1);
    EXPECT_EQ(mother.homeOwner, 1);
    EXPECT_FLOAT_EQ(mother.rate, 2.0f);  // 2.0 · 0.8 · 1.25
    EXPECT_EQ(std::string(mother.name), "Mother planet");
    EXPECT_TRUE(mother.hasStructure);

    const Planet& plain = P(2);
    EXPECT_EQ(plain.localId, 2);
    EXPECT_EQ(plain.homeOwner, 0);
    // 2.2 · 0.8 = 1.76: an owned planet that is no mother goes without the 1.25 factor.
    EXPECT_FLOAT_EQ(plain.rate, 1.76f);
    EXPECT_EQ(plain.ships, 10);
    EXPECT_FALSE(plain.hasStructure);

    const Planet& emp = P(3);
    // The size of 3.0 passed in is replaced by the fixed 2.1.
    EXPECT_FLOAT_EQ(emp.size, 2.1f);
    EXPECT_EQ(emp.rate, 0.0f);
    EXPECT_TRUE(emp.emp);
    EXPECT_EQ(std::string(emp.name), "EMP planet");
    EXPECT_TRUE(emp.hasStructure);

    const Planet& motherEmp = P(4);
    // The mother flag wins over the EMP flag: the size stays 3.0 and the planet produces 3.0 · 0.8
    // · 1.25 = 3.0.
    EXPECT_FLOAT_EQ(motherEmp.size, 3.0f);
    EXPECT_FLOAT_EQ(motherEmp.rate, 3.0f);
    EXPECT_EQ(motherEmp.homeOwner, 3);
}

TEST_F(AddPlanetTest, CannonAndShieldStationsMakeSkillPlanets) {
    for (const char* kind : {"cannon", "shield", "emp"}) {
        m.StartCustomMatch([&](Match& match) {
            Planet* p = match.AddPlanet({0, 0, 0}, 2.5f, 0, false, false, 40);
            // A reserve above zero makes the later check meaningful, since it can only read 0 if
            // AddStructure cleared it.
            p->reserve = 0.6f;
            // Inside the lambda a failed assert leaves only the lambda, so the checks after
            // StartCustomMatch would still run.
            ASSERT_GT(p->rate, 0.0f);
            match.AddStructure(*p, kind);
        });
        const Planet& p = P(1);
        EXPECT_FLOAT_EQ(p.size, 2.1f) << kind;
        EXPECT_EQ(p.rate, 0.0f) << kind;
        EXPECT_EQ(p.reserve, 0.0f) << kind;
        EXPECT_TRUE(p.hasStructure);
    }
    // A mother's station changes nothing of its numbers.
    m.StartCustomMatch([](Match& match) {
        // Placed with the mother flag off, so its rate is 2.5 · 0.8 = 2.0. Had the "mother"
        // structure added the 1.25 factor, the check below would see 2.5.
        Planet* p = match.AddPlanet({0, 0, 0}, 2.5f, 1, false, false, 40);
        p->reserve = 0.6f;
        match.AddStructure(*p, "mother");
    });
    EXPECT_FLOAT_EQ(P(1).size, 2.5f);
    EXPECT_FLOAT_EQ(P(1).rate, 2.0f);
    EXPECT_FLOAT_EQ(P(1).reserve, 0.6f);
}

// A mode is its enum inside the program; its word only crosses wires and files.
TEST(MatchSetupTest, ModeWordsTeamsAndCapacities) {
    struct Case {
        GameMode mode;
        const char* word;
        bool teams;
        int32_t capacity;
    };
    const Case cases[] = {
        {GameMode::Ffa, "ffa", false, 8},
        {GameMode::Teams2v2, "2v2", true, 4},
        {GameMode::Domination, "domination", false, 8},
        {GameMode::Invasion, "invasion", true, 4},
    };
    // Each row is checked in both directions, mode to word and word to mode, so the two functions
    // cannot drift apart for these modes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_STREQ(GameModeWord(c.mode), c.word);
        EXPECT_EQ(GameModeFromWord(c.word), c.mode);
        EXPECT_EQ(IsTeamMode(c.mode), c.teams);
        EXPECT_EQ(ModeCapacity(c.mode), c.capacity);
    }
    // Matching is exact: a capital letter or a trailing space makes a word unknown, and an unknown
    // word yields no mode rather than a default one.
    for (const char* unknown : {"", "2V2", "coop", "ffa "}) EXPECT_EQ(GameModeFromWord(unknown), std::nullopt) << unknown;
}

}  // namespace
}  // namespace vex
