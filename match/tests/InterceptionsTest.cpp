#include <gtest/gtest.h>

#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

// A route 20 long between player 1's planet (id 1, x = 0) and player 2's (id 2, x = 20).
// Frames of 1/16 s add up exactly, so volley times are exact.
class InterceptionsTest : public MatchFixture {
protected:
    static constexpr float kDt = 0.0625f;

    void Route() {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 20, .z = 0, .owner = 2, .ships = 0}});
    }
    // Fleets of `owner` flying 1 → 2 (east) or 2 → 1 (west) at x.
    Fleet* East(int32_t owner, float x, int32_t ships, float delay = 0) { return Fly(owner, P(1), P(2), {x, 0, 0}, ships, delay); }
    Fleet* West(int32_t owner, float x, int32_t ships, float delay = 0) { return Fly(owner, P(2), P(1), {x, 0, 0}, ships, delay); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step(kDt);
    }
};

TEST_F(InterceptionsTest, TenAgainstThreeTakesThreeVolleysAndSevenFlyOn) {
    Route();
    Fleet* small = East(1, 9.5f, 2);
    Fleet* big = East(1, 9.4f, 8);
    Fleet* enemy = West(2, 10.5f, 3);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    const SpaceSkirmish& s = m.spaceSkirmishes[0];
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 2);
    EXPECT_EQ(s.source, &P(1));
    EXPECT_EQ(s.target, &P(2));
    EXPECT_NEAR(s.pos.x, 10.0f, 1e-5f);
    EXPECT_EQ(s.damage, 1);
    EXPECT_EQ(s.shipsA, 10);
    EXPECT_EQ(s.shipsB, 3);
    EXPECT_TRUE(small->intercepting && big->intercepting && enemy->intercepting);
    Frames(6);
    // Held in place until the first volley at 0.5 s.
    EXPECT_EQ(small->pos.x, 9.5f);
    EXPECT_EQ(enemy->pos.x, 10.5f);
    EXPECT_EQ(small->ships + big->ships, 10);
    Frames(1);
    // Losses come off the fleets in list order.
    EXPECT_EQ(small->ships, 1);
    EXPECT_EQ(big->ships, 8);
    EXPECT_EQ(enemy->ships, 2);
    Frames(15);
    EXPECT_EQ(enemy->ships, 1);
    EXPECT_EQ(Ships(m.fleets, 1), 8);
    EXPECT_EQ(m.spaceSkirmishes.size(), 1u);
    Frames(1);  // 1.5 s: the third volley ends it
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_EQ(big->ships, 7);
    EXPECT_EQ(Ships(m.fleets, 1), 7);
    EXPECT_EQ(Ships(m.fleets, 2), 0);
    EXPECT_EQ(m.kills[1], 3);
    EXPECT_EQ(m.kills[2], 3);
    EXPECT_EQ(CountEvents(MatchEventKind::InterceptionFire), 3);
    Frames(1);
    // The emptied fleets are gone; the survivors are on their way again.
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(m.fleets[0], big);
    EXPECT_FALSE(big->intercepting);
    EXPECT_GT(big->pos.x, 9.4f);
}

TEST_F(InterceptionsTest, FortyAgainstFortyDestroyBothInTwoSeconds) {
    Route();
    East(1, 9.5f, 40);
    West(2, 10.5f, 40);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].damage, 10);
    Frames(30);  // 1.9375 s: three volleys
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsA, 10);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsB, 10);
    // The volley strength never drops as the sides shrink.
    EXPECT_EQ(m.spaceSkirmishes[0].damage, 10);
    Frames(1);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    Frames(1);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(m.kills[1], 40);
    EXPECT_EQ(m.kills[2], 40);
}

TEST_F(InterceptionsTest, OneOwnersFleetsPassEachOther) {
    Route();
    Fleet* out = East(1, 9.5f, 5);
    Fleet* back = West(1, 10.5f, 5);
    Frames(4);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_GT(out->pos.x, 9.5f);
    EXPECT_LT(back->pos.x, 10.5f);
}

TEST_F(InterceptionsTest, TeamMatesPassEachOtherEnemiesFight) {
    for (int team2 : {1, 2}) {
        Route();
        m.teams = {{1, 1}, {2, team2}};
        m.teamAlliances = true;
        East(1, 9.5f, 5);
        West(2, 10.5f, 5);
        Frames(1);
        EXPECT_EQ(m.spaceSkirmishes.size(), team2 == 1 ? 0u : 1u) << "team " << team2;
    }
}

TEST_F(InterceptionsTest, FleetsStillWaitingToLaunchCannotBeCaught) {
    Route();
    Fleet* out = East(1, 9.5f, 5);
    Fleet* waiting = West(2, 10.5f, 5, 1.0f);
    Frames(1);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_FALSE(out->intercepting);
    EXPECT_FALSE(waiting->intercepting);
    const RouteForce* g = m.FindGroup(Match::RouteKey(P(2), P(1), 2));
    EXPECT_TRUE(g == nullptr || g->forces.empty());
}

TEST_F(InterceptionsTest, NoBattleOpensRightAtAPlanet) {
    struct Case {
        float east, west;
        bool opens;
    };
    // Planets of size 2: no battle within 2 · 0.6 + 0.3 = 1.5 of either centre.
    const Case cases[] = {
        {18.05f, 19.05f, false},  // meeting point 1.45 from planet 2
        {17.95f, 18.95f, true},   // 1.55
        {0.95f, 1.95f, false},    // 1.45 from planet 1
        {1.05f, 2.05f, true},     // 1.55
    };
    for (const Case& c : cases) {
        Route();
        East(1, c.east, 3);
        West(2, c.west, 3);
        Frames(1);
        EXPECT_EQ(m.spaceSkirmishes.size(), c.opens ? 1u : 0u) << c.east << " / " << c.west;
    }
}

