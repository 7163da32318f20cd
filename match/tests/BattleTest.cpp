#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

class BattleTest : public MatchFixture {
protected:
    // Planet 1 belongs to `owner` with `garrison` ships; `links` planets of the same owner sit
    // 5 away around it (each one a defense link of planet 1).
    void Defended(int32_t owner, int32_t garrison, int links) {
        std::vector<PlanetSpec> specs = {{.x = 0, .z = 0, .owner = owner, .ships = garrison}};
        for (int i = 0; i < links; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(std::max(links, 1));
            specs.push_back({.x = 5 * std::cos(a), .z = 5 * std::sin(a), .owner = owner, .ships = 1});
        }
        Lay(specs);
    }
    // One arrival resolved on its own, the way a combat step resolves the first attacker.
    void Hit(int32_t owner, int32_t ships, Planet& target) {
        Fleet f;
        f.owner = owner;
        f.ships = ships;
        f.target = &target;
        m.ResolveArrival(f);
    }
};

struct FormulaCase {
    const char* name;
    int32_t garrison;
    float damageCarried;
    int links;
    int32_t defenderCommander;  // -1: keep the default
    int32_t attack;
    // expected
    int32_t ships;
    int32_t owner;
    float damageAfter;
    int32_t attackerKills, defenderKills;
};

TEST_F(BattleTest, BattleFormula) {
    const FormulaCase cases[] = {
        {"even fight, no links", 10, 0, 0, -1, 10, 0, 3, 0, 10, 10},
        {"one more than the garrison", 10, 0, 0, -1, 11, 1, 2, 0, 10, 10},
        {"one ship against a linked garrison", 10, 0, 1, -1, 1, 10, 3, 0.8f, 0, 1},
        {"carried damage completes a kill", 10, 0.2f, 1, -1, 1, 9, 3, 0, 1, 1},
        {"25% needs 13 for 10", 10, 0, 1, -1, 13, 0, 3, 0, 10, 13},
        {"25% falls to 14", 10, 0, 1, -1, 14, 1, 2, 0, 10, 13},
        {"three links: 75%", 10, 0, 3, -1, 10, 5, 3, 0.7142857f, 5, 10},
        {"four links cap at 100%", 10, 0, 4, -1, 10, 5, 3, 0, 5, 10},
        {"five links still 100%", 10, 0, 5, -1, 10, 5, 3, 0, 5, 10},
        {"guardian: three links 90%", 10, 0, 3, 1, 19, 0, 3, 0, 10, 19},
        {"guardian: four links cap at 100%", 10, 0, 4, 1, 10, 5, 3, 0, 5, 10},
        {"empty garrison falls to any fleet", 0, 0, 0, -1, 1, 1, 2, 0, 0, 0},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Defended(3, c.garrison, c.links);
        if (c.defenderCommander >= 0) m.matchCommanders[3] = c.defenderCommander;
        Planet& t = P(1);
        t.defenseDamage = c.damageCarried;
        ASSERT_EQ(m.DefenseLinkCount(t), c.links);
        Hit(2, c.attack, t);
        EXPECT_EQ(t.ships, c.ships);
        EXPECT_EQ(t.owner, c.owner);
        EXPECT_NEAR(t.defenseDamage, c.damageAfter, 1e-5f);
        EXPECT_EQ(m.kills[2], c.attackerKills);
        EXPECT_EQ(m.kills[3], c.defenderKills);
        EXPECT_EQ(m.captures[2], c.owner == 2 ? 1 : 0);
        if (c.owner == 2) {
            EXPECT_TRUE(t.captureActive);
            EXPECT_EQ(t.captureReturnOwner, 3);
            EXPECT_EQ(t.captureElapsed, 0.0f);
            EXPECT_EQ(m.DisplayOwner(t), 3);
        }
    }
}

TEST_F(BattleTest, FourOfFiveOneShipArrivalsKillADefender) {
    Defended(3, 10, 1);
    Planet& t = P(1);
    // Each one-ship arrival deals 0.8 of a ship against the 25% garrison.
    const int expectedShips[] = {10, 9, 8, 7, 6, 6, 5, 4, 3, 2, 2, 1, 0};
    for (int k = 0; k < 13; ++k) {
        Hit(2, 1, t);
        EXPECT_EQ(t.ships, expectedShips[k]) << "after arrival " << k + 1;
        EXPECT_EQ(t.owner, 3) << "the arrival that kills the last defender dies with it";
    }
    EXPECT_EQ(m.kills[2], 10);
    EXPECT_EQ(m.kills[3], 13);
    // Against nobody the next one-ship arrival takes the planet.
    Hit(2, 1, t);
    EXPECT_EQ(t.owner, 2);
    EXPECT_EQ(t.ships, 1);
}

