#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

constexpr const char* kCannonRefusal = "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20";

// Player 1 holds a mother (1), a shield planet (2), an EMP planet (3) and a cannon planet (4)
// close together; player 2 has a planet 3.5 from the cannon (5) and a mother far out of
// sight (6).
class SkillsTest : public MatchFixture {
protected:
    void SetUp() override { Skills(); }
    void Skills(int32_t enemyShips = 9) {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 4, .z = 0, .owner = 1, .ships = 10, .kind = "shield"},
             {.x = 0, .z = 4, .owner = 1, .ships = 10, .kind = "emp"},
             {.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"},
             {.x = -4, .z = -3.5f, .owner = 2, .ships = enemyShips},
             {.x = 30, .z = 0, .owner = 2, .ships = 50, .size = 2.8f, .mother = true}});
    }
    Planet& Mother() { return P(1); }
    Planet& Shield() { return P(2); }
    Planet& Emp() { return P(3); }
    Planet& Cannon() { return P(4); }
    Planet& Enemy() { return P(5); }
    Planet& FarMother() { return P(6); }
};

// ---- Scan ----

TEST_F(SkillsTest, ScanShowsPlanetsInTheCircleForFiveSeconds) {
    Run(0.5f, 0.25f);
    const double start = m.time;
    ASSERT_FALSE(m.VisibleTo(FarMother(), 1));
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_EQ(FarMother().scannedUntil[1], start + 5);
    EXPECT_EQ(Enemy().scannedUntil[1], 0.0) << "outside the circle";
    EXPECT_TRUE(m.VisibleTo(FarMother(), 1));
    EXPECT_TRUE(FarMother().shown);
    EXPECT_FLOAT_EQ(Mother().cooldown, 20.0f);
    EXPECT_EQ(m.status, "Skan aktywny przez 5 sekund");
    EXPECT_EQ(CountEvents(MatchEventKind::ScanEffect), 1);
    ASSERT_EQ(m.scanCircles.size(), 1u);
    EXPECT_EQ(m.scanCircles[0].until, start + 5);
    // Orders may now go there.
    EXPECT_TRUE(m.Send(&Mother(), &FarMother(), true));
    Run(4.75f, 0.25f);
    EXPECT_TRUE(m.VisibleTo(FarMother(), 1));
    Run(0.25f, 0.25f);  // game time has reached scannedUntil
    EXPECT_EQ(m.time, start + 5);
    EXPECT_FALSE(m.VisibleTo(FarMother(), 1));
    EXPECT_FALSE(FarMother().shown);
    EXPECT_TRUE(m.scanCircles.empty());
}

TEST_F(SkillsTest, ScoutScansForEightSeconds) {
    m.matchCommanders[1] = 3;
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_EQ(FarMother().scannedUntil[1], m.time + 8);
    EXPECT_EQ(m.status, "Skan aktywny przez 5 sekund");
    m.matchCommanders[1] = 2;
    Mother().cooldown = 0;
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_EQ(FarMother().scannedUntil[1], m.time + 5);
    EXPECT_FLOAT_EQ(Mother().cooldown, 18.0f) << "the engineer's cooldown";
}

TEST_F(SkillsTest, ScanFromAnythingButAReadyMotherDoesNothing) {
    const std::string status = m.status;
    m.UseScan(&Shield(), {28, 0, 0});
    m.UseScan(&Cannon(), {28, 0, 0});
    m.UseScan(nullptr, {28, 0, 0});
    Mother().cooldown = 0.5f;
    m.UseScan(&Mother(), {28, 0, 0});
    gate.allowSkills = false;
    Mother().cooldown = 0;
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_EQ(FarMother().scannedUntil[1], 0.0);
    EXPECT_EQ(Shield().cooldown, 0.0f);
    EXPECT_EQ(Mother().cooldown, 0.0f);
    EXPECT_EQ(m.status, status);
    EXPECT_TRUE(m.scanCircles.empty());
}

TEST_F(SkillsTest, ABotsScanSaysNothing) {
    const std::string status = m.status;
    m.UseScan(&FarMother(), {0, 0, 0});
    EXPECT_EQ(Mother().scannedUntil[2], m.time + 5);
    EXPECT_EQ(Mother().scannedUntil[1], 0.0);
    EXPECT_EQ(m.status, status);
    EXPECT_EQ(CountEvents(MatchEventKind::ScanEffect), 0);
}

