/*
 * Checks what each player can see: planets through lasting discovery, timed scans or nearby
 * troops, and fleets through ownership, nearby planets or nearby troops. The fixture tests lay out
 * a few planets, numbered from 1 in the order given to Lay, put fleets or attackers at exact
 * points and query the match on both sides of a limit. The last test plays a whole match of bots
 * and compares the match's answers with plain loops over the same rules. Discovery is stored on
 * the planet and stays, while sight from troops must follow their current positions and ship
 * counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

class VisibilityTest : public MatchFixture {};

// Laying the planets already runs discovery, so no step is needed before the checks. The limit is
// inclusive: 10 is found, 10.01 is not.
TEST_F(VisibilityTest, OwnedPlanetsDiscoverWithinTen) {
    Lay({{.x = 0, .z = 0, .owner = 1},
         {.x = 10, .z = 0, .owner = 0},
         {.x = 0, .z = 10.01f, .owner = 0},
         {.x = -30, .z = 0, .owner = 2}});
    EXPECT_TRUE(P(1).discovered[1]) << "a player's own planet";
    EXPECT_TRUE(P(2).discovered[1]);
    EXPECT_FALSE(P(3).discovered[1]);
    EXPECT_TRUE(m.VisibleTo(P(2), 1));
    EXPECT_FALSE(m.VisibleTo(P(3), 1));
    EXPECT_FALSE(m.VisibleTo(P(4), 1));
    EXPECT_TRUE(m.VisibleTo(P(4), 2));
    EXPECT_TRUE(Sees(1, P(2)));
    EXPECT_FALSE(Sees(1, P(3)));
    EXPECT_FALSE(Sees(1, P(4)));
    // Player numbers outside the match must get a plain false.
    EXPECT_FALSE(m.VisibleTo(P(2), 9));
    EXPECT_FALSE(m.VisibleTo(P(2), -1));
}

TEST_F(VisibilityTest, ADiscoveredPlanetStaysVisibleAfterTheDiscovererIsLost) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 8, .z = 0, .owner = 0, .ships = 5}, {.x = 40, .z = 0, .owner = 2}});
    ASSERT_TRUE(m.VisibleTo(P(2), 1));
    // Three ships land on a planet without defenders, so it changes hands at once, as the ASSERT
    // below confirms. The run after it lets the capture finish, so the checks see a settled loss.
    Land(2, P(1), 3);
    ASSERT_EQ(P(1).owner, 2);
    Run(6.0f, 0.1f);
    ASSERT_FALSE(P(1).captureActive);
    EXPECT_TRUE(m.VisibleTo(P(2), 1));
    // The lost planet itself also stays visible to its former owner, since discovery is not taken
    // back.
    EXPECT_TRUE(m.VisibleTo(P(1), 1));
    EXPECT_TRUE(Sees(1, P(2)));
}

TEST_F(VisibilityTest, AScanEndsExactlyAtItsDeadline) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 30, .z = 0, .owner = 0}, {.x = -30, .z = 0, .owner = 2}});
    // The planet is 30 from player 1, out of reach of discovery, so the scan is the only thing
    // that can show it.
    P(2).scannedUntil[1] = 1.0;
    Run(0.75f, 0.25f);
    EXPECT_TRUE(m.VisibleTo(P(2), 1));
    EXPECT_TRUE(Sees(1, P(2)));
    // Steps of 0.25 are exact in binary, so the clock lands on 1.0 precisely. A scan counts only
    // while its deadline is later than the current time, so it has ended at this very moment.
    // Steps of 0.1 could miss the boundary through rounding.
    Run(0.25f, 0.25f);
    ASSERT_EQ(m.time, 1.0);
    EXPECT_FALSE(m.VisibleTo(P(2), 1));
    EXPECT_FALSE(Sees(1, P(2)));
    EXPECT_FALSE(P(2).discovered[1]);
}

TEST_F(VisibilityTest, TroopsAtAPlanetSeeSixAround) {
    Lay({{.x = 0, .z = 0, .owner = 1},
         {.x = 30, .z = 0, .owner = 2, .ships = 50},
         {.x = 36, .z = 0, .owner = 0},
         {.x = 30, .z = 6.01f, .owner = 0},
         {.x = -30, .z = 0, .owner = 3}});
    ASSERT_FALSE(m.VisibleTo(P(2), 1));
    Freeze(P(2));
    Land(1, P(2), 2);
    // Attackers at a planet see 6 around that planet, twice the range of a fleet in flight, so the
    // target and the planet at 36 are both in view.
    EXPECT_TRUE(m.TroopsSee(P(2).pos, 1));
    EXPECT_TRUE(m.VisibleTo(P(2), 1)) << "the planet under his attack";
    EXPECT_TRUE(m.VisibleTo(P(3), 1)) << "6.0 from it";
    EXPECT_FALSE(m.VisibleTo(P(4), 1)) << "6.01 from it";
    EXPECT_TRUE(Sees(1, P(2)));
    EXPECT_FALSE(P(2).discovered[1]) << "troops show, they do not discover";
    // When his ships there are gone, so is the sight.
    Unfreeze();
    // Two attackers against fifty ships do not last 0.8 seconds. With the attacker list empty,
    // nothing gives player 1 sight here, and since troops left no discovery, the planet is hidden
    // again.
    Run(0.8f);
    ASSERT_TRUE(P(2).attackers.empty());
    EXPECT_FALSE(m.VisibleTo(P(2), 1));
    EXPECT_FALSE(Sees(1, P(2)));
}

TEST_F(VisibilityTest, FleetsInFlightSeeThreeAround) {
    Lay({{.x = 0, .z = 0, .owner = 1},
         {.x = 30, .z = 0, .owner = 0},
         {.x = 33, .z = 0, .owner = 0},
         {.x = 30, .z = 3.01f, .owner = 0},
         {.x = -30, .z = 0, .owner = 2}});
    // The last argument is a long wait before launch, which keeps the fleet at the given point so
    // that distances stay exact. Many tests below rely on this.
    Fly(1, P(1), P(2), {30, 0, 0}, 1, 100);  // waiting to launch, but in flight for the rules
    Step(0.01f);
    EXPECT_TRUE(m.VisibleTo(P(2), 1));
    EXPECT_TRUE(m.VisibleTo(P(3), 1));
    EXPECT_FALSE(m.VisibleTo(P(4), 1));
    EXPECT_TRUE(Sees(1, P(3)));
    // Sight belongs to the fleet's owner: player 2 gains nothing from player 1's ships, even at
    // their exact position.
    EXPECT_FALSE(m.TroopsSee({30, 0, 0}, 2));
}

TEST_F(VisibilityTest, SightMovesWithTheFleets) {
    // Two owners' fleets fly past a neutral planet; each sees it only while within 3.
    Lay({{.x = -20, .z = 0, .owner = 1}, {.x = 40, .z = 0, .owner = 0}, {.x = 10, .z = 0, .owner = 0}, {.x = 0, .z = -30, .owner = 2}});
    // The owned planets are 30 and about 31.6 away, beyond discovery range, so only the fleets can
    // reveal this one.
    Planet& watched = P(3);
    m.matchCommanders[1] = 1;
    m.matchCommanders[2] = 1;  // both at 2.5 per second
    Fly(1, P(1), P(2), {0, 0, 0}, 1);
    Fly(2, P(4), P(2), {0, 0, 1}, 1);
    int seenBy1 = 0, seenBy2 = 0;
    // A hundred steps of 0.05 make 5 seconds, or 12.5 units of flight. Fleet 1 starts 10 away and
    // comes within 3 after 7 units, at 2.8 seconds, so the run covers both unseen and seen frames.
    for (int i = 0; i < 100; ++i) {
        Step(0.05f);
        // Squared distances are compared with 3 * 3 = 9, inclusive like the rule itself.
        const float d1 = SqrDistance(m.fleets[0]->pos, watched.pos);
        const float d2 = SqrDistance(m.fleets[1]->pos, watched.pos);
        // The queries for one owner must not answer from the other's or from old positions.
        EXPECT_EQ(m.TroopsSee(watched.pos, 2), d2 <= 9.0f) << "frame " << i;
        EXPECT_EQ(m.VisibleTo(watched, 1), d1 <= 9.0f) << "frame " << i;
        EXPECT_EQ(Sees(1, watched), d1 <= 9.0f) << "frame " << i;
        seenBy1 += d1 <= 9.0f;
        seenBy2 += d2 <= 9.0f;
    }
    // Without these counts the loop could pass with both sides false in each frame.
    EXPECT_GT(seenBy1, 10);
    EXPECT_GT(seenBy2, 10);
    EXPECT_FALSE(watched.discovered[1]);
}

TEST_F(VisibilityTest, SightEndsWithTheFleetThatGaveIt) {
    Lay({{.x = -20, .z = 0, .owner = 1}, {.x = 10, .z = 0, .owner = 0}, {.x = 12, .z = 4, .owner = 2, .kind = "emp"}});
    Fly(1, P(1), P(2), {9, 0, 0}, 1, 100);
    // Asked before the pulse on purpose: an answer kept from this query would make the checks
    // after it fail. No step runs in between, so sight must end as soon as the fleet is destroyed.
    ASSERT_TRUE(m.TroopsSee(P(2).pos, 1));
    ASSERT_TRUE(m.UseEmp(&P(3), {9, 0, 0}));
    EXPECT_FALSE(m.TroopsSee(P(2).pos, 1));
    EXPECT_FALSE(m.VisibleTo(P(2), 1));
}

// A fleet with no ships is hidden even from its owner, and its position counts for nothing: one
// lies right on the neutral planet, the other only 2 from player 1's planet.
TEST_F(VisibilityTest, ShipsLessFleetsSeeNothingAndAreNeverShown) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 30, .z = 0, .owner = 0}, {.x = -30, .z = 0, .owner = 2}});
    Fleet* mine = Fly(1, P(1), P(2), {30, 0, 0}, 0, 100);
    Fleet* theirs = Fly(2, P(3), P(1), {2, 0, 0}, 0, 100);
    EXPECT_FALSE(Sees(1, mine));
    EXPECT_FALSE(Sees(1, theirs));
    EXPECT_FALSE(Sees(2, theirs));
    EXPECT_FALSE(m.VisibleTo(P(2), 1));
}

TEST_F(VisibilityTest, WhichFleetsThePlayerSees) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 40, .z = 0, .owner = 0}, {.x = -40, .z = 0, .owner = 2}});
    Fleet* mine = Fly(1, P(1), P(2), {20, 0, 0}, 1, 100);
    Fleet* nearHome = Fly(2, P(3), P(1), {10, 0, 0}, 1, 100);   // 10 from his planet
    // About 11.2 from both the home planet and his own fleet, so neither range of 10 nor of 3
    // reaches it.
    Fleet* farAway = Fly(2, P(3), P(1), {10.01f, 0, 5}, 1, 100);  // out of everything
    Fleet* byMine = Fly(2, P(3), P(1), {23, 0, 0}, 1, 100);       // 3 from his fleet
    Fleet* pastMine = Fly(2, P(3), P(1), {23.01f, 0, 0}, 1, 100);
    EXPECT_TRUE(Sees(1, mine));
    EXPECT_TRUE(Sees(1, nearHome));
    EXPECT_FALSE(Sees(1, farAway));
    EXPECT_TRUE(Sees(1, byMine));
    EXPECT_FALSE(Sees(1, pastMine));
}

// What the events' filters ask: a point is seen within 10 of one's planets or near one's troops.
TEST_F(VisibilityTest, APointIsSeenFromPlanetsAndTroops) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 40, .z = 0, .owner = 0}, {.x = -40, .z = 0, .owner = 2}});
    Fly(1, P(1), P(2), {30, 0, 0}, 1, 100);
    struct Case {
        Vec3 point;
        int32_t player;
        bool seen;
    };
    // Pairs such as 10 and 10.01 or 33 and 33.01 test the inclusive limits of planet and fleet.
    // The last row is the neutral planet's own position: it is 10 from the fleet, and a neutral
    // planet gives nobody sight.
    const Case cases[] = {
        {{10, 0, 0}, 1, true},      {{10.01f, 0, 0}, 1, false}, {{0, 0, -10}, 1, true},
        {{33, 0, 0}, 1, true},      {{33.01f, 0, 0}, 1, false}, {{30, 0, 0}, 2, false},
        {{-31, 0, 0}, 2, true},     {{40, 0, 0}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.SeesPoint(c.player, c.point), c.seen) << "player " << c.player << " at " << c.point.x << ", " << c.point.z;
}

TEST_F(VisibilityTest, OnlyPlayersOfTheMatchAreRefreshed) {
    // Player 3 holds a planet, but a match of one bot has players 1 and 2 only.
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 30, .z = 0, .owner = 3}, {.x = 35, .z = 0, .owner = 0}, {.x = -30, .z = 0, .owner = 2}});
    m.botCount = 1;
    // Laying the planets has already filled the discovery flags, so they are cleared to show only
    // what the next call sets. The same is done again below after a player dies.
    for (auto& p : m.planets) p->discovered = {};
    m.Discover();
    EXPECT_FALSE(P(2).discovered[3]);
    // This planet is just 5 from player 3's, so only his absence from the match keeps it
    // undiscovered.
    EXPECT_FALSE(P(3).discovered[3]);
    EXPECT_TRUE(P(4).discovered[2]);
    // Dead players discover nothing either.
    m.alive[2] = false;
    for (auto& p : m.planets) p->discovered = {};
    m.Discover();
    EXPECT_FALSE(P(4).discovered[2]);
    // Shows that the refresh did run for the living player, so the false result above is not just
    // an empty pass.
    EXPECT_TRUE(P(1).discovered[1]);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// The sight rules read straight, with no buckets or caches: what every faster path must match.
bool TroopsSeeByHand(const Match& m, Vec3 point, int32_t owner) {
    for (const auto& p : m.planets) {
        if (!Within(p->pos, point, 6.0f)) continue;
        for (const Fleet* a : p->attackers)
            if (a->owner == owner && a->ships > 0) return true;
    }
    for (const Fleet* f : m.fleets)
        if (f->inFlight && f->owner == owner && f->ships > 0 && Within(f->pos, point, 3.0f)) return true;
    return false;
}

// Any one of the three sources is enough. The scan comparison is strict, matching the deadline
// test above.
bool PlanetSeenByHand(const Match& m, const Planet& p, int32_t owner) {
    return p.discovered[owner] || p.scannedUntil[owner] > m.time || TroopsSeeByHand(m, p.pos, owner);
}

bool FleetSeenByHand(const Match& m, const Fleet& f, int32_t owner) {
    // This comes before the ownership check, so an empty fleet or one not in flight is hidden from
    // its owner too.
    if (!f.inFlight || f.ships <= 0) return false;
    if (f.owner == owner) return true;
    for (const auto& p : m.planets)
        if (p->owner == owner && Within(p->pos, f.pos, 10.0f)) return true;
    return TroopsSeeByHand(m, f.pos, owner);
}

TEST(SightTest, EveryPlayersSightMatchesTheRulesReadStraight) {
    Match m;
    m.botCount = 3;
    m.StartMatch(31);
    // All four players are run as bots, so each sends fleets and gives the comparison something to
    // see.
    m.botPlayers = {1, 2, 3, 4};
    LastStandingMode mode(1);
    std::vector<char> planetsSeen, fleetsSeen;
    int checked = 0, fleetsChecked = 0;
    // Up to 2400 steps of 0.05 are 120 seconds of play, fewer if the match ends. Sampling each
    // 20th frame checks once a second, with up to 480 player checks in total.
    for (int frame = 0; frame < 2400 && m.running; ++frame) {
        StepMatch(m, 0.05f, test::StepWith(&mode));
        if (frame % 20 != 0) continue;
        for (int32_t player = 1; player <= 4; ++player) {
            // The two lists run parallel to the match's planets and fleets and are reused across
            // players and frames. The size checks catch entries left over from a longer earlier
            // answer and guard the indexing below.
            m.SeenBy(player, planetsSeen, fleetsSeen);
            ASSERT_EQ(planetsSeen.size(), m.planets.size());
            ASSERT_EQ(fleetsSeen.size(), m.fleets.size());
            for (size_t i = 0; i < m.planets.size(); ++i) {
                const bool expected = PlanetSeenByHand(m, *m.planets[i], player);
                ASSERT_EQ(static_cast<bool>(planetsSeen[i]), expected) << "player " << player << " planet " << i + 1 << " frame " << frame;
                // The single query must agree with the batch answer, so both paths are held to the
                // same rules.
                ASSERT_EQ(m.VisibleTo(*m.planets[i], player), expected);
            }
            for (size_t i = 0; i < m.fleets.size(); ++i) {
                const bool expected = FleetSeenByHand(m, *m.fleets[i], player);
                ASSERT_EQ(static_cast<bool>(fleetsSeen[i]), expected) << "player " << player << " fleet " << i << " frame " << frame;
                ++fleetsChecked;
            }
            ++checked;
        }
    }
    // At four checks per sampled frame, more than 100 needs at least 26 samples. A match that
    // ended early, or one with hardly any fleets, would otherwise pass while proving little.
    EXPECT_GT(checked, 100);
    EXPECT_GT(fleetsChecked, 10000);
}

}  // namespace
}  // namespace vex