TEST_F(BattleTest, WaitingOneShipFleetsWearAGarrisonDownAndTheRestTakeIt) {
    Defended(3, 10, 1);
    Planet& t = P(1);
    for (int i = 0; i < 15; ++i) Land(2, t, 1);
    ASSERT_EQ(t.attackers.size(), 15u);
    Run(3.45f);
    // Four combat steps: twelve arrivals resolved, 9 defenders dead.
    EXPECT_EQ(t.ships, 1);
    EXPECT_EQ(t.attackers.size(), 3u);
    EXPECT_EQ(t.owner, 3);
    Run(0.1f);
    // The 13th dies with the last defender; the two still waiting merge and take the planet.
    EXPECT_EQ(t.owner, 2);
    EXPECT_EQ(t.ships, 2);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_TRUE(t.captureActive);
    EXPECT_EQ(t.captureReturnOwner, 3);
    EXPECT_EQ(m.kills[2], 10);
    EXPECT_EQ(m.kills[3], 13);
    EXPECT_EQ(m.captures[2], 1);
}

TEST_F(BattleTest, EmptiedGarrisonFallsToTheFirstWaitingOwnerWithAllHisShips) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 10}, {.x = 4, .z = 0, .owner = 1, .ships = 1}});
    Planet& t = P(1);
    // The link to planet 2 is not of the defender's side: no bonus.
    ASSERT_EQ(m.DefenseBonus(t), 0);
    Land(2, t, 10);
    Land(2, t, 4);
    Land(4, t, 3);
    Land(2, t, 2);
    ASSERT_EQ(t.attackers.size(), 4u);
    Run(0.75f);
    // Step one: 10 against 10 empties the planet; player 2's waiting 4 + 2 take it; player 4's
    // 3 ships then fight the 6 new defenders.
    EXPECT_EQ(t.owner, 2);
    EXPECT_EQ(t.ships, 3);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_EQ(t.captureReturnOwner, 3);
    EXPECT_EQ(m.captures[2], 1);
    EXPECT_EQ(m.kills[2], 10 + 3);
    EXPECT_EQ(m.kills[4], 3);
    EXPECT_EQ(m.kills[3], 10);
}

TEST_F(BattleTest, ArrivalAtAnEmptyPlanetTakesItAtOnce) {
    Lay({{.x = 0, .z = 0, .owner = 0, .ships = 0}});
    Planet& t = P(1);
    Land(2, t, 5);
    EXPECT_EQ(t.owner, 2);
    EXPECT_EQ(t.ships, 5);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_TRUE(t.captureActive);
    EXPECT_EQ(t.captureReturnOwner, 0);
    EXPECT_EQ(m.kills[0], 0);
}

TEST_F(BattleTest, FleetsArrivingInOneFrameLandFromTheEndOfTheList) {
    Lay({{.x = 0, .z = 0, .owner = 0, .ships = 0}, {.x = 30, .z = 0, .owner = 2}, {.x = -30, .z = 0, .owner = 3}});
    Planet& t = P(1);
    Fly(2, P(2), t, {0.5f, 0, 0}, 4);
    Fly(3, P(3), t, {-0.5f, 0, 0}, 2);
    Step(0.01f);
    // The later fleet in the list lands first and takes the empty planet; the other waits.
    EXPECT_EQ(t.owner, 3);
    EXPECT_EQ(t.ships, 2);
    ASSERT_EQ(t.attackers.size(), 1u);
    EXPECT_EQ(t.attackers[0]->owner, 2);
    EXPECT_TRUE(m.fleets.empty());
}

TEST_F(BattleTest, ShieldedPlanetDestroysArrivalsAndCreditsItsOwner) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 5}, {.x = 30, .z = 0, .owner = 0, .ships = 0}});
    Planet& t = P(1);
    Planet& empty = P(2);
    t.shieldUntil = m.time + 5;
    empty.shieldUntil = m.time + 5;
    Land(2, t, 7);
    Land(2, empty, 4);
    // A shielded empty planet is not taken by waiting ships either.
    EXPECT_EQ(empty.owner, 0);
    EXPECT_EQ(empty.attackers.size(), 1u);
    Run(0.75f);
    EXPECT_EQ(t.ships, 5);
    EXPECT_EQ(t.owner, 3);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_EQ(m.kills[3], 7);
    EXPECT_EQ(m.kills[2], 0);
    EXPECT_EQ(empty.owner, 0);
    EXPECT_TRUE(empty.attackers.empty());
    EXPECT_EQ(m.kills[0], 0);
}

TEST_F(BattleTest, FriendlyArrivalJoinsTheGarrison) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 5}});
    Land(2, P(1), 3);
    EXPECT_EQ(P(1).ships, 8);
    EXPECT_TRUE(P(1).attackers.empty());
    EXPECT_TRUE(m.fleets.empty());
}