// ---- Shield ----

TEST_F(SkillsTest, ShieldCoversOwnPlanetsInTheCircle) {
    EXPECT_TRUE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(P(id).shieldUntil, m.time + 5) << id;
    EXPECT_EQ(Enemy().shieldUntil, 0.0);
    EXPECT_EQ(FarMother().shieldUntil, 0.0);
    EXPECT_FLOAT_EQ(Shield().cooldown, 20.0f);
    EXPECT_EQ(m.status, "Osłona aktywna przez 5 sekund: 4 planet");
    EXPECT_EQ(CountEvents(MatchEventKind::ShieldRaised), 4);
}

TEST_F(SkillsTest, ShieldOnEmptySpaceKeepsTheSkillReady) {
    EXPECT_FALSE(m.UseShieldArea(&Shield(), {15, 0, 15}));
    EXPECT_EQ(m.status, "Wskaż obszar z własnymi planetami");
    EXPECT_EQ(Shield().cooldown, 0.0f);
    // Only enemy planets in the circle count as empty space too.
    m.status = "";
    EXPECT_FALSE(m.UseShieldArea(&Shield(), {30, 0, 0}));
    EXPECT_EQ(m.status, "Wskaż obszar z własnymi planetami");
    EXPECT_EQ(FarMother().shieldUntil, 0.0);
}

TEST_F(SkillsTest, ShieldRefusalsWithoutWords) {
    const std::string status = m.status;
    EXPECT_FALSE(m.UseShieldArea(&Mother(), {0, 0, 0}));
    EXPECT_FALSE(m.UseShieldArea(nullptr, {0, 0, 0}));
    Shield().cooldown = 3;
    EXPECT_FALSE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    EXPECT_EQ(m.status, status);
    EXPECT_EQ(Mother().shieldUntil, 0.0);
}

TEST_F(SkillsTest, ShieldCoversTeamMatesPlanets) {
    m.gameMode = "2v2";
    m.teamAlliances = true;
    m.onlinePlayers = {{1, 1}, {2, 1}};
    EXPECT_TRUE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    EXPECT_EQ(Enemy().shieldUntil, m.time + 5);
    EXPECT_EQ(m.status, "Osłona aktywna przez 5 sekund: 5 planet");
}

// ---- EMP ----

TEST_F(SkillsTest, EmpBlocksEveryoneButTheUserAndHisAllies) {
    m.gameMode = "2v2";
    m.teamAlliances = true;
    m.onlinePlayers = {{1, 1}, {3, 1}, {2, 2}};
    m.UseEmp(&Emp(), {0, 0, 0});
    for (int id : {1, 2, 3, 4, 5}) {
        const Planet& p = P(id);
        EXPECT_EQ(p.empBlockedUntil[1], 0.0) << id;
        EXPECT_EQ(p.empBlockedUntil[3], 0.0) << id;
        EXPECT_EQ(p.empBlockedUntil[2], m.time + 10) << id;
        for (int q = 4; q <= 8; ++q) EXPECT_EQ(p.empBlockedUntil[q], m.time + 10);
        EXPECT_EQ(p.empBlockedUntil[0], 0.0);
    }
    EXPECT_EQ(FarMother().empBlockedUntil[2], 0.0);
    EXPECT_FLOAT_EQ(Emp().cooldown, 20.0f);
    EXPECT_EQ(m.status, "Użyto EMP");
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 1);
}

TEST_F(SkillsTest, TheLaterOfTwoEmpBlocksWins) {
    Enemy().empBlockedUntil[2] = m.time + 30;
    Mother().empBlockedUntil[2] = m.time + 2;
    m.UseEmp(&Emp(), {0, 0, 0});
    EXPECT_EQ(Enemy().empBlockedUntil[2], m.time + 30);
    EXPECT_EQ(Mother().empBlockedUntil[2], m.time + 10);
}

TEST_F(SkillsTest, EmpDestroysEnemyFleetsInFlightOnly) {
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
    m.UseEmp(&Emp(), {0, 0, 0});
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
    Step(0.0625f);
    ASSERT_EQ(m.spaceSkirmishes.size(), 1u);
    m.UseEmp(&Emp(), {10.5f, 0, 0});
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(m.fleets[0], mine);
    EXPECT_EQ(m.kills[1], 10);
    Step(0.0625f);
    EXPECT_TRUE(m.spaceSkirmishes.empty());
    EXPECT_FALSE(mine->intercepting);
}