TEST_F(InterceptionsTest, FleetsFlyingAtEachOtherMeetBeforeTheyPass) {
    Route();
    Fleet* out = East(1, 5, 3);
    Fleet* back = West(2, 15, 3);
    Frames(1);
    EXPECT_TRUE(m.spaceSkirmishes.empty()) << "too far apart to meet in one frame";
    int frames = 1;
    while (m.spaceSkirmishes.empty() && frames < 100) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_LT(out->pos.x, back->pos.x);
    EXPECT_LE(Distance(out->pos, back->pos), (2.75f + 2.5f) * kDt + 1 + 1e-5f);
}

TEST_F(InterceptionsTest, OneBattlePerRouteOwnersAndDirection) {
    Route();
    East(1, 9.5f, 10);
    West(2, 10.5f, 3);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    // More of the same owners arriving join the open battle instead of opening another.
    West(2, 10.6f, 2);
    East(1, 9.3f, 1);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsA, 11);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsB, 5);
    EXPECT_EQ(m.spaceSkirmishes[0].damage, 2);
}

TEST_F(InterceptionsTest, AFleetFightsInOneBattleAFrame) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 20, .z = 0, .owner = 2, .ships = 0}, {.x = 40, .z = 0, .owner = 3}});
    Fleet* mine = East(1, 9.5f, 10);
    Fleet* second = West(2, 10.5f, 3);
    Fleet* third = West(3, 10.6f, 4);
    Frames(1);
    // Player 1's fleet is claimed by the battle with player 2; player 3 finds nobody to fight.
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].b, 2);
    EXPECT_TRUE(mine->intercepting);
    EXPECT_TRUE(second->intercepting);
    EXPECT_FALSE(third->intercepting);
    EXPECT_LT(third->pos.x, 10.6f);
}

TEST_F(InterceptionsTest, ABattleEndsWhenItsFleetsLeaveTheRadius) {
    Route();
    Fleet* out = East(1, 9.5f, 10);
    West(2, 10.5f, 3);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    out->pos = {12.0f, 0, 0};  // pushed beyond 1.8 of the meeting point
    Frames(1);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
}

TEST_F(InterceptionsTest, EitherOwnerMayFlyTheLowerNumberedDirection) {
    Route();
    West(1, 10.5f, 3);
    East(2, 9.5f, 5);
    Frames(1);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    EXPECT_EQ(m.spaceSkirmishes[0].a, 2);
    EXPECT_EQ(m.spaceSkirmishes[0].b, 1);
    EXPECT_EQ(m.spaceSkirmishes[0].source, &P(1));
    EXPECT_EQ(m.spaceSkirmishes[0].shipsA, 5);
    EXPECT_EQ(m.spaceSkirmishes[0].shipsB, 3);
}

TEST_F(InterceptionsTest, MeetingReachGrowsWithBothFleetsSpeeds) {
    struct Case {
        int32_t east, west;
        bool opens;
    };
    // 1.32 apart: the admiral (2.75) and a 2.5 fleet reach 5.25 / 16 + 1 = 1.328; two 2.5
    // fleets only 1.3125.
    const Case cases[] = {{1, 2, true}, {2, 3, false}, {3, 1, true}, {4, 5, true}, {2, 4, false}};
    for (const Case& c : cases) {
        Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 20, .z = 0, .owner = 2}, {.x = 0, .z = 30, .owner = 3},
             {.x = 0, .z = -30, .owner = 4}, {.x = -30, .z = 0, .owner = 5}});
        East(c.east, 9.34f, 3);
        West(c.west, 10.66f, 3);
        Frames(1);
        EXPECT_EQ(m.spaceSkirmishes.size(), c.opens ? 1u : 0u) << c.east << " against " << c.west;
    }
}

// Every volley is an event, whoever watches: the host shows it to the two sides and to
// players whose troops are near.
TEST_F(InterceptionsTest, EveryVolleyIsToldToEveryone) {
    Lay({{.x = 0, .z = 0, .owner = 2}, {.x = 20, .z = 0, .owner = 3}, {.x = -40, .z = 0, .owner = 1}});
    ASSERT_FALSE(m.TroopsSee({10, 0, 0}, 1));
    East(2, 9.5f, 8);
    West(3, 10.5f, 8);
    m.events.clear();
    Frames(8);
    EXPECT_EQ(m.kills[2], 2);
    std::vector<MatchEvent> volleys = Events(MatchEventKind::InterceptionFire);
    ASSERT_EQ(volleys.size(), 1u);
    EXPECT_EQ(volleys[0].owner, 2);
    EXPECT_EQ(volleys[0].other, 3);
    EXPECT_NEAR(volleys[0].pos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(volleys[0].pos.z, 0.0f, 1e-5f);
    Frames(24);  // three more volleys: 1.0, 1.5 and 2.0 s
    volleys = Events(MatchEventKind::InterceptionFire);
    EXPECT_EQ(volleys.size(), 4u);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
}

TEST_F(InterceptionsTest, RouteKeyPacksSourceTargetAndOwner) {
    Route();
    EXPECT_EQ(Match::RouteKey(P(1), P(2), 3), (int64_t{1} << 32) | (int64_t{2} << 8) | 3);
    EXPECT_NE(Match::RouteKey(P(1), P(2), 3), Match::RouteKey(P(2), P(1), 3));
    Frames(1);
    East(1, 5, 1);
    Frames(1);
    const RouteForce* g = m.FindGroup(Match::RouteKey(P(1), P(2), 1));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->owner, 1);
    EXPECT_EQ(g->source, &P(1));
    EXPECT_EQ(g->forces.size(), 1u);
}

}  // namespace
}  // namespace vex