TEST_F(BattleTest, AFleetPlacedAtAPlanetArrivesAtOnceWithoutAStep) {
    // A lesson's placed fighters: no flight, the arrival rule runs in the call itself.
    struct Case {
        const char* name;
        int32_t owner, garrison;  // the planet's
        int32_t placedBy, ships;
        // expected
        int32_t ownerAfter, shipsAfter, attackers;
        bool capture;
    };
    const Case cases[] = {
        {"hostile garrison: they wait among the attackers", 2, 100, 1, 1, 2, 100, 1, false},
        {"own garrison: they join it", 1, 35, 1, 1, 1, 36, 0, false},
        {"empty planet: taken at once", 1, 0, 2, 3, 2, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({{.x = 0, .z = 0, .owner = c.owner, .ships = c.garrison}});
        Planet& t = P(1);
        const size_t eventsBefore = m.events.size();
        m.PlaceArrivingFleet(c.placedBy, t, c.ships);
        EXPECT_EQ(t.owner, c.ownerAfter);
        EXPECT_EQ(t.ships, c.shipsAfter);
        EXPECT_EQ(static_cast<int32_t>(t.attackers.size()), c.attackers);
        EXPECT_EQ(Ships(t.attackers, c.placedBy), c.attackers > 0 ? c.ships : 0);
        EXPECT_EQ(t.captureActive, c.capture);
        EXPECT_TRUE(m.fleets.empty()) << "nothing is left in flight";
        ASSERT_GT(m.events.size(), eventsBefore);
        EXPECT_EQ(m.events[eventsBefore].kind, MatchEventKind::FleetLanded);
    }
}

TEST_F(BattleTest, AttackersOfTheNewOwnerMergeIntoTheGarrison) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 10}});
    Planet& t = P(1);
    Land(3, t, 12);
    Land(3, t, 4);
    Run(0.75f);
    // The first fleet takes the planet with 2 left; the second, now friendly, joins them.
    EXPECT_EQ(t.owner, 3);
    EXPECT_EQ(t.ships, 6);
    EXPECT_TRUE(t.attackers.empty());
}

TEST_F(BattleTest, CombatStepEveryPointSevenSecondsResolvesUpToThree) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 100}, {.x = 6, .z = 0, .owner = 1, .ships = 1}});
    Planet& t = P(1);
    for (int i = 0; i < 5; ++i) Land(2, t, 1);
    m.events.clear();
    Run(0.68f);
    EXPECT_EQ(t.attackers.size(), 5u);
    EXPECT_EQ(t.ships, 100);
    Run(0.04f);
    EXPECT_EQ(t.attackers.size(), 2u);
    EXPECT_EQ(t.ships, 97);
    // One battle sound and one exchange per step.
    EXPECT_EQ(CountEvents(MatchEventKind::BattleFire), 1);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundBattle), 1);
    Run(0.66f);
    EXPECT_EQ(t.attackers.size(), 2u);
    Run(0.04f);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_EQ(t.ships, 95);
    EXPECT_EQ(t.battleClock, 0.0f);
}

// Battles are told to everyone: a host shows them to whoever sees the planet, so a battle far
// from player 1 still fires its tracers and its sound, naming both sides.
TEST_F(BattleTest, EveryCombatRoundAtADefendedPlanetIsToldToEveryone) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 10}, {.x = 6, .z = 0, .owner = 3, .ships = 1}});
    Planet& t = P(1);
    ASSERT_FALSE(m.VisibleTo(t, 1)) << "player 1's anchor lies far away";
    for (int i = 0; i < 4; ++i) Land(2, t, 1);
    m.events.clear();
    Run(0.75f);
    ASSERT_EQ(t.attackers.size(), 1u);
    for (MatchEventKind kind : {MatchEventKind::BattleFire, MatchEventKind::SoundBattle}) {
        const std::vector<MatchEvent> fired = Events(kind);
        ASSERT_EQ(fired.size(), 1u) << "one per combat round, not one per attacker";
        EXPECT_EQ(fired[0].planet, t.localId);
        EXPECT_EQ(fired[0].owner, 2) << "the attacker";
        EXPECT_EQ(fired[0].other, 3) << "the defender";
    }
    // A round against an emptied garrison fires nothing: the arrival simply lands.
    t.ships = 0;
    m.events.clear();
    Run(0.75f);
    EXPECT_EQ(t.owner, 2);
    EXPECT_EQ(CountEvents(MatchEventKind::BattleFire), 0);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundBattle), 0);
}

TEST_F(BattleTest, CombatStepStopsWhenTheAttackersRunOut) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 10}});
    Planet& t = P(1);
    Land(2, t, 1);
    m.CombatStep(t);
    EXPECT_TRUE(t.attackers.empty());
    EXPECT_EQ(t.ships, 9);
    m.CombatStep(t);  // nothing left: nothing happens
    EXPECT_EQ(t.ships, 9);
}

