#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

constexpr const char* kStartStatus = "Zdobądź planety matki przeciwników";

class FleetOrdersTest : public MatchFixture {
protected:
    // 1: player 1's planet; 2: a neutral one it sees; 3: a neutral one out of its sight;
    // 4: player 2's planet, far from everything.
    void Map(int32_t ships) {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = ships},
             {.x = 5, .z = 0, .owner = 0, .ships = 20},
             {.x = 25, .z = 0, .owner = 0, .ships = 20},
             {.x = -40, .z = 0, .owner = 2, .ships = 20}});
    }
};

TEST_F(FleetOrdersTest, HalfOfOneShipIsRefusedAFullOrderSendsIt) {
    Map(1);
    EXPECT_FALSE(m.Send(&P(1), &P(2), true));
    EXPECT_EQ(P(1).ships, 1);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(m.status, kStartStatus);

    EXPECT_TRUE(m.Send(&P(1), &P(2), false));
    EXPECT_EQ(P(1).ships, 0);
    ASSERT_EQ(m.fleets.size(), 1u);
    const Fleet& f = *m.fleets[0];
    EXPECT_EQ(f.owner, 1);
    EXPECT_EQ(f.ships, 1);
    EXPECT_EQ(f.source, &P(1));
    EXPECT_EQ(f.target, &P(2));
    EXPECT_EQ(f.delay, 0.0f);
    EXPECT_EQ(m.status, "Wysłano 1 statków");
}

TEST_F(FleetOrdersTest, SevenShipsLeaveAsThreeThenFour) {
    Map(7);
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
    EXPECT_EQ(P(1).ships, 4);
    EXPECT_EQ(m.fleets.size(), 3u);
    EXPECT_EQ(m.status, "Wysłano 3 statków");
    EXPECT_TRUE(m.Send(&P(1), &P(2), false));
    EXPECT_EQ(P(1).ships, 0);
    EXPECT_EQ(m.fleets.size(), 7u);
    EXPECT_EQ(m.status, "Wysłano 4 statków");
    for (const Fleet* f : m.fleets) EXPECT_EQ(f->ships, 1);
    EXPECT_FALSE(m.Send(&P(1), &P(2), false));
    EXPECT_EQ(m.fleets.size(), 7u);
}

TEST_F(FleetOrdersTest, RefusalsChangeNothingAndSayNothing) {
    struct Case {
        const char* name;
        int from, to;
        int32_t sender;
        bool gateAllows;
    };
    const Case cases[] = {
        {"to itself", 1, 1, 0, true},
        {"to a planet out of sight", 1, 3, 0, true},
        {"from a planet where the sender has nothing", 1, 2, 2, true},
        {"from a neutral planet for nobody", 2, 1, 0, true},
        {"the lesson forbids it", 1, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map(10);
        gate.allowSends = c.gateAllows;
        EXPECT_FALSE(m.Send(&P(c.from), &P(c.to), false, c.sender));
        EXPECT_EQ(P(1).ships, 10);
        EXPECT_EQ(P(2).ships, 20);
        EXPECT_TRUE(m.fleets.empty());
        EXPECT_EQ(m.status, kStartStatus);
        EXPECT_EQ(gate.sends, 0);
    }
    EXPECT_FALSE(m.Send(nullptr, &P(2), false));
    EXPECT_FALSE(m.Send(&P(1), nullptr, false));
}

TEST_F(FleetOrdersTest, EmpBlockRefusesWithTheSecondsRoundedUp) {
    struct Case {
        double left;
        const char* text;
    };
    const Case cases[] = {
        {3.2, "EMP: wysyłanie zablokowane jeszcze przez 4 s"},
        {0.01, "EMP: wysyłanie zablokowane jeszcze przez 1 s"},
        {3.0, "EMP: wysyłanie zablokowane jeszcze przez 3 s"},
        {9.99, "EMP: wysyłanie zablokowane jeszcze przez 10 s"},
    };
    for (const Case& c : cases) {
        Map(10);
        Run(0.3f);
        P(1).empBlockedUntil[1] = m.time + c.left;
        EXPECT_FALSE(m.Send(&P(1), &P(2), true));
        EXPECT_EQ(m.status, c.text);
        EXPECT_EQ(P(1).ships, 10);
        EXPECT_TRUE(m.fleets.empty());
    }
    // The block ends when game time reaches it.
    P(1).empBlockedUntil[1] = m.time;
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
}

TEST_F(FleetOrdersTest, EmpBlockOfOnePlayerDoesNotStopAnother) {
    Map(10);
    P(1).empBlockedUntil[2] = m.time + 5;
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
    // A blocked bot is refused without touching the player's status line.
    P(4).empBlockedUntil[2] = m.time + 5;
    m.status = "x";
    Planet& bots = P(4);
    bots.discovered[2] = true;
    EXPECT_FALSE(m.Send(&bots, &P(3), true, 2));
    EXPECT_EQ(m.status, "x");
}

TEST_F(FleetOrdersTest, OrdersPullAttackersBackFromTheEndOfTheList) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 5, .z = 0, .owner = 2, .ships = 50}});
    Planet& home = P(1);
    Planet& enemy = P(2);
    Freeze(enemy);
    Land(1, enemy, 2);
    Land(3, enemy, 1);
    Land(1, enemy, 3);
    ASSERT_EQ(enemy.attackers.size(), 3u);
    EXPECT_EQ(m.AvailableTroops(enemy, 1), 5);
    EXPECT_EQ(m.AvailableTroops(enemy, 2), 50);
    EXPECT_EQ(m.AvailableTroops(enemy, 3), 1);
    EXPECT_EQ(m.AvailableTroops(home, 1), 0);

    ASSERT_TRUE(m.Send(&enemy, &home, true, 1));
    EXPECT_EQ(m.fleets.size(), 2u);
    ASSERT_EQ(enemy.attackers.size(), 3u);
    EXPECT_EQ(enemy.attackers[0]->ships, 2);
    EXPECT_EQ(enemy.attackers[2]->ships, 1);

    ASSERT_TRUE(m.Send(&enemy, &home, false, 1));
    EXPECT_EQ(m.fleets.size(), 5u);
    ASSERT_EQ(enemy.attackers.size(), 1u);
    EXPECT_EQ(enemy.attackers[0]->owner, 3);
    EXPECT_EQ(enemy.ships, 50);
    for (const Fleet* f : m.fleets) {
        EXPECT_EQ(f->source, &enemy);
        EXPECT_EQ(f->owner, 1);
    }
    EXPECT_EQ(m.status, "Wysłano 3 statków");
}