TEST_F(SkillsTest, EmpWitnessAndSparks) {
    // A bot's pulse near the player's planets is reported; one far from them is not.
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 5},
         {.x = 20, .z = 0, .owner = 2, .ships = 5, .kind = "emp"},
         {.x = 60, .z = 0, .owner = 2, .ships = 5, .kind = "emp"}});
    m.status = "";
    m.UseEmp(&P(2), {15, 0, 0});  // 15 from player 1's planet
    EXPECT_EQ(m.status, "Zaobserwowano impuls EMP przeciwnika");
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 1);
    m.status = "";
    m.UseEmp(&P(3), {60, 0, 0});
    EXPECT_EQ(m.status, "");
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 1);
    // The witness distance is 16 from the pulse's centre.
    P(2).cooldown = 0;
    m.UseEmp(&P(2), {0, 0, 16});
    EXPECT_EQ(m.status, "Zaobserwowano impuls EMP przeciwnika");
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 2);
    m.status = "";
    P(2).cooldown = 0;
    m.UseEmp(&P(2), {0, 0, -16.01f});
    EXPECT_EQ(m.status, "");
    EXPECT_EQ(CountEvents(MatchEventKind::EmpEffect), 2);

    // Sparks only for fleets the player sees, at most 60.
    Skills();
    for (int i = 0; i < 70; ++i) Fly(2, FarMother(), Mother(), {1 + 0.01f * i, 0, 1}, 1, 5);
    m.RefreshVisibility();
    m.UseEmp(&Emp(), {1, 0, 1});
    EXPECT_EQ(CountEvents(MatchEventKind::EmpSpark), 60);
    EXPECT_EQ(m.kills[1], 70);
}

TEST_F(SkillsTest, EmpRefusalsDoNothing) {
    Fly(2, FarMother(), Mother(), {1, 0, 1}, 4, 5);
    m.UseEmp(&Shield(), {1, 0, 1});
    Emp().cooldown = 1;
    m.UseEmp(&Emp(), {1, 0, 1});
    EXPECT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(Mother().empBlockedUntil[2], 0.0);
}

// ---- Cannon ----

TEST_F(SkillsTest, CannonSplitsHalfTheGarrisonOverThreeShells) {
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
        ASSERT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
        EXPECT_FLOAT_EQ(Cannon().cooldown, 20.0f) << "the cooldown is spent even for no damage";
        EXPECT_EQ(m.status, "Działo: salwa 3 pocisków");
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
    for (int i = 0; i < 120; ++i) {
        Step(0.01f);
        if (Enemy().ships != ships) {
            hits.push_back(m.time - fired);
            ships = Enemy().ships;
        }
    }
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0], 0.50, 0.0101);
    EXPECT_NEAR(hits[1], 0.72, 0.0101);
    EXPECT_NEAR(hits[2], 0.94, 0.0101);
    EXPECT_EQ(CountEvents(MatchEventKind::CannonImpact), 3);
}

TEST_F(SkillsTest, AShieldRaisedAfterFiringBlocksTheLaterShells) {
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
    Run(0.55f);
    ASSERT_EQ(Enemy().ships, 7);
    Enemy().shieldUntil = m.time + 5;
    Run(0.6f);
    EXPECT_EQ(Enemy().ships, 7);
    EXPECT_EQ(m.kills[1], 2);
}

TEST_F(SkillsTest, DefensiveSalvoOnlyHitsHostileAttackers) {
    Freeze(Mother());
    for (int i = 0; i < 3; ++i) Land(2, Mother(), 1);
    ASSERT_EQ(m.HostileOrbitShips(Mother(), 1), 3);
    EXPECT_EQ(m.HostileOrbitShips(Mother(), 2), 0);
    // The mother is 4 from the cannon: in range, own, with hostile ships on its orbit.
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Mother()));
    EXPECT_EQ(m.status, "Działo: salwa obronna — tylko wrogie oddziały na orbicie");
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
    EXPECT_TRUE(Mother().attackers.empty()) << "max(1, 1 / 2): one ship";
    EXPECT_EQ(m.kills[1], 1);
}

