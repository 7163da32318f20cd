/*
 * Exercises the four planet skills (scan, shield, EMP and cannon) through the calls on Match. A
 * successful call spends the source planet's cooldown, writes end times on planets or queues
 * shells, and raises events, and the tests read all of these back. Scan, shield and EMP take
 * effect within the call, while cannon shells land only as later steps run, so the cannon tests
 * must advance the clock before they look at the ships. Tests that need ships waiting at a planet
 * freeze it and land them there first. A refused call has to leave cooldowns and targets as they
 * were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

// Player 1 holds a mother (1), a shield planet (2), an EMP planet (3) and a cannon planet (4)
// close together; player 2 has a planet 3.5 from the cannon (5) and a mother far out of
// sight (6).
class SkillsTest : public MatchFixture {
protected:
    void SetUp() override { Skills(); }
    // A test may call this again to start over with another garrison on planet 5, the cannon's
    // target. The default of 9 makes a salvo of 2, 1 and 1, so each shell visibly removes ships.
    void Skills(int32_t enemyShips = 9) {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 4, .z = 0, .owner = 1, .ships = 10, .kind = "shield"},
             {.x = 0, .z = 4, .owner = 1, .ships = 10, .kind = "emp"},
             {.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"},
             {.x = -4, .z = -3.5f, .owner = 2, .ships = enemyShips},
             {.x = 30, .z = 0, .owner = 2, .ships = 50, .size = 2.8f, .mother = true}});
    }
    // These names fit the layout made by Skills. A test that lays out its own planets has to use
    // P(id) instead, because the ids then belong to other planets.
    Planet& Mother() { return P(1); }
    Planet& Shield() { return P(2); }
    Planet& Emp() { return P(3); }
    Planet& Cannon() { return P(4); }
    Planet& Enemy() { return P(5); }
    Planet& FarMother() { return P(6); }
};

// ---- Scan ----

TEST_F(SkillsTest, ScanShowsPlanetsInTheCircleForFiveSeconds) {
    // Steps of a quarter second add up exactly in floating point, which is what allows the end
    // times below to be compared with == instead of a tolerance.
    Run(0.5f, 0.25f);
    const double start = m.time;
    ASSERT_FALSE(m.VisibleTo(FarMother(), 1));
    m.events.clear();
    // The far mother at x = 30 is 2 from the circle's centre, well inside its radius of 6; the
    // enemy planet at x = -4 is 32 away.
    EXPECT_TRUE(m.UseScan(&Mother(), {28, 0, 0}));
    EXPECT_EQ(FarMother().scannedUntil[1], start + 5);
    EXPECT_EQ(Enemy().scannedUntil[1], 0.0) << "outside the circle";
    EXPECT_TRUE(m.VisibleTo(FarMother(), 1));
    EXPECT_TRUE(Sees(1, FarMother()));
    // No step has run since the scan, so the cooldown still shows its full 20 seconds.
    EXPECT_FLOAT_EQ(Mother().cooldown, 20.0f);
    const std::vector<MatchEvent> scans = Events(MatchEventKind::ScanEffect);
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].owner, 1);
    EXPECT_EQ(scans[0].planet, Mother().localId);
    EXPECT_EQ(scans[0].pos, (Vec3{28, 0, 0}));
    EXPECT_EQ(scans[0].radius, 6.0f);
    ASSERT_EQ(m.scanCircles.size(), 1u);
    EXPECT_EQ(m.scanCircles[0].until, start + 5);
    // Orders may now go there.
    EXPECT_TRUE(m.Send(&Mother(), &FarMother(), true));
    // 4.75 seconds after the scan the planet is still seen. The next quarter brings the clock
    // exactly to the end time, and that moment already counts as over.
    Run(4.75f, 0.25f);
    EXPECT_TRUE(m.VisibleTo(FarMother(), 1));
    Run(0.25f, 0.25f);  // game time has reached scannedUntil
    EXPECT_EQ(m.time, start + 5);
    EXPECT_FALSE(m.VisibleTo(FarMother(), 1));
    EXPECT_FALSE(Sees(1, FarMother()));
    EXPECT_TRUE(m.scanCircles.empty());
}

TEST_F(SkillsTest, ScoutScansForEightSeconds) {
    m.matchCommanders[1] = 3;
    EXPECT_TRUE(m.UseScan(&Mother(), {28, 0, 0}));
    EXPECT_EQ(FarMother().scannedUntil[1], m.time + 8);
    m.matchCommanders[1] = 2;
    // Without this the second scan would be refused as still cooling down.
    Mother().cooldown = 0;
    m.UseScan(&Mother(), {28, 0, 0});
    // A new scan writes its own end over the old one, even an earlier one: with the clock standing
    // still, time + 8 becomes time + 5. EMP blocks behave differently and keep the later end.
    EXPECT_EQ(FarMother().scannedUntil[1], m.time + 5);
    EXPECT_FLOAT_EQ(Mother().cooldown, 18.0f) << "the engineer's cooldown";
}

TEST_F(SkillsTest, ScanFromAnythingButAReadyMotherDoesNothing) {
    EXPECT_EQ(m.UseScan(&Shield(), {28, 0, 0}).refusal, Refusal::NoSkill);
    EXPECT_EQ(m.UseScan(&Cannon(), {28, 0, 0}).refusal, Refusal::NoSkill);
    EXPECT_EQ(m.UseScan(nullptr, {28, 0, 0}).refusal, Refusal::NoPlanet);
    Mother().cooldown = 0.5f;
    EXPECT_EQ(m.UseScan(&Mother(), {28, 0, 0}).refusal, Refusal::Cooling);
    gate.allowSkills = false;
    // With the mother ready again, the closed gate is the one reason left for a refusal.
    Mother().cooldown = 0;
    EXPECT_EQ(m.UseScan(&Mother(), {28, 0, 0}).refusal, Refusal::Lesson);
    EXPECT_EQ(FarMother().scannedUntil[1], 0.0);
    EXPECT_EQ(Shield().cooldown, 0.0f);
    EXPECT_EQ(Mother().cooldown, 0.0f);
    EXPECT_EQ(CountEvents(MatchEventKind::ScanEffect), 0);
    EXPECT_TRUE(m.scanCircles.empty());
}

// A bot's scan is his: his sight, and an effect the host shows to him alone.
TEST_F(SkillsTest, ABotsScanIsHis) {
    EXPECT_TRUE(m.UseScan(&FarMother(), {0, 0, 0}));
    // The end time is kept per viewer: the index is the player who scanned, here 2, and the
    // planet's owner gains nothing from it.
    EXPECT_EQ(Mother().scannedUntil[2], m.time + 5);
    EXPECT_EQ(Mother().scannedUntil[1], 0.0);
    const std::vector<MatchEvent> scans = Events(MatchEventKind::ScanEffect);
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].owner, 2);
    EXPECT_EQ(scans[0].planet, FarMother().localId);
}

// ---- Shield ----

TEST_F(SkillsTest, ShieldCoversOwnPlanetsInTheCircle) {
    const SkillResult r = m.UseShieldArea(&Shield(), {0, 0, 0});
    EXPECT_TRUE(r);
    EXPECT_EQ(r.planets, 4);
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(P(id).shieldUntil, m.time + 5) << id;
    // The enemy planet lies about 5.3 from the centre, inside the circle, so it is left out for
    // its owner and not for its distance. The team test below gets it covered with the same
    // centre.
    EXPECT_EQ(Enemy().shieldUntil, 0.0);
    EXPECT_EQ(FarMother().shieldUntil, 0.0);
    EXPECT_FLOAT_EQ(Shield().cooldown, 20.0f);
    EXPECT_EQ(CountEvents(MatchEventKind::ShieldRaised), 4);
}

TEST_F(SkillsTest, ShieldOnEmptySpaceKeepsTheSkillReady) {
    const SkillResult empty = m.UseShieldArea(&Shield(), {15, 0, 15});
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.refusal, Refusal::NoOwnPlanets);
    EXPECT_EQ(empty.planets, 0);
    // A shield that would cover nothing is refused before the cooldown is spent, so the player can
    // aim again at once.
    EXPECT_EQ(Shield().cooldown, 0.0f);
    // Only enemy planets in the circle count as empty space too.
    EXPECT_EQ(m.UseShieldArea(&Shield(), {30, 0, 0}).refusal, Refusal::NoOwnPlanets);
    EXPECT_EQ(FarMother().shieldUntil, 0.0);
    EXPECT_EQ(CountEvents(MatchEventKind::ShieldRaised), 0);
}

TEST_F(SkillsTest, ShieldRefusalsBeforeTheAreaIsLookedAt) {
    // Each call here aims at an area full of player 1's planets, so the refusal can come only from
    // the source planet: wrong kind, missing, or cooling down.
    EXPECT_EQ(m.UseShieldArea(&Mother(), {0, 0, 0}).refusal, Refusal::NoSkill);
    EXPECT_EQ(m.UseShieldArea(nullptr, {0, 0, 0}).refusal, Refusal::NoPlanet);
    Shield().cooldown = 3;
    EXPECT_EQ(m.UseShieldArea(&Shield(), {0, 0, 0}).refusal, Refusal::Cooling);
    EXPECT_EQ(Mother().shieldUntil, 0.0);
}

TEST_F(SkillsTest, ShieldCoversTeamMatesPlanets) {
    // The pairs put players 1 and 2 in the same team, and the flag below turns alliances on.
    // Player 2's near planet then joins the four own ones, which makes 5.
    m.teams = {{1, 1}, {2, 1}};
    m.teamAlliances = true;
    const SkillResult r = m.UseShieldArea(&Shield(), {0, 0, 0});
    EXPECT_TRUE(r);
    EXPECT_EQ(r.planets, 5);
    EXPECT_EQ(Enemy().shieldUntil, m.time + 5);
}

// ---- EMP ----

TEST_F(SkillsTest, EmpBlocksEveryoneButTheUserAndHisAllies) {
    // Player 3 is an ally who holds no planet in this scene; he still has to stay unblocked on
    // every planet the pulse reaches.
    m.teams = {{1, 1}, {3, 1}, {2, 2}};
    m.teamAlliances = true;
    EXPECT_TRUE(m.UseEmp(&Emp(), {0, 0, 0}));
    // The block is stored on each planet for each player. All five near planets get one, player
    // 1's own included, so that an enemy who takes one of them finds it blocked too.
    for (int id : {1, 2, 3, 4, 5}) {
        const Planet& p = P(id);
        EXPECT_EQ(p.empBlockedUntil[1], 0.0) << id;
        EXPECT_EQ(p.empBlockedUntil[3], 0.0) << id;
        EXPECT_EQ(p.empBlockedUntil[2], m.time + 10) << id;
        // Players 4 to 8 are not in this scene but are blocked like any other outsider, while slot
        // 0, which is no player, stays untouched.
        for (int q = 4; q <= 8; ++q) EXPECT_EQ(p.empBlockedUntil[q], m.time + 10);
        EXPECT_EQ(p.empBlockedUntil[0], 0.0);
    }
    EXPECT_EQ(FarMother().empBlockedUntil[2], 0.0);
    EXPECT_FLOAT_EQ(Emp().cooldown, 20.0f);
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 1);
}

TEST_F(SkillsTest, TheLaterOfTwoEmpBlocksWins) {
    // One block outlasts the pulse's 10 seconds and one is shorter: 30 must stay at 30, and 2 must
    // grow to 10.
    Enemy().empBlockedUntil[2] = m.time + 30;
    Mother().empBlockedUntil[2] = m.time + 2;
    m.UseEmp(&Emp(), {0, 0, 0});
    EXPECT_EQ(Enemy().empBlockedUntil[2], m.time + 30);
    EXPECT_EQ(Mother().empBlockedUntil[2], m.time + 10);
}

TEST_F(SkillsTest, EmpDestroysEnemyFleetsInFlightOnly) {
    // Frozen planets do not fight, so the ships landed here are still waiting when the pulse goes
    // off, and any loss among them would be the pulse's doing.
    Freeze(Enemy());
    Land(1, Enemy(), 2);   // player 1 waiting at the enemy planet
    Land(2, Mother(), 3);  // player 2 waiting at player 1's mother
    Freeze(Mother());
    Fleet* near = Fly(2, FarMother(), Mother(), {1, 0, 2}, 4, 5);
    Fleet* edge = Fly(2, FarMother(), Mother(), {6, 0, 0}, 1, 5);  // exactly 6 away
    Fly(2, FarMother(), Mother(), {6.01f, 0, 0}, 1, 5);            // just outside
    Fly(1, Mother(), Enemy(), {0, 0, 1}, 5, 5);                    // his own
    (void)near;
    (void)edge;
    const int32_t kills = m.kills[1];
    // The result counts fleets and the kill tally counts ships: the fleets of 4 and 1 make 2
    // destroyed but 5 kills. The radius of 6 is inclusive, so the one at exactly 6 burns.
    EXPECT_EQ(m.UseEmp(&Emp(), {0, 0, 0}).destroyed, 2);
    EXPECT_EQ(m.kills[1] - kills, 5);
    ASSERT_EQ(m.fleets.size(), 2u);
    EXPECT_EQ(m.fleets[0]->pos.x, 6.01f);
    EXPECT_EQ(m.fleets[1]->owner, 1);
    EXPECT_EQ(Ships(Mother().attackers, 2), 3) << "ships waiting at planets are out of the pulse's reach";
    EXPECT_EQ(Ships(Enemy().attackers, 1), 2);
}

TEST_F(SkillsTest, EmpDestroysFleetsFightingInSpace) {
    Fleet* mine = Fly(1, Mother(), FarMother(), {10, 0, 0}, 10);
    Fly(2, FarMother(), Mother(), {11, 0, 0}, 10);
    // The two hostile fleets are 1 apart, and a single short step is enough to lock them in a
    // skirmish.
    Step(0.0625f);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    m.UseEmp(&Emp(), {10.5f, 0, 0});
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(m.fleets[0], mine);
    EXPECT_EQ(m.kills[1], 10);
    // The pulse removes the enemy fleet but the skirmish record is looked at again after another
    // step. By then it must be gone and the survivor free to fly on, not left tied to a fleet that
    // no longer exists.
    Step(0.0625f);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_FALSE(mine->intercepting);
}

// Whoever has a planet within 16 of the pulse watches it go off: the result and the effect
// name them, and the host tells the player what he watched.
TEST_F(SkillsTest, EmpWitnessesAreThePlayersWithAPlanetWithinSixteen) {
    struct Case {
        const char* name;
        Vec3 center;
        bool playerWatches;
    };
    const Case cases[] = {
        {"15 from player 1's planet", {15, 0, 0}, true},
        {"exactly 16 from it", {0, 0, 16}, true},
        {"16.01 from it", {0, 0, -16.01f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Laying the scene again for each row gives a ready EMP planet and an event list in which
        // exactly one pulse is expected.
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 5}, {.x = 20, .z = 0, .owner = 2, .ships = 5, .kind = "emp"}});
        const SkillResult r = m.UseEmp(&P(2), c.center);
        ASSERT_TRUE(r);
        // Bit p of the mask stands for player p. Player 1's single planet sits at the origin, so
        // the centre's distance from there decides his bit, with 16 itself still counting.
        EXPECT_EQ((r.witnesses >> 1) & 1, c.playerWatches ? 1 : 0);
        // The user gets no bit for being the user. With the centre at (15, 0, 0) his planet at x =
        // 20 is 5 away and he watches; with (0, 0, 16) it is about 25.6 away and he does not.
        EXPECT_EQ((r.witnesses >> 2) & 1, Distance(P(2).pos, c.center) <= 16.0f ? 1 : 0) << "the user's own planet";
        const std::vector<MatchEvent> pulses = Events(MatchEventKind::EmpEffect);
        ASSERT_EQ(pulses.size(), 1u) << "the pulse is told whoever watches it";
        EXPECT_EQ(pulses[0].value, r.witnesses);
    }
}

// An EMP far from player 1 is still an event: the pulse with its witnesses, and a spark for
// every fleet it burns (the host picks what its viewer sees).
TEST_F(SkillsTest, AnEmpFarFromThePlayerIsStillToldToEveryone) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 5},
         {.x = 60, .z = 0, .owner = 2, .ships = 5, .kind = "emp"},
         {.x = 70, .z = 0, .owner = 3, .ships = 5},
         {.x = 90, .z = 0, .owner = 4, .ships = 5}});
    Fleet* third = Fly(3, P(3), P(2), {62, 0, 0}, 3, 100);
    Fleet* first = Fly(1, P(1), P(2), {60, 0, 2}, 2, 100);
    Fly(4, P(4), P(2), {68, 0, 0}, 1, 100);  // 7 out: spared
    // The positions are copied now because the pulse takes both fleets out of the match, and the
    // pointers must not be read after that.
    const Vec3 thirdAt = third->pos, firstAt = first->pos;
    m.events.clear();
    const SkillResult r = m.UseEmp(&P(2), {61, 0, 0});
    ASSERT_TRUE(r);
    EXPECT_EQ(r.destroyed, 2);
    // Planet 2 is 1 from the centre and planet 3 is 9 away, both within 16; planets 4 and 1 are 29
    // and 61 away.
    EXPECT_EQ(r.witnesses, (1u << 2) | (1u << 3)) << "players 2 and 3 have planets near; 1 and 4 do not";
    const std::vector<MatchEvent> pulses = Events(MatchEventKind::EmpEffect);
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].owner, 2);
    EXPECT_EQ(pulses[0].planet, P(2).localId);
    EXPECT_EQ(pulses[0].value, r.witnesses);
    EXPECT_EQ(pulses[0].pos, (Vec3{61, 0, 0}));
    EXPECT_EQ(pulses[0].radius, 6.0f);
    // Sparks where the burnt fleets were (the list is walked from its end).
    const std::vector<MatchEvent> sparks = Events(MatchEventKind::EmpSpark);
    ASSERT_EQ(sparks.size(), 2u);
    // Player 1's fleet was added after player 3's, so walking from the end reaches it first.
    EXPECT_EQ(sparks[0].owner, 1);
    EXPECT_EQ(sparks[0].pos, firstAt);
    EXPECT_EQ(sparks[1].owner, 3);
    EXPECT_EQ(sparks[1].pos, thirdAt);
    for (const MatchEvent& e : sparks) EXPECT_EQ(e.other, 2) << "the EMP's owner";
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(m.fleets[0]->owner, 4);
}

TEST_F(SkillsTest, EveryBurntFleetSparks) {
    // The fleets stand in a row from 1.00 to 1.69, all well inside the circle. Removing this many
    // while the list is being walked must not skip one, and no cap may cut the sparks short.
    for (int i = 0; i < 70; ++i) Fly(2, FarMother(), Mother(), {1 + 0.01f * i, 0, 1}, 1, 5);
    m.events.clear();
    EXPECT_EQ(m.UseEmp(&Emp(), {1, 0, 1}).destroyed, 70);
    EXPECT_EQ(CountEvents(MatchEventKind::EmpSpark), 70);
    EXPECT_EQ(m.kills[1], 70);
}

TEST_F(SkillsTest, EmpRefusalsDoNothing) {
    // This fleet sits at the very centre of the pulse, so it would burn if a refused call did
    // anything.
    Fly(2, FarMother(), Mother(), {1, 0, 1}, 4, 5);
    EXPECT_EQ(m.UseEmp(&Shield(), {1, 0, 1}).refusal, Refusal::NoSkill);
    Emp().cooldown = 1;
    EXPECT_EQ(m.UseEmp(&Emp(), {1, 0, 1}).refusal, Refusal::Cooling);
    EXPECT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 0);
    EXPECT_EQ(Mother().empBlockedUntil[2], 0.0);
}

// ---- Cannon ----

TEST_F(SkillsTest, CannonSplitsHalfTheGarrisonOverThreeShells) {
    // Damage is half the garrison, rounded down, split over three shells with the remainder going
    // to the earlier ones. For 9 that is 4, so 4 / 3 gives 1 each and the first shell takes the 1
    // left over: 2, 1, 1.
    struct Case {
        int32_t garrison;
        std::vector<int32_t> afterEachShell;
    };
    const Case cases[] = {
        {9, {7, 6, 5}},    // damage 4: 2, 1, 1
        {1, {1, 1, 1}},    // damage 0
        {12, {10, 8, 6}},  // damage 6: 2, 2, 2
        {10, {8, 6, 5}},   // damage 5: 2, 2, 1
        {7, {6, 5, 4}},    // damage 3: 1, 1, 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.garrison);
        Skills(c.garrison);
        const SkillResult r = m.UseCannon(&Cannon(), &Enemy());
        ASSERT_TRUE(r);
        EXPECT_FALSE(r.defensive);
        EXPECT_FLOAT_EQ(Cannon().cooldown, 20.0f) << "the cooldown is spent even for no damage";
        // The shells land 0.5, 0.72 and 0.94 s after firing. The runs stop at 0.55, 0.77 and 0.99,
        // each just past one landing and short of the next.
        Run(0.55f);
        EXPECT_EQ(Enemy().ships, c.afterEachShell[0]);
        Run(0.22f);
        EXPECT_EQ(Enemy().ships, c.afterEachShell[1]);
        Run(0.22f);
        EXPECT_EQ(Enemy().ships, c.afterEachShell[2]);
        EXPECT_EQ(m.kills[1], c.garrison - c.afterEachShell[2]);
        EXPECT_TRUE(m.cannonShots.empty());
    }
}

TEST_F(SkillsTest, CannonShellsLandAfterTheirFlight) {
    // 3.5 away at 7 per second: the shells land 0.5, 0.72 and 0.94 s after firing.
    ASSERT_NEAR(Distance(Cannon().pos, Enemy().pos), 3.5f, 1e-6f);
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
    const double fired = m.time;
    std::vector<double> hits;
    int32_t ships = Enemy().ships;
    // A hit is noticed by the garrison dropping, which works because the 9 ships here lose 2, 1
    // and 1; a shell without damage would go unseen. The 1.2 s covered leaves room after the last
    // landing.
    for (int i = 0; i < 120; ++i) {
        Step(0.01f);
        if (Enemy().ships != ships) {
            hits.push_back(m.time - fired);
            ships = Enemy().ships;
        }
    }
    ASSERT_EQ(hits.size(), 3u);
    // A landing shows up at the end of the step it falls in, up to 0.01 s late; the extra 0.0001
    // absorbs rounding.
    EXPECT_NEAR(hits[0], 0.50, 0.0101);
    EXPECT_NEAR(hits[1], 0.72, 0.0101);
    EXPECT_NEAR(hits[2], 0.94, 0.0101);
    EXPECT_EQ(CountEvents(MatchEventKind::CannonImpact), 3);
}

TEST_F(SkillsTest, AShieldRaisedAfterFiringBlocksTheLaterShells) {
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
    Run(0.55f);
    ASSERT_EQ(Enemy().ships, 7);
    // Protection is decided when a shell lands, not when it is fired. The first shell has already
    // taken 2 of the 9; the other two arrive under the shield and take nothing.
    Enemy().shieldUntil = m.time + 5;
    Run(0.6f);
    EXPECT_EQ(Enemy().ships, 7);
    EXPECT_EQ(m.kills[1], 2);
}

TEST_F(SkillsTest, DefensiveSalvoOnlyHitsHostileAttackers) {
    Freeze(Mother());
    // Three fleets of one ship each, so that a hit shows as a shorter list as well as a smaller
    // total.
    for (int i = 0; i < 3; ++i) Land(2, Mother(), 1);
    ASSERT_EQ(m.HostileOrbitShips(Mother(), 1), 3);
    EXPECT_EQ(m.HostileOrbitShips(Mother(), 2), 0);
    // The mother is 4 from the cannon: in range, own, with hostile ships on its orbit.
    const SkillResult r = m.UseCannon(&Cannon(), &Mother());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.defensive);
    Run(1.2f);
    // max(1, 3 / 2) = 1: shell 0 removes one ship, the others none.
    EXPECT_EQ(Mother().attackers.size(), 2u);
    EXPECT_EQ(Ships(Mother().attackers), 2);
    EXPECT_EQ(Mother().ships, 50);
    EXPECT_EQ(m.kills[1], 1);
}

TEST_F(SkillsTest, DefensiveSalvoHitsAtLeastOneShip) {
    Freeze(Mother());
    Land(2, Mother(), 1);
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Mother()));
    Run(1.2f);
    // Half of 1 rounds down to 0 and is raised to 1. An attack on an enemy garrison has no such
    // minimum: a single ship there survives the salvo.
    EXPECT_TRUE(Mother().attackers.empty()) << "max(1, 1 / 2): one ship";
    EXPECT_EQ(m.kills[1], 1);
}

TEST_F(SkillsTest, DefensiveSalvoSparesAlliedFleetsOnTheOrbit) {
    m.teams = {{1, 1}, {3, 1}, {2, 2}};
    m.teamAlliances = true;
    Freeze(Mother());
    Land(3, Mother(), 2);  // a team mate's fleet waiting there
    Land(2, Mother(), 3);
    // The ally's 2 ships are not counted, so the damage is 3 / 2 = 1. Counting all 5 would have
    // made it 2 and taken one ship more from player 2.
    ASSERT_EQ(m.HostileOrbitShips(Mother(), 1), 3);
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Mother()));
    Run(1.2f);
    ASSERT_EQ(Mother().attackers.size(), 2u);
    // The ally landed first and stands at the head of the list, yet the shell passes over him and
    // takes its ship from the fleet behind, 3 down to 2.
    EXPECT_EQ(Mother().attackers[0]->owner, 3);
    EXPECT_EQ(Mother().attackers[0]->ships, 2);
    EXPECT_EQ(Mother().attackers[1]->ships, 2);
}

TEST_F(SkillsTest, DefensiveSalvoEmptiesAttackersInListOrder) {
    Freeze(Mother());
    Land(2, Mother(), 1);
    Land(3, Mother(), 2);
    Land(2, Mother(), 5);
    // damage 8 / 2 = 4: shells of 2, 1, 1 eat the first fleets first.
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Mother()));
    Run(1.2f);
    // The first shell takes the lone ship and one of player 3's two, the second shell takes his
    // other one, and the third takes one of the last five, leaving 4. Emptied fleets drop out of
    // the list.
    ASSERT_EQ(Mother().attackers.size(), 1u);
    EXPECT_EQ(Mother().attackers[0]->ships, 4);
    EXPECT_EQ(m.kills[1], 4);
}

TEST_F(SkillsTest, CannonTargetRules) {
    EXPECT_TRUE(m.CanCannonTarget(&Cannon(), &Enemy()));
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Mother())) << "own planet with nobody attacking";
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &FarMother())) << "out of sight and range";
    EXPECT_FALSE(m.CanCannonTarget(&Shield(), &Enemy())) << "not a cannon";
    EXPECT_FALSE(m.CanCannonTarget(nullptr, &Enemy()));
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), nullptr));
    // From here each condition is broken alone and mended before the next, so every refusal has a
    // single cause. A scan that is still running stands in for discovery.
    Enemy().discovered[1] = false;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy())) << "in range but out of sight";
    Enemy().scannedUntil[1] = m.time + 1;
    EXPECT_TRUE(m.CanCannonTarget(&Cannon(), &Enemy())) << "a scan is sight enough";
    Enemy().ships = 0;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy())) << "an empty enemy planet";
    // The garrison is put back first, or the check after the cooldown change would fail for the
    // empty planet and prove nothing.
    Enemy().ships = 9;
    Cannon().cooldown = 0.1f;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy()));

    // Range 20 counts from centre to centre, inclusive.
    for (float x : {16.0f, 16.01f}) {
        Lay({{.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"}, {.x = x, .z = 0, .owner = 2, .ships = 9}});
        // Sight is granted by hand so that range alone decides. The cannon stands at x = -4, which
        // makes the distances 20 and 20.01.
        P(2).discovered[1] = true;
        const bool inRange = x == 16.0f;
        EXPECT_EQ(m.CanCannonTarget(&P(1), &P(2)), inRange) << x;
        const SkillResult r = m.UseCannon(&P(1), &P(2));
        EXPECT_EQ(r.Used(), inRange);
        EXPECT_EQ(r.refusal, inRange ? Refusal::None : Refusal::NoTarget);
        // A refused salvo costs nothing; the full cooldown is charged for the accepted one.
        EXPECT_FLOAT_EQ(P(1).cooldown, inRange ? 20.0f : 0.0f);
    }
}

// Only a bad target is worth explaining to the player; the other refusals say why all the same.
TEST_F(SkillsTest, CannonRefusalsSayWhy) {
    EXPECT_EQ(m.UseCannon(&Cannon(), &FarMother()).refusal, Refusal::NoTarget);
    // A missing target counts as a bad target, while a missing source further down is reported as
    // NoPlanet.
    EXPECT_EQ(m.UseCannon(&Cannon(), nullptr).refusal, Refusal::NoTarget);
    EXPECT_EQ(Cannon().cooldown, 0.0f);
    EXPECT_EQ(m.UseCannon(&Shield(), &Enemy()).refusal, Refusal::NoSkill);
    EXPECT_EQ(m.UseCannon(nullptr, &Enemy()).refusal, Refusal::NoPlanet);
    Cannon().cooldown = 2;
    EXPECT_EQ(m.UseCannon(&Cannon(), &Enemy()).refusal, Refusal::Cooling);
    EXPECT_TRUE(m.cannonShots.empty());
    EXPECT_EQ(CountEvents(MatchEventKind::CannonFired), 0);
}

TEST_F(SkillsTest, ShellsLandOnlyWhileTheMatchRunsAndTheShooterLives) {
    struct Case {
        const char* name;
        bool shooterAlive, running;
        int32_t ships;
    };
    const Case cases[] = {
        {"both", true, true, 7},
        {"the shooter was eliminated", false, true, 9},
        {"the match is over", true, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bot's cannon, so the player and a third player keep the match going.
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 9},
             {.x = 3.5f, .z = 0, .owner = 2, .ships = 5, .kind = "cannon"},
             {.x = -40, .z = 0, .owner = 3, .ships = 5}});
        ASSERT_TRUE(m.UseCannon(&P(2), &P(1)));
        // The flags change after the shot, while the shells are still in the air, so the
        // conditions are tested at landing and not at firing. The first shell would take 2 of the
        // 9 ships half a second later.
        m.alive[2] = c.shooterAlive;
        m.running = c.running;
        Run(0.55f);
        EXPECT_EQ(P(1).ships, c.ships);
    }
}

TEST_F(SkillsTest, LessonsGateAndHearOfEverySkill) {
    gate.allowSkills = false;
    Freeze(Mother());
    Land(2, Mother(), 2);
    EXPECT_EQ(m.UseScan(&Mother(), {28, 0, 0}).refusal, Refusal::Lesson);
    EXPECT_EQ(m.UseShieldArea(&Shield(), {0, 0, 0}).refusal, Refusal::Lesson);
    EXPECT_EQ(m.UseEmp(&Emp(), {0, 0, 0}).refusal, Refusal::Lesson);
    EXPECT_EQ(m.UseCannon(&Cannon(), &Enemy()).refusal, Refusal::Lesson);
    // A skill the gate refuses must not use up its cooldown, and the gate is not told that it was
    // used.
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(P(id).cooldown, 0.0f) << id;
    EXPECT_TRUE(gate.skillsUsed.empty());

    gate.allowSkills = true;
    EXPECT_TRUE(m.UseScan(&Mother(), {28, 0, 0}));
    EXPECT_TRUE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    // Aimed away from all planets, this EMP blocks nothing and is still accepted; unlike the
    // shield it needs no planet in its circle.
    EXPECT_TRUE(m.UseEmp(&Emp(), {20, 0, 20}));
    EXPECT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
    // The gate hears of each accepted skill once, in the order of use. The four refused attempts
    // above have left no entry.
    EXPECT_EQ(gate.skillsUsed, (std::vector<int>{kSkillScan, kSkillShield, kSkillEmp, kSkillCannon}));
}

// ---- Sources and the HUD's numbers ----

TEST_F(SkillsTest, SkillKindOrder) {
    EXPECT_EQ(Match::SkillKind(&Mother()), kSkillScan);
    EXPECT_EQ(Match::SkillKind(&Shield()), kSkillShield);
    EXPECT_EQ(Match::SkillKind(&Emp()), kSkillEmp);
    EXPECT_EQ(Match::SkillKind(&Cannon()), kSkillCannon);
    EXPECT_EQ(Match::SkillKind(&Enemy()), kSkillNone);
    EXPECT_EQ(Match::SkillKind(nullptr), kSkillNone);
    Cannon().mother = true;  // a mother first of all
    // Being a mother outranks the planet's kind: the cannon planet now offers a scan in place of
    // its salvo.
    EXPECT_EQ(Match::SkillKind(&Cannon()), kSkillScan);
}

TEST_F(SkillsTest, EmpRemainingForAPlayer) {
    Mother().empBlockedUntil[1] = m.time + 4;
    EXPECT_FLOAT_EQ(m.PlanetEmpRemaining(Mother(), 1), 4.0f);
    EXPECT_FLOAT_EQ(m.PlanetEmpRemaining(Mother(), 2), 4.0f) << "anyone reads the owner's block";
    // An enemy planet: its owner's block, or the player's own when he has ships there.
    Enemy().empBlockedUntil[2] = m.time + 2;
    Enemy().empBlockedUntil[1] = m.time + 7;
    EXPECT_FLOAT_EQ(m.PlanetEmpRemaining(Enemy(), 1), 2.0f);
    Freeze(Enemy());
    Land(1, Enemy(), 3);
    // Landing the ships has moved the clock on by 0.0001 s, so the times left from here on are
    // short by that much.
    EXPECT_NEAR(m.PlanetEmpRemaining(Enemy(), 1), 7.0f - 0.0001f, 1e-5f);
    EXPECT_NEAR(m.PlanetEmpRemaining(Enemy(), 3), 2.0f - 0.0001f, 1e-5f) << "player 3 has no ships there";
    // Player 0 has no ships at the planet either, so he reads the owner's block: 2 seconds, not 7.
    EXPECT_NEAR(m.PlanetEmpRemaining(Enemy(), 0), 2.0f - 0.0001f, 1e-5f);
    Enemy().empBlockedUntil[1] = 0;
    Enemy().empBlockedUntil[2] = 0;
    // An end time of 0 is already behind the clock; the time left is then reported as 0 and not as
    // a negative number.
    EXPECT_EQ(m.PlanetEmpRemaining(Enemy(), 1), 0.0f);
}

}  // namespace
}  // namespace vex