TEST_F(FleetOrdersTest, EmptyingAPlanetDuringItsHoldHandsItBack) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 5, .z = 0, .owner = 3, .ships = 0}});
    Planet& home = P(1);
    Planet& taken = P(2);
    Land(1, taken, 5);
    ASSERT_EQ(taken.owner, 1);
    ASSERT_TRUE(taken.captureActive);
    ASSERT_EQ(m.captures[1], 1);
    Run(1.0f);
    ASSERT_TRUE(m.Send(&taken, &home, true));
    EXPECT_EQ(taken.owner, 1) << "ships left: the hold goes on";
    EXPECT_TRUE(taken.captureActive);
    ASSERT_TRUE(m.Send(&taken, &home, false));
    EXPECT_EQ(taken.owner, 3);
    EXPECT_EQ(taken.ships, 0);
    EXPECT_FALSE(taken.captureActive);
    EXPECT_EQ(taken.captureElapsed, 0.0f);
    EXPECT_EQ(m.captures[3], 0);
    EXPECT_EQ(m.captures[1], 1);
    EXPECT_EQ(m.fleets.size(), 5u);
}

TEST_F(FleetOrdersTest, PullingAttackersOffSomeoneElsesHoldLeavesTheHoldAlone) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 5, .z = 0, .owner = 3, .ships = 0}, {.x = 30, .z = 0, .owner = 2}});
    Planet& held = P(2);
    Land(2, held, 1);  // player 2 takes player 3's empty planet
    ASSERT_EQ(held.owner, 2);
    ASSERT_TRUE(held.captureActive);
    held.ships = 0;
    held.shieldUntil = m.time + 5;  // player 1's ships wait at the shielded, empty planet
    Freeze(held);
    Land(1, held, 4);
    ASSERT_EQ(held.attackers.size(), 1u);
    ASSERT_TRUE(m.Send(&held, &P(1), false, 1));
    EXPECT_EQ(held.owner, 2) << "only its owner emptying it hands a planet back";
    EXPECT_TRUE(held.captureActive);
    EXPECT_TRUE(held.attackers.empty());
}

// The status line belongs to the local player: a bot's order leaves the player's confirmation
// in place and never tells the size of a fleet the player may not see.
TEST_F(FleetOrdersTest, OnlyTheLocalPlayersOrdersReachTheStatusLine) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 8}, {.x = 3, .z = 0, .owner = 2, .ships = 10}, {.x = 6, .z = 0, .owner = 0, .ships = 2}});
    ASSERT_TRUE(m.Send(&P(1), &P(3), true, 1));
    EXPECT_EQ(m.status, "Wysłano 4 statków");
    ASSERT_TRUE(m.Send(&P(2), &P(3), true, 2));
    EXPECT_EQ(m.status, "Wysłano 4 statków");
    EXPECT_EQ(P(2).ships, 5);  // the bot's order still left
}