TEST_F(SkillsTest, DefensiveSalvoSparesAlliedFleetsOnTheOrbit) {
    m.gameMode = "2v2";
    m.teamAlliances = true;
    m.onlinePlayers = {{1, 1}, {3, 1}, {2, 2}};
    Freeze(Mother());
    Land(3, Mother(), 2);  // a team mate's fleet waiting there
    Land(2, Mother(), 3);
    ASSERT_EQ(m.HostileOrbitShips(Mother(), 1), 3);
    ASSERT_TRUE(m.UseCannon(&Cannon(), &Mother()));
    Run(1.2f);
    ASSERT_EQ(Mother().attackers.size(), 2u);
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
    Enemy().discovered[1] = false;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy())) << "in range but out of sight";
    Enemy().scannedUntil[1] = m.time + 1;
    EXPECT_TRUE(m.CanCannonTarget(&Cannon(), &Enemy())) << "a scan is sight enough";
    Enemy().ships = 0;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy())) << "an empty enemy planet";
    Enemy().ships = 9;
    Cannon().cooldown = 0.1f;
    EXPECT_FALSE(m.CanCannonTarget(&Cannon(), &Enemy()));

    // Range 20 counts from centre to centre, inclusive.
    for (float x : {16.0f, 16.01f}) {
        Lay({{.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"}, {.x = x, .z = 0, .owner = 2, .ships = 9}});
        P(2).discovered[1] = true;
        const bool inRange = x == 16.0f;
        EXPECT_EQ(m.CanCannonTarget(&P(1), &P(2)), inRange) << x;
        m.status = "";
        EXPECT_EQ(m.UseCannon(&P(1), &P(2)), inRange);
        EXPECT_EQ(m.status, inRange ? "Działo: salwa 3 pocisków" : kCannonRefusal);
        EXPECT_FLOAT_EQ(P(1).cooldown, inRange ? 20.0f : 0.0f);
    }
}

TEST_F(SkillsTest, CannonRefusalsExplainThemselvesOnlyToThePlayer) {
    m.status = "";
    EXPECT_FALSE(m.UseCannon(&Cannon(), &FarMother()));
    EXPECT_EQ(m.status, kCannonRefusal);
    EXPECT_EQ(Cannon().cooldown, 0.0f);
    // Not a cannon, or on cooldown: silently refused.
    m.status = "";
    EXPECT_FALSE(m.UseCannon(&Shield(), &Enemy()));
    Cannon().cooldown = 2;
    EXPECT_FALSE(m.UseCannon(&Cannon(), &Enemy()));
    EXPECT_EQ(m.status, "");
    EXPECT_TRUE(m.cannonShots.empty());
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
        m.alive[2] = c.shooterAlive;
        m.running = c.running;
        Run(0.55f);
        EXPECT_EQ(P(1).ships, c.ships);
    }
}

TEST_F(SkillsTest, OnlineSkillsOnlySendCommands) {
    m.onlineMatch = true;
    Mother().netId = 11;
    Shield().netId = 12;
    Emp().netId = 13;
    Cannon().netId = 14;
    Enemy().netId = 15;
    m.UseScan(&Mother(), {28, 0, 3});
    EXPECT_TRUE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    EXPECT_FALSE(m.UseShieldArea(&Shield(), {15, 0, 15})) << "the local check still refuses empty space";
    m.UseEmp(&Emp(), {1, 0, 2});
    EXPECT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
    ASSERT_EQ(m.commands.size(), 4u);
    EXPECT_EQ(m.commands[0].kind, OutgoingCommand::Kind::Scan);
    EXPECT_EQ(m.commands[0].source, 11);
    EXPECT_EQ(m.commands[0].x, 28.0f);
    EXPECT_EQ(m.commands[0].z, 3.0f);
    EXPECT_EQ(m.commands[1].kind, OutgoingCommand::Kind::Shield);
    EXPECT_EQ(m.commands[2].kind, OutgoingCommand::Kind::Emp);
    EXPECT_EQ(m.commands[2].source, 13);
    EXPECT_EQ(m.commands[3].kind, OutgoingCommand::Kind::Cannon);
    EXPECT_EQ(m.commands[3].target, 15);
    // Cooldowns and effects come from the server.
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(P(id).cooldown, 0.0f) << id;
    EXPECT_EQ(FarMother().scannedUntil[1], 0.0);
    EXPECT_EQ(Mother().shieldUntil, 0.0);
    EXPECT_TRUE(m.cannonShots.empty());
}

TEST_F(SkillsTest, LessonsGateAndHearOfEverySkill) {
    gate.allowSkills = false;
    Freeze(Mother());
    Land(2, Mother(), 2);
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_FALSE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    m.UseEmp(&Emp(), {0, 0, 0});
    EXPECT_FALSE(m.UseCannon(&Cannon(), &Enemy()));
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(P(id).cooldown, 0.0f) << id;
    EXPECT_TRUE(gate.skillsUsed.empty());

    gate.allowSkills = true;
    m.UseScan(&Mother(), {28, 0, 0});
    EXPECT_TRUE(m.UseShieldArea(&Shield(), {0, 0, 0}));
    m.UseEmp(&Emp(), {20, 0, 20});
    EXPECT_TRUE(m.UseCannon(&Cannon(), &Enemy()));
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
    EXPECT_EQ(Match::SkillKind(&Cannon()), kSkillScan);
}

TEST_F(SkillsTest, SkillSourcePrefersArmedThenSelectedThenTheFirstReady) {
    // Nothing armed or selected: the first own planet of the kind.
    EXPECT_EQ(m.SkillSource(kSkillScan), &Mother());
    EXPECT_EQ(m.SkillSource(kSkillShield), &Shield());
    EXPECT_EQ(m.SkillSource(kSkillEmp), &Emp());
    EXPECT_EQ(m.SkillSource(kSkillCannon), nullptr) << "the cannon always needs an explicit source";
    EXPECT_EQ(m.SkillSource(7), nullptr);

    m.selected = &Cannon();
    EXPECT_EQ(m.SkillSource(kSkillCannon), &Cannon());
    EXPECT_EQ(m.SkillSource(kSkillEmp), &Emp()) << "a selection of another kind does not count";
    m.selected = nullptr;
    m.cannonSource = &Cannon();
    EXPECT_EQ(m.SkillSource(kSkillCannon), &Cannon());
    Cannon().owner = 2;
    EXPECT_EQ(m.SkillSource(kSkillCannon), nullptr) << "an armed planet he lost no longer counts";
}

TEST_F(SkillsTest, SkillSourceSkipsPlanetsOnCooldownWhileAnotherIsReady) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 5, .kind = "emp"},
         {.x = 5, .z = 0, .owner = 1, .ships = 5, .kind = "emp"},
         {.x = 9, .z = 0, .owner = 2, .ships = 5, .kind = "emp"}});
    P(1).cooldown = 3;
    EXPECT_EQ(m.SkillSource(kSkillEmp), &P(2));
    P(2).cooldown = 1;
    EXPECT_EQ(m.SkillSource(kSkillEmp), &P(1)) << "all on cooldown: the first one";
    m.empSource = &P(3);  // armed but not his
    EXPECT_EQ(m.SkillSource(kSkillEmp), &P(1));
    m.selected = &P(2);
    EXPECT_EQ(m.SkillSource(kSkillEmp), &P(2));
}

TEST_F(SkillsTest, EmpRemainingForTheHud) {
    Mother().empBlockedUntil[1] = m.time + 4;
    EXPECT_FLOAT_EQ(m.PlanetEmpRemaining(Mother()), 4.0f);
    // An enemy planet: its owner's block, or the player's own when he has ships there.
    Enemy().empBlockedUntil[2] = m.time + 2;
    Enemy().empBlockedUntil[1] = m.time + 7;
    EXPECT_FLOAT_EQ(m.PlanetEmpRemaining(Enemy()), 2.0f);
    Freeze(Enemy());
    Land(1, Enemy(), 3);
    EXPECT_NEAR(m.PlanetEmpRemaining(Enemy()), 7.0f - 0.0001f, 1e-5f);
    Enemy().empBlockedUntil[1] = 0;
    Enemy().empBlockedUntil[2] = 0;
    EXPECT_EQ(m.PlanetEmpRemaining(Enemy()), 0.0f);
}

}  // namespace
}  // namespace vex