TEST_F(BattleTest, ProductionCarriesFractionsAndSlowsUnderSiege) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 10, .rate = 2.0f},
         {.x = 30, .z = 0, .owner = 2, .ships = 50, .rate = 2.0f},
         {.x = 0, .z = 30, .owner = 0, .ships = 5, .rate = 2.0f}});
    Planet& calm = P(1);
    Planet& sieged = P(2);
    Planet& neutral = P(3);
    Freeze(sieged);
    Land(3, sieged, 1);
    const int32_t produced = m.produced[2];
    const int32_t calmStart = calm.ships, siegedStart = sieged.ships;
    Run(0.25f, 0.25f);
    EXPECT_EQ(calm.ships, calmStart);
    Run(0.25f, 0.25f);
    EXPECT_EQ(calm.ships, calmStart + 1);
    Run(0.5f, 0.25f);
    EXPECT_EQ(calm.ships, calmStart + 2);
    // A quarter of the rate while attackers are there: half a ship per second.
    EXPECT_EQ(sieged.ships, siegedStart);
    EXPECT_NEAR(sieged.reserve, 0.5f, 1e-3f);
    Run(1.0f, 0.25f);
    EXPECT_EQ(sieged.ships, siegedStart + 1);
    EXPECT_EQ(calm.ships, calmStart + 4);
    EXPECT_EQ(m.produced[2] - produced, 5);
    EXPECT_EQ(neutral.ships, 5);
    EXPECT_EQ(m.produced[0], 0);
}

TEST_F(BattleTest, NoProductionDuringACaptureHold) {
    Lay({{.x = 0, .z = 0, .owner = 0, .ships = 0, .rate = 2.0f}});
    Planet& t = P(1);
    Land(2, t, 3);
    ASSERT_TRUE(t.captureActive);
    Run(4.5f, 0.25f);
    EXPECT_EQ(t.ships, 3);
    EXPECT_EQ(m.produced[2], 0);
    Run(1.0f, 0.25f);
    EXPECT_FALSE(t.captureActive);
    EXPECT_GT(t.ships, 3);
}

TEST_F(BattleTest, CooldownRunsDownToZero) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 1}});
    P(1).cooldown = 1.0f;
    Run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(P(1).cooldown, 0.5f);
    Run(1.0f, 0.25f);
    EXPECT_EQ(P(1).cooldown, 0.0f);
}

TEST_F(BattleTest, FleetsFlyAtTheirCommandersSpeedAfterTheirDelay) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 0}, {.x = 40, .z = 0, .owner = 0, .ships = 50}, {.x = 0, .z = 40, .owner = 2}});
    // Player 1's commander is the admiral by default (0): 10% faster; player 2's is 1.
    ASSERT_EQ(m.CommanderFor(1), 0);
    ASSERT_EQ(m.CommanderFor(2), 1);
    Fleet* admiral = Fly(1, P(1), P(2), {0, 0, 0}, 1);
    Fleet* other = Fly(2, P(3), P(2), {0, 0, 2}, 1);
    Fleet* late = Fly(2, P(3), P(2), {0, 0, 4}, 1, 0.5f);
    Run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(admiral->pos.x, 2.75f);
    EXPECT_NEAR(Distance(other->pos, {0, 0, 2}), 2.5f, 1e-4f);
    // The delay runs out in the second frame, which already flies: three frames of 0.625.
    EXPECT_NEAR(Distance(late->pos, {0, 0, 4}), 1.875f, 1e-4f);
}

TEST_F(BattleTest, FleetArrivesWithinFiftyFivePercentOfTheTargetSize) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 0}, {.x = 10, .z = 0, .owner = 2, .ships = 0, .size = 2.0f}});
    m.matchCommanders[2] = 1;  // 2.5 per second
    Fly(2, P(1), P(2), {8.8f, 0, 0}, 3);
    Step(0.02f);  // 1.15 from the centre: still flying
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(P(2).ships, 0);
    Step(0.02f);
    Step(0.02f);  // 1.05: inside 0.55 · 2
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(P(2).ships, 3);
}

TEST_F(BattleTest, EmptyFleetsInFlightAreRemovedOnTheNextFrame) {
    Lay({{.x = 0, .z = 0, .owner = 2}, {.x = 20, .z = 0, .owner = 3, .ships = 5}});
    Fly(2, P(1), P(2), {1, 0, 0}, 0);
    const size_t live = m.LiveFleets();
    Step(0.01f);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(m.LiveFleets(), live - 1);
    EXPECT_EQ(P(2).ships, 5);
}

}  // namespace
}  // namespace vex