TEST_F(FleetOrdersTest, ShipsLeaveInRowsOfFive) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 12, .size = 2.0f}, {.x = 3, .z = 4, .owner = 0, .ships = 5}});
    ASSERT_TRUE(m.Send(&P(1), &P(2), false));
    ASSERT_EQ(m.fleets.size(), 12u);
    const Vec3 dir{0.6f, 0, 0.8f};
    const Vec3 side{-0.8f, 0, 0.6f};
    for (int i = 0; i < 12; ++i) {
        const Fleet& f = *m.fleets[i];
        const Vec3 expected = dir * 1.4f + side * (static_cast<float>(i % 5 - 2) * 0.16f);
        EXPECT_NEAR(f.pos.x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(f.pos.z, expected.z, 1e-5f) << i;
        EXPECT_EQ(f.pos.y, 0.0f);
        EXPECT_FLOAT_EQ(f.delay, static_cast<float>(i / 5) * 0.08f) << i;
    }
    EXPECT_EQ(m.status, "Wysłano 12 statków");
    EXPECT_EQ(CountEvents(MatchEventKind::FleetLaunched), 12);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 1);

    // The first row flies at once; the second waits 0.08 s and the third 0.16 s.
    Step(0.05f);
    EXPECT_NE(m.fleets[0]->pos, (dir * 1.4f + side * -0.32f));
    EXPECT_FLOAT_EQ(m.fleets[5]->pos.x, (dir * 1.4f + side * -0.32f).x);
    Step(0.05f);
    EXPECT_NE(m.fleets[5]->pos.x, (dir * 1.4f + side * -0.32f).x);
    EXPECT_FLOAT_EQ(m.fleets[10]->pos.x, (dir * 1.4f + side * -0.32f).x);
    Step(0.07f);
    EXPECT_NE(m.fleets[10]->pos.x, (dir * 1.4f + side * -0.32f).x);
}

TEST_F(FleetOrdersTest, ALessonCountsOnlyThePlayersSends) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 40}, {.x = 5, .z = 0, .owner = 0, .ships = 5}, {.x = 0, .z = 5, .owner = 2, .ships = 40}});
    ASSERT_TRUE(m.Send(&P(1), &P(2), true));
    EXPECT_EQ(gate.sends, 0) << "no lesson is running";
    gate.active = true;
    ASSERT_TRUE(m.Send(&P(1), &P(2), true));
    EXPECT_EQ(gate.sends, 1);
    ASSERT_TRUE(m.Send(&P(3), &P(2), true));
    EXPECT_EQ(gate.sends, 1) << "another player's order is not the lesson's business";
}

TEST_F(FleetOrdersTest, ABotsOrderMakesNoDispatchSound) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 10}, {.x = 5, .z = 0, .owner = 0, .ships = 5}});
    ASSERT_TRUE(m.Send(&P(1), &P(2), true));  // sender 0: the owner of the source
    EXPECT_EQ(m.fleets.size(), 5u);
    EXPECT_EQ(m.fleets[0]->owner, 2);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 0);
}

TEST_F(FleetOrdersTest, OnlineOrdersOnlyGoToTheServer) {
    Map(0);
    m.onlineMatch = true;
    P(1).netId = 101;
    P(2).netId = 202;
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
    ASSERT_EQ(m.commands.size(), 1u);
    EXPECT_EQ(m.commands[0].kind, OutgoingCommand::Kind::Send);
    EXPECT_EQ(m.commands[0].source, 101);
    EXPECT_EQ(m.commands[0].target, 202);
    EXPECT_TRUE(m.commands[0].half);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(P(1).ships, 0);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 1);
    // The local checks still apply online.
    EXPECT_FALSE(m.Send(&P(1), &P(3), true));
    P(1).empBlockedUntil[1] = m.time + 2;
    EXPECT_FALSE(m.Send(&P(1), &P(2), false));
    EXPECT_EQ(m.commands.size(), 1u);
}

TEST_F(FleetOrdersTest, SelectionIsDroppedWhereThePlayerHasNothing) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 3}, {.x = 5, .z = 0, .owner = 2, .ships = 50}});
    Freeze(P(2));
    m.selected = &P(2);
    Step(0.01f);
    EXPECT_EQ(m.selected, nullptr);
    Land(1, P(2), 2);
    m.selected = &P(2);
    Step(0.01f);
    EXPECT_EQ(m.selected, &P(2));
    m.selected = &P(1);
    P(1).ships = 0;
    Step(0.01f);
    EXPECT_EQ(m.selected, &P(1)) << "his own planet stays selected even when empty";
}

}  // namespace
}  // namespace vex
