/*
 * Tests the local player's view of a running match: which planets his skills start from, what is
 * selected and armed, the alarm for his mother, the figures the HUD reads, and what the fog lets
 * him see or hear. The tests lay out planets in a shared match, change its records directly, and
 * then ask the view. Much of the view's state is only brought up to date by Upkeep, which has to
 * follow the step. Several tests put a second or third view on the same match to show that the
 * answers depend on the viewer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "match/MatchStep.h"
#include "match/tests/MatchFixture.h"
#include "play/MatchView.h"

namespace vex {
namespace {

using test::MatchFixture;

// Player 1 holds a mother (1), a shield planet (2), an EMP planet (3) and a cannon planet (4)
// close together; player 2 has a planet 3.5 from the cannon (5) and a mother far out of
// sight (6).
class MatchViewTest : public MatchFixture {
protected:
    // Reads the fixture's match in place, so a record a test changes afterwards shows in the
    // view's next answer.
    MatchView view{m, 1};

    void Skills() {
        // P(n) counts from 1 in the order of this list, so P(1) is player 1's mother and P(6)
        // player 2's. Tests rely on that order, and a planet put in between would shift their
        // numbers.
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 4, .z = 0, .owner = 1, .ships = 10, .kind = "shield"},
             {.x = 0, .z = 4, .owner = 1, .ships = 10, .kind = "emp"},
             {.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"},
             {.x = -4, .z = -3.5f, .owner = 2, .ships = 9},
             {.x = 30, .z = 0, .owner = 2, .ships = 50, .size = 2.8f, .mother = true}});
    }
    // A frame as the session runs it: the step, then the view's upkeep.
    void Frame(float dt) {
        // The step comes first so that the upkeep judges the records as the step left them; the
        // other way round, selection and alarm would lag a frame behind.
        Step(dt);
        view.Upkeep();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

TEST_F(MatchViewTest, AFreshViewIsPlayerOnesFreeForAll) {
    // Built without a seat, which must give player 1.
    const MatchView fresh(m);
    EXPECT_EQ(fresh.localPlayer, 1);
    EXPECT_EQ(fresh.mode, GameMode::Ffa);
    EXPECT_FALSE(fresh.online);
    EXPECT_TRUE(fresh.roster.empty());
    EXPECT_EQ(fresh.status.Viewer(), 1);
    EXPECT_EQ(fresh.status.Text(), "Wybierz liczbę botów i rozpocznij mecz");
    EXPECT_EQ(fresh.selected, nullptr);
    for (Planet* armed : {fresh.scanSource, fresh.shieldSource, fresh.empSource, fresh.cannonSource}) EXPECT_EQ(armed, nullptr);
    EXPECT_EQ(fresh.alarm.mother, nullptr);
    EXPECT_EQ(fresh.alarm.ships, 0);
    // Another seat's view reads his own line.
    EXPECT_EQ(MatchView(m, 3).status.Viewer(), 3);
}

// ---- Skill sources ----

TEST_F(MatchViewTest, SkillSourcePrefersArmedThenSelectedThenTheFirstReady) {
    Skills();
    // Nothing armed or selected: the first own planet of the kind.
    EXPECT_EQ(view.SkillSource(kSkillScan), &P(1));
    EXPECT_EQ(view.SkillSource(kSkillShield), &P(2));
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(3));
    EXPECT_EQ(view.SkillSource(kSkillCannon), nullptr) << "the cannon always needs an explicit source";
    EXPECT_EQ(view.SkillSource(7), nullptr);

    // The cannon has no fallback to a first ready planet, so the selection alone makes it usable
    // here, and the armed planet alone does so below.
    view.selected = &P(4);
    EXPECT_EQ(view.SkillSource(kSkillCannon), &P(4));
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(3)) << "a selection of another kind does not count";
    view.selected = nullptr;
    view.cannonSource = &P(4);
    EXPECT_EQ(view.SkillSource(kSkillCannon), &P(4));
    EXPECT_EQ(view.ArmedSource(kSkillCannon), &P(4));
    // No upkeep runs after this change, so cannonSource still points at the planet. SkillSource
    // has to check the owner itself on every call.
    P(4).owner = 2;
    EXPECT_EQ(view.SkillSource(kSkillCannon), nullptr) << "an armed planet he lost no longer counts";
}

TEST_F(MatchViewTest, SkillSourceSkipsPlanetsOnCooldownWhileAnotherIsReady) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 5, .kind = "emp"},
         {.x = 5, .z = 0, .owner = 1, .ships = 5, .kind = "emp"},
         {.x = 9, .z = 0, .owner = 2, .ships = 5, .kind = "emp"}});
    // With 3 on the first planet and 0 on the second, the second is picked. Once both are cooling
    // down the list order decides, not the shorter wait: 3 against 1 still gives P(1).
    P(1).cooldown = 3;
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(2));
    P(2).cooldown = 1;
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(1)) << "all on cooldown: the first one";
    view.empSource = &P(3);  // armed but not his
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(1));
    // P(2) is still cooling down, yet it wins over P(1): a planet the player chose himself is not
    // passed over for its cooldown.
    view.selected = &P(2);
    EXPECT_EQ(view.SkillSource(kSkillEmp), &P(2));
}

TEST_F(MatchViewTest, SkillSourcesAreTheLocalPlayers) {
    Skills();
    MatchView second(m, 2);
    EXPECT_EQ(second.SkillSource(kSkillScan), &P(6));
    EXPECT_EQ(second.SkillSource(kSkillShield), nullptr);
    second.selected = &P(1);  // an enemy mother selected: not his to scan from
    EXPECT_EQ(second.SkillSource(kSkillScan), &P(6));
}

TEST_F(MatchViewTest, ArmedSourcesByKind) {
    Skills();
    // ArmedSource hands out a reference, so assigning through it writes the view's own field. The
    // skill kinds run from 0 to 3 in the order of the planets in Skills(), so kind + 1 is the
    // planet that fits: the scan is 0 and gets P(1), the cannon is 3 and gets P(4).
    for (int32_t kind : {kSkillScan, kSkillShield, kSkillEmp, kSkillCannon}) view.ArmedSource(kind) = &P(kind + 1);
    EXPECT_EQ(view.scanSource, &P(1));
    EXPECT_EQ(view.shieldSource, &P(2));
    EXPECT_EQ(view.empSource, &P(3));
    EXPECT_EQ(view.cannonSource, &P(4));
    view.ClearSelection();
    for (int32_t kind : {kSkillScan, kSkillShield, kSkillEmp, kSkillCannon}) EXPECT_EQ(view.ArmedSource(kind), nullptr);
}

// ---- Upkeep after every step ----

TEST_F(MatchViewTest, SelectionIsDroppedWhereThePlayerHasNothing) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 3}, {.x = 5, .z = 0, .owner = 2, .ships = 50}});
    Freeze(P(2));
    view.selected = &P(2);
    Frame(0.01f);
    EXPECT_EQ(view.selected, nullptr);
    // Two ships of his on an enemy planet are enough to keep it selected, because he can give them
    // orders from there.
    Land(1, P(2), 2);
    view.selected = &P(2);
    Frame(0.01f);
    EXPECT_EQ(view.selected, &P(2));
    view.selected = &P(1);
    P(1).ships = 0;
    Frame(0.01f);
    EXPECT_EQ(view.selected, &P(1)) << "his own planet stays selected even when empty";
}

TEST_F(MatchViewTest, ArmedSourcesHeNoLongerHoldsAreDisarmed) {
    // Each row arms one planet, applies one change and says whether the planet is still armed
    // after the upkeep. Losing the planet, or the mother status a scan needs, disarms it; a
    // cooldown does not.
    struct Case {
        const char* name;
        int32_t kind;
        int planet;
        std::function<void(Planet&)> change;
        bool stays;
    };
    const Case cases[] = {
        {"scan, nothing changed", kSkillScan, 1, [](Planet&) {}, true},
        {"scan, the mother lost", kSkillScan, 1, [](Planet& p) { p.owner = 2; }, false},
        {"scan, no longer a mother", kSkillScan, 1, [](Planet& p) { p.mother = false; }, false},
        {"shield, nothing changed", kSkillShield, 2, [](Planet&) {}, true},
        {"shield, lost", kSkillShield, 2, [](Planet& p) { p.owner = 2; }, false},
        {"EMP, cooling down", kSkillEmp, 3, [](Planet& p) { p.cooldown = 5; }, true},
        {"EMP, lost", kSkillEmp, 3, [](Planet& p) { p.owner = 0; }, false},
        {"cannon, nothing changed", kSkillCannon, 4, [](Planet&) {}, true},
        {"cannon, lost", kSkillCannon, 4, [](Planet& p) { p.owner = 2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skills();
        view.ClearSelection();
        view.ArmedSource(c.kind) = &P(c.planet);
        c.change(P(c.planet));
        // Called without a step, so the row's own change is the only thing that can disarm the
        // planet.
        view.Upkeep();
        EXPECT_EQ(view.ArmedSource(c.kind), c.stays ? &P(c.planet) : nullptr);
    }
}

// ---- The mother alarm ----

// 1: player 1's mother; 2: player 2's planet; 3: player 3's mother far away.
class MotherAlarmTest : public MatchViewTest {
protected:
    void SetUp() override {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 20, .size = 2.8f, .mother = true},
             {.x = 25, .z = 0, .owner = 2, .ships = 5},
             {.x = -30, .z = 0, .owner = 3, .ships = 50, .size = 2.8f, .mother = true}});
    }
};

TEST_F(MotherAlarmTest, TheAlarmReadsTheThreatToHisMother) {
    Frames(1);
    EXPECT_EQ(view.alarm.mother, &P(1));
    EXPECT_EQ(view.alarm.ships, 0);
    EXPECT_EQ(view.alarm.countdown, -1);
    EXPECT_FALSE(view.TakeAlarmRaised());
    // Two enemies threaten the mother in different ways: player 2 has 4 ships in flight towards
    // it, player 3 has 2 already landed there. The alarm must add both, giving 6.
    Fly(2, P(2), P(1), {10, 0, 0}, 4, 100);
    Freeze(P(1));
    Land(3, P(1), 2);
    view.Upkeep();
    EXPECT_EQ(view.alarm.ships, 4 + 2);
    EXPECT_EQ(view.alarm.ships, m.MotherThreatFor(1).ships);
    // Taking the signal also clears it, so asking twice in a row gives true and then false. The
    // caller therefore needs to ask only once a frame and act on a true.
    EXPECT_TRUE(view.TakeAlarmRaised()) << "the phone vibrates as the alarm goes off";
    EXPECT_FALSE(view.TakeAlarmRaised()) << "once";
    Frames(3);
    EXPECT_FALSE(view.TakeAlarmRaised()) << "not again while it stays on";
    EXPECT_EQ(view.alarm.ships, 4 + 2);
}

TEST_F(MotherAlarmTest, TheAlarmVibratesAgainAfterItFellQuiet) {
    Frames(1);
    Fleet* coming = Fly(2, P(2), P(1), {5, 0, 0}, 1, 100);
    // The signal is taken only after three frames: it waits until somebody takes it and does not
    // lapse with the frame that raised it.
    Frames(3);
    EXPECT_EQ(view.alarm.ships, 1);
    EXPECT_TRUE(view.TakeAlarmRaised());
    coming->ships = 0;  // gone: the alarm falls quiet
    // The fleet was emptied by hand and not by a rule, so the match has to be told that its
    // records changed before the next frame reads them.
    m.RecordsChanged();
    // This frame at zero ships is what lets the alarm go off again. While the count stays above
    // zero, the same alarm goes on and gives no new signal.
    Frames(1);
    EXPECT_EQ(view.alarm.ships, 0);
    EXPECT_FALSE(view.TakeAlarmRaised());
    Fly(2, P(2), P(1), {5, 0, 0}, 2, 100);
    Frames(1);
    EXPECT_EQ(view.alarm.ships, 2);
    EXPECT_TRUE(view.TakeAlarmRaised());
}

TEST_F(MotherAlarmTest, TheAlarmIsTheLocalPlayers) {
    MatchView third(m, 3);
    Fly(2, P(2), P(1), {5, 0, 0}, 4, 100);
    Frames(1);
    // Frames() runs the upkeep of player 1's view only, so the third view needs its own call
    // before its alarm can be read.
    third.Upkeep();
    EXPECT_EQ(view.alarm.ships, 4);
    EXPECT_EQ(third.alarm.mother, &P(3));
    EXPECT_EQ(third.alarm.ships, 0);
    EXPECT_FALSE(third.TakeAlarmRaised());
}

// The match over: nothing stays armed and the alarm falls silent (the selection may stay).
TEST_F(MotherAlarmTest, TheEndDisarmsAndSilences) {
    view.selected = &P(1);
    view.scanSource = view.shieldSource = view.empSource = view.cannonSource = &P(1);
    Fly(2, P(2), P(1), {5, 0, 0}, 3, 100);
    Frames(1);
    ASSERT_EQ(view.alarm.ships, 3);
    ASSERT_TRUE(view.TakeAlarmRaised());
    ASSERT_EQ(view.scanSource, &P(1)) << "still his mother: still armed";
    // Ending the match puts the alarm back to its resting values: no mother, 0 ships and a
    // countdown of -1.
    view.MatchEnded();
    EXPECT_EQ(view.selected, &P(1));
    for (int32_t kind : {kSkillScan, kSkillShield, kSkillEmp, kSkillCannon}) EXPECT_EQ(view.ArmedSource(kind), nullptr) << kind;
    EXPECT_EQ(view.alarm.ships, 0);
    EXPECT_EQ(view.alarm.mother, nullptr);
    EXPECT_EQ(view.alarm.countdown, -1);
    // A later threat is a new alarm.
    view.Upkeep();
    // The same 3 ships are still on their way, but the count had been reset to 0, so this upkeep
    // sees a rise from quiet and signals again.
    EXPECT_TRUE(view.TakeAlarmRaised());
}

// ---- What the HUD reads ----

TEST_F(MatchViewTest, EmpRemainingIsTheLocalPlayers) {
    Skills();
    // The block is kept per player and indexed by his number. One planet thus holds three
    // different times, and each view must pick its own: 7 s for player 1, 9 s for player 3.
    P(5).empBlockedUntil[2] = m.time + 2;
    P(5).empBlockedUntil[1] = m.time + 7;
    P(5).empBlockedUntil[3] = m.time + 9;
    Freeze(P(5));
    Land(1, P(5), 3);
    Land(3, P(5), 1);
    MatchView third(m, 3);
    EXPECT_FLOAT_EQ(view.PlanetEmpRemaining(P(5)), m.PlanetEmpRemaining(P(5), 1));
    // The time left comes out 0.0002 s short of the block set above, so 7 s reads as 6.9998.
    EXPECT_NEAR(view.PlanetEmpRemaining(P(5)), 7.0f - 0.0002f, 1e-5f);
    EXPECT_NEAR(third.PlanetEmpRemaining(P(5)), 9.0f - 0.0002f, 1e-5f);
}

TEST_F(MatchViewTest, ADefenseWorldIsDrawnWhenShownAndVisible) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 5, .z = 0, .owner = 1}, {.x = 40, .z = 0, .owner = 2}});
    view.RefreshSight();
    EXPECT_FALSE(view.DefenseWorldVisible(nullptr));
    EXPECT_TRUE(view.DefenseWorldVisible(&P(1)));
    EXPECT_FALSE(view.DefenseWorldVisible(&P(3))) << "out of his sight";
    // Both conditions must hold: the planet's shown flag and the player's actual sight. Here the
    // flag is off while the planet is in sight; below, the flag is on while it is not.
    P(1).shown = false;  // the body is hidden this frame
    EXPECT_FALSE(view.DefenseWorldVisible(&P(1)));
    P(3).shown = true;  // a stale flag does not make it visible
    EXPECT_FALSE(view.DefenseWorldVisible(&P(3)));
    // The shown flag is a field of the planet, so this view reads the same flags the lines above
    // changed: P(3) on, P(1) off.
    MatchView second(m, 2);
    EXPECT_TRUE(second.DefenseWorldVisible(&P(3)));
    EXPECT_FALSE(second.DefenseWorldVisible(&P(1)));
}

TEST_F(MatchViewTest, TotalsAndCommandersFromTheRecordsOrTheServersList) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 20}, {.x = 20, .z = 0, .owner = 2, .ships = 5}});
    Freeze(P(2));
    Land(1, P(2), 3);
    Fly(1, P(1), P(2), {5, 0, 0}, 4, 100);
    // Garrison, waiting ships and ships in flight all count: 20 at home, 3 on the enemy's planet
    // and 4 on their way make 27.
    EXPECT_EQ(view.TotalShips(1), 20 + 3 + 4);
    EXPECT_EQ(view.TotalShips(2), 5);
    EXPECT_EQ(view.CommanderFor(2), m.CommanderFor(2));
    EXPECT_EQ(view.CommanderFor(1), 0);
    // Online the fog hides most records from the mirror: the server's list tells.
    view.online = true;
    // An entry begins with the player's number and ends with his commander and his ships, so
    // player 1 has commander 2 and 77 ships whatever the local records add up to.
    view.roster = {{1, 1, 2, 77}, {3, 2, 0, 12}};
    EXPECT_EQ(view.TotalShips(1), 77);
    EXPECT_EQ(view.TotalShips(3), 12);
    EXPECT_EQ(view.TotalShips(2), 0) << "not on the list";
    EXPECT_EQ(view.CommanderFor(1), 2);
    EXPECT_EQ(view.CommanderFor(3), 0);
    // -1 tells a player missing from the list apart from one listed with commander 0.
    EXPECT_EQ(view.CommanderFor(2), -1);
}

TEST_F(MatchViewTest, VictoryIsTheLocalPlayersWin) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 20, .z = 0, .owner = 2}});
    MatchView second(m, 2);
    EXPECT_FALSE(view.Victory());
    // A win needs the viewer both alive and named the winner, so player 2 fails on both counts
    // here.
    m.alive[2] = false;
    m.EndMatch(1);
    EXPECT_TRUE(view.Victory());
    EXPECT_FALSE(second.Victory());
}

// ---- Sight ----

// The bodies show what the rules say the local player sees, in every frame of a whole match.
TEST(MatchViewSightTest, TheBodiesShowWhatTheLocalPlayerSees) {
    for (int32_t viewer : {1, 3}) {
        SCOPED_TRACE(viewer);
        Match m;
        m.botCount = 3;
        m.StartMatch(31);
        // Bots play all four seats, the viewer's too, so the match moves on with no input.
        m.botPlayers = {1, 2, 3, 4};
        MatchView view(m, viewer);
        LastStandingMode mode(1);
        std::vector<char> planetsSeen, fleetsSeen;
        int checked = 0, hidden = 0;
        for (int frame = 0; frame < 2400 && m.running; ++frame) {
            StepMatch(m, 0.05f, test::StepWith(&mode));
            view.Upkeep();
            // The upkeep runs in every frame, but the comparison only in every 20th: at 0.05 s a
            // step that is once per second of match time, at most 120 times.
            if (frame % 20 != 0) continue;
            m.SeenBy(viewer, planetsSeen, fleetsSeen);
            for (size_t i = 0; i < m.planets.size(); ++i) {
                ASSERT_EQ(m.planets[i]->shown, static_cast<bool>(planetsSeen[i])) << "planet " << i + 1 << " frame " << frame;
                hidden += planetsSeen[i] ? 0 : 1;
            }
            for (size_t i = 0; i < m.fleets.size(); ++i) {
                ASSERT_EQ(m.fleets[i]->shown, static_cast<bool>(fleetsSeen[i])) << "fleet " << i << " frame " << frame;
                hidden += fleetsSeen[i] ? 0 : 1;
                ++checked;
            }
        }
        // These two limits keep the test from passing on nothing: enough fleets must have been
        // compared, and enough planets or fleets must have been hidden.
        EXPECT_GT(checked, 1000);
        EXPECT_GT(hidden, 100) << "the fog hides something";
    }
}

// ---- The viewer's filter ----

// 1: player 1's planet; 2: player 2's planet far from it; 3: player 3's planet beyond; player
// 1's fleet waits in flight at (0, 0, 20).
class ShowsTest : public MatchViewTest {
protected:
    void SetUp() override {
        Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 40, .z = 0, .owner = 2}, {.x = 80, .z = 0, .owner = 3}});
        Fly(1, P(1), P(2), {0, 0, 20}, 1, 100);
    }
};

TEST_F(ShowsTest, WhatEachViewerSeesOrHears) {
    using K = MatchEventKind;
    struct Case {
        const char* name;
        MatchEventKind kind;
        int planet;
        // Planet 0 means the event belongs to no planet, and pos then tells where it happened. For
        // a pulse, value is a set of bits, one per player who watched: 1 << 1 | 1 << 2 is 6,
        // players 1 and 2.
        int32_t owner, other, value;
        Vec3 pos;
        bool v1, v2, v3;  // shown to players 1, 2 and 3
    };
    // Volleys are judged by distance to the viewer's troops, here the fleet at z = 20: 22 is 2
    // away and shown, 23.01 is 3.01 away and not. His planets do not count for volleys, though
    // they do for sparks. Both sides of a volley see it wherever it is, while a spark is sure to
    // reach only its owner: the player in other sees none of these by that role alone.
    const Case cases[] = {
        {"his dispatch", K::SoundDispatch, 1, 1, 0, 0, {}, true, false, false},
        {"another's dispatch", K::SoundDispatch, 2, 2, 0, 0, {}, false, true, false},
        {"a capture's sound", K::SoundCapture, 2, 2, 0, 0, {}, false, true, false},
        {"a scan", K::ScanEffect, 1, 1, 0, 0, {28, 0, 0}, true, false, false},
        {"a battle at his planet", K::BattleFire, 1, 2, 1, 0, {}, true, false, false},
        {"a battle out of his sight", K::BattleFire, 3, 2, 3, 0, {}, false, false, true},
        {"a battle's sound", K::SoundBattle, 2, 3, 2, 0, {}, false, true, false},
        {"a battle at no planet", K::BattleFire, 0, 2, 1, 0, {}, false, false, false},
        {"a volley of the other two", K::InterceptionFire, 0, 2, 3, 0, {60, 0, 0}, false, true, true},
        {"a volley by his troops", K::InterceptionFire, 0, 2, 3, 0, {0, 0, 22}, true, true, true},
        {"a volley just past his troops", K::InterceptionFire, 0, 2, 3, 0, {0, 0, 23.01f}, false, true, true},
        {"a volley near his planet without troops", K::InterceptionFire, 0, 2, 3, 0, {5, 0, 0}, false, true, true},
        {"a volley he fights", K::InterceptionFire, 0, 3, 1, 0, {60, 0, 0}, true, false, true},
        {"his own pulse", K::EmpEffect, 1, 1, 0, 0, {}, true, false, false},
        {"a pulse he watched", K::EmpEffect, 2, 2, 0, 1 << 1 | 1 << 2, {}, true, true, false},
        {"a pulse only player 3 watched", K::EmpEffect, 2, 2, 0, 1 << 3, {}, false, true, true},
        {"a spark of his fleet", K::EmpSpark, 0, 1, 2, 0, {0, 0, 20}, true, false, false},
        {"a spark near his planet", K::EmpSpark, 0, 3, 2, 0, {0, 0, 10}, true, false, true},
        {"a spark far from him", K::EmpSpark, 0, 3, 2, 0, {60, 0, 0}, false, false, true},
        {"a spark near player 2's planet", K::EmpSpark, 0, 3, 1, 0, {45, 0, 0}, false, true, true},
        {"the end", K::MatchEnded, 0, 2, 0, 0, {}, true, true, true},
        {"a recolour", K::OwnerChanged, 3, 3, 0, 0, {}, true, true, true},
        {"a salvo", K::CannonFired, 3, 3, 2, 0, {}, true, true, true},
        {"a launch", K::FleetLaunched, 3, 3, 2, 0, {}, true, true, true},
    };
    MatchView views[] = {MatchView(m, 1), MatchView(m, 2), MatchView(m, 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchEvent e;
        e.kind = c.kind;
        e.planet = c.planet;
        e.owner = c.owner;
        e.other = c.other;
        e.value = c.value;
        e.pos = c.pos;
        EXPECT_EQ(views[0].Shows(e), c.v1);
        EXPECT_EQ(views[1].Shows(e), c.v2);
        EXPECT_EQ(views[2].Shows(e), c.v3);
    }
}

}  // namespace
}  // namespace vex
