/*
 * Covers Match::Send, the one call behind the orders of players and bots. An order names a source,
 * a target, half or all, and a sender, where 0 stands for the source's owner. It is either refused
 * with a reason and no change, or takes ships from the garrison or from the sender's waiting
 * attackers and launches one fleet per ship. The tests then follow the effects: a capture hold
 * that ends, the start formation, the lesson's counter and the sound event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

class FleetOrdersTest : public MatchFixture {
protected:
    // 1: player 1's planet; 2: a neutral one it sees; 3: a neutral one out of its sight;
    // 4: player 2's planet, far from everything.
    void Map(int32_t ships) {
        // Planet 2 is 5 from player 1's planet and planet 3 is 25 away, which puts the limit of
        // sight between them. Calling this again gives a fresh map, which the loops below rely on.
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = ships},
             {.x = 5, .z = 0, .owner = 0, .ships = 20},
             {.x = 25, .z = 0, .owner = 0, .ships = 20},
             {.x = -40, .z = 0, .owner = 2, .ships = 20}});
    }
};

// Half is rounded down, so half of one ship is none, and an order for no ships is a refusal, not
// an empty success.
TEST_F(FleetOrdersTest, HalfOfOneShipIsRefusedAFullOrderSendsIt) {
    Map(1);
    const SendResult half = m.Send(&P(1), &P(2), true);
    EXPECT_FALSE(half);
    EXPECT_EQ(half.refusal, Refusal::NoShips);
    EXPECT_EQ(half.ships, 0);
    EXPECT_EQ(P(1).ships, 1);
    EXPECT_TRUE(m.fleets.empty());

    const SendResult full = m.Send(&P(1), &P(2), false);
    EXPECT_TRUE(full);
    EXPECT_EQ(full.refusal, Refusal::None);
    EXPECT_EQ(full.ships, 1);
    EXPECT_EQ(P(1).ships, 0);
    ASSERT_EQ(m.fleets.size(), 1u);
    const Fleet& f = *m.fleets[0];
    EXPECT_EQ(f.owner, 1);
    EXPECT_EQ(f.ships, 1);
    EXPECT_EQ(f.source, &P(1));
    EXPECT_EQ(f.target, &P(2));
    EXPECT_EQ(f.delay, 0.0f);
}

TEST_F(FleetOrdersTest, SevenShipsLeaveAsThreeThenFour) {
    // Half of 7 is 3; the full order then takes the 4 that stayed.
    Map(7);
    EXPECT_EQ(m.Send(&P(1), &P(2), true).ships, 3);
    EXPECT_EQ(P(1).ships, 4);
    EXPECT_EQ(m.fleets.size(), 3u);
    EXPECT_EQ(m.Send(&P(1), &P(2), false).ships, 4);
    EXPECT_EQ(P(1).ships, 0);
    EXPECT_EQ(m.fleets.size(), 7u);
    for (const Fleet* f : m.fleets) EXPECT_EQ(f->ships, 1);
    EXPECT_EQ(m.Send(&P(1), &P(2), false).refusal, Refusal::NoShips);
    EXPECT_EQ(m.fleets.size(), 7u);
}

TEST_F(FleetOrdersTest, RefusalsChangeNothingAndSayWhy) {
    struct Case {
        const char* name;
        int from, to;
        int32_t sender;
        bool gateAllows;
        Refusal refusal;
    };
    // Sender 0 means the owner of the source, so the order from the neutral planet comes from
    // nobody, who sees nothing. The lesson's case would be valid without the gate.
    const Case cases[] = {
        {"to itself", 1, 1, 0, true, Refusal::NotVisible},
        {"to a planet out of sight", 1, 3, 0, true, Refusal::NotVisible},
        {"by a player who has not seen the target", 1, 2, 2, true, Refusal::NotVisible},
        {"from a neutral planet for nobody", 2, 1, 0, true, Refusal::NotVisible},
        {"the lesson forbids it", 1, 2, 0, false, Refusal::Lesson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map(10);
        // With the lesson running, a refused order that was counted by mistake would show in
        // gate.sends.
        gate.active = true;  // a lesson that would count a sent order
        gate.allowSends = c.gateAllows;
        const SendResult r = m.Send(&P(c.from), &P(c.to), false, c.sender);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.ships, 0);
        EXPECT_EQ(P(1).ships, 10);
        EXPECT_EQ(P(2).ships, 20);
        EXPECT_TRUE(m.fleets.empty());
        EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 0);
        EXPECT_EQ(gate.sends, 0);
    }
    // Player 1 has nothing at planet 2, which he sees.
    Map(10);
    // The last case left a gate that forbids sends; with it the next orders could be refused for
    // the wrong reason.
    gate = test::FakeGate();
    // The 20 ships there are the neutral garrison. A sender who does not own the source can use
    // only his own attackers waiting at it.
    EXPECT_EQ(m.Send(&P(2), &P(1), false, 1).refusal, Refusal::NoShips);
    EXPECT_EQ(m.Send(nullptr, &P(2), false).refusal, Refusal::NoPlanet);
    EXPECT_EQ(m.Send(&P(1), nullptr, false).refusal, Refusal::NoPlanet);
    EXPECT_TRUE(m.fleets.empty());
}

// The player reads the seconds rounded up (play's status line tests check the words).
TEST_F(FleetOrdersTest, EmpBlockRefusesWithTheSecondsLeft) {
    for (double left : {3.2, 0.01, 3.0, 9.99}) {
        SCOPED_TRACE(left);
        Map(10);
        // Moves the clock off zero: the block is stored as a point in game time, and the result
        // must give the difference.
        Run(0.3f);
        P(1).empBlockedUntil[1] = m.time + left;
        const SendResult r = m.Send(&P(1), &P(2), true);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.refusal, Refusal::EmpBlocked);
        // The result carries the exact time left; rounding up is left to whoever shows it.
        EXPECT_NEAR(r.blockedFor, left, 1e-6);
        EXPECT_EQ(P(1).ships, 10);
        EXPECT_TRUE(m.fleets.empty());
    }
    // The block ends when game time reaches it.
    P(1).empBlockedUntil[1] = m.time;
    // The end is exclusive: when the clock equals the stored time, the order goes through.
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
}

// The block is kept per planet and per player, so player 2's entry on planet 1 does not concern
// its owner.
TEST_F(FleetOrdersTest, EmpBlockOfOnePlayerDoesNotStopAnother) {
    Map(10);
    P(1).empBlockedUntil[2] = m.time + 5;
    EXPECT_TRUE(m.Send(&P(1), &P(2), true));
    // A blocked bot is refused the same way; his refusal is his own.
    P(4).empBlockedUntil[2] = m.time + 5;
    Planet& bots = P(4);
    // Planet 3 is 65 from the bot's planet. Marking it discovered makes sure that sight is not
    // what refuses the order.
    P(3).discovered[2] = true;
    const SendResult r = m.Send(&bots, &P(3), true, 2);
    EXPECT_EQ(r.refusal, Refusal::EmpBlocked);
    EXPECT_NEAR(r.blockedFor, 5.0, 1e-6);
    EXPECT_EQ(bots.ships, 20);
}

// The list holds groups of 2, 1 and 3 ships, the middle one being player 3's. Half of player 1's 5
// is 2, taken from the last group, which drops to 1. The full order then takes that 1 and the 2 at
// the front; emptied groups leave the list, and player 3's group and the garrison stay untouched.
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

    const SendResult rest = m.Send(&enemy, &home, false, 1);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest.ships, 3);
    EXPECT_EQ(m.fleets.size(), 5u);
    ASSERT_EQ(enemy.attackers.size(), 1u);
    EXPECT_EQ(enemy.attackers[0]->owner, 3);
    EXPECT_EQ(enemy.ships, 50);
    for (const Fleet* f : m.fleets) {
        EXPECT_EQ(f->source, &enemy);
        EXPECT_EQ(f->owner, 1);
    }
}

// Player 1 holds the planet with 5 ships. Half takes 2 and leaves 3, so the hold goes on; the full
// order takes the last 3, and the planet returns to player 3 at once, empty. This return is no
// capture for player 3, and player 1 keeps the one he was credited with.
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
    // An empty garrison during a hold is just the state in which a careless check would hand the
    // planet back. Here it was not the order that emptied it, and the sender is not its owner.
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

TEST_F(FleetOrdersTest, ShipsLeaveInRowsOfFive) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 12, .size = 2.0f}, {.x = 3, .z = 4, .owner = 0, .ships = 5}});
    ASSERT_EQ(m.Send(&P(1), &P(2), false).ships, 12);
    ASSERT_EQ(m.fleets.size(), 12u);
    // The offset from (0, 0) to (3, 4) has length 5, which gives this unit vector; side is the
    // same vector turned by 90 degrees.
    const Vec3 dir{0.6f, 0, 0.8f};
    const Vec3 side{-0.8f, 0, 0.6f};
    for (int i = 0; i < 12; ++i) {
        const Fleet& f = *m.fleets[i];
        // Ship 7 is in the middle column (7 % 5 - 2 = 0) of the second row (7 / 5 = 1), so it
        // starts straight ahead with a delay of 0.08 s. All rows start from the same five places,
        // and the delay alone sets them apart.
        const Vec3 expected = dir * 1.4f + side * (static_cast<float>(i % 5 - 2) * 0.16f);
        EXPECT_NEAR(f.pos.x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(f.pos.z, expected.z, 1e-5f) << i;
        EXPECT_EQ(f.pos.y, 0.0f);
        EXPECT_FLOAT_EQ(f.delay, static_cast<float>(i / 5) * 0.08f) << i;
    }
    // One launch event per ship, but one sound per order, however many ships leave.
    EXPECT_EQ(CountEvents(MatchEventKind::FleetLaunched), 12);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 1);

    // The first row flies at once; the second waits 0.08 s and the third 0.16 s.
    Step(0.05f);
    EXPECT_NE(m.fleets[0]->pos, (dir * 1.4f + side * -0.32f));
    EXPECT_FLOAT_EQ(m.fleets[5]->pos.x, (dir * 1.4f + side * -0.32f).x);
    Step(0.05f);
    EXPECT_NE(m.fleets[5]->pos.x, (dir * 1.4f + side * -0.32f).x);
    EXPECT_FLOAT_EQ(m.fleets[10]->pos.x, (dir * 1.4f + side * -0.32f).x);
    // The clock is now at 0.17 s, past the third row's 0.16 s; at 0.10 s only the first two rows
    // had moved.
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

// Every order sounds once at its source, for everyone: the event names the sender, and the
// host plays it to him alone.
TEST_F(FleetOrdersTest, TheDispatchSoundNamesTheSender) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 10}, {.x = 5, .z = 0, .owner = 0, .ships = 5}, {.x = 0, .z = 5, .owner = 1, .ships = 0}});
    Planet& bots = P(1);
    ASSERT_TRUE(m.Send(&bots, &P(2), true));  // sender 0: the owner of the source
    EXPECT_EQ(m.fleets.size(), 5u);
    EXPECT_EQ(m.fleets[0]->owner, 2);
    // Player 1 pulls his waiting ships off the bot's planet: his order, at that planet.
    Freeze(bots);
    Land(1, bots, 2);
    // Drops the sound of the first order, so that the two below are counted alone.
    m.events.clear();
    ASSERT_TRUE(m.Send(&bots, &P(3), false, 1));
    ASSERT_TRUE(m.Send(&bots, &P(2), true, 2));
    const std::vector<MatchEvent> sounds = Events(MatchEventKind::SoundDispatch);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].owner, 1);
    EXPECT_EQ(sounds[0].planet, bots.localId);
    EXPECT_EQ(sounds[1].owner, 2);
    EXPECT_EQ(sounds[1].planet, bots.localId);
    // A refused order makes no sound.
    EXPECT_FALSE(m.Send(&bots, &P(3), false, 1));
    // All of player 1's ships had already left with his first order, so this one is refused and
    // adds no event.
    EXPECT_EQ(CountEvents(MatchEventKind::SoundDispatch), 2);
}

}  // namespace
}  // namespace vex
