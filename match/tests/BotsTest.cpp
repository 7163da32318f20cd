/*
 * Pins down what a computer player does in one turn and when that turn comes. The tests of single
 * decisions lay out a few planets, call m.Bots() directly and read the result from the fleets, the
 * planets, the cannon shots and the optional list of BotAction records. No game time passes in
 * such a call, so what one turn ordered is still there for the next. Timing tests go through
 * StepMatch or Run instead, because the countdown in botTimer only moves there. The last test
 * plays whole matches between bots and checks the records as they run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/MatchStep.h"
#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

// Planets are addressed as P(1), P(2) and so on, in the order of the specs and starting from one;
// the numbers in BotAction's source and target count the same way.
class BotsTest : public MatchFixture {
protected:
    // The bot list is set after Lay, so the list given here is the one the turn uses. Players 2
    // and 3 act unless a test names others; an owner outside the list gives no orders.
    void LayBots(const std::vector<PlanetSpec>& specs, std::vector<int32_t> bots = {2, 3}) {
        Lay(specs);
        m.botPlayers = bots;
    }
    // Ships that left for `target` this turn.
    int32_t SentTo(const Planet& target, int32_t owner = -1) const {
        // Sums ships, not fleets, and covers fleets from earlier turns too, as long as they are
        // still flying. A negative owner counts everybody's.
        int32_t n = 0;
        for (const Fleet* f : m.fleets)
            if (f->target == &target && (owner < 0 || f->owner == owner)) n += f->ships;
        return n;
    }
};

TEST(BotTurnTest, BotsActEveryTwoSecondsFromTheStart) {
    Match m;
    m.botCount = 3;
    m.StartMatch(404);
    // Counts fleets of seats 2 to 4, the three bots. An order puts each ship in a fleet of its
    // own, so this number can be compared with ships sent.
    auto botFleets = [&] {
        int n = 0;
        for (const Fleet* f : m.fleets) n += (f->owner >= 2 && f->owner <= 4) ? 1 : 0;
        return n;
    };
    LastStandingMode mode(1);
    std::vector<BotAction> actions;
    // Seven steps of 0.25 s make 1.75 s, which leaves 0.25 s of the two-second wait. The eighth
    // step uses that up, the bots act, and the timer is back at 2.0.
    for (int i = 0; i < 7; ++i) {
        StepMatch(m, 0.25f, test::StepWith(&mode, &actions));
        EXPECT_TRUE(actions.empty());
    }
    EXPECT_EQ(botFleets(), 0);
    EXPECT_FLOAT_EQ(m.botTimer, 0.25f);
    StepMatch(m, 0.25f, test::StepWith(&mode, &actions));
    EXPECT_GT(botFleets(), 0) << "every mother holds 80 ships and sees a weaker planet";
    EXPECT_FLOAT_EQ(m.botTimer, 2.0f);
    for (const Fleet* f : m.fleets) EXPECT_NE(f->owner, 1) << "the player is no bot";
    // Each mother's half left in one order, and the turn says so.
    int32_t sent = 0;
    ASSERT_EQ(actions.size(), 3u);
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].kind, BotAction::Kind::Send);
        EXPECT_EQ(actions[i].player, static_cast<int32_t>(i) + 2) << "bots in their order";
        EXPECT_TRUE(actions[i].send);
        EXPECT_GT(actions[i].send.ships, 40) << "half of a mother that has produced for 2 s";
        sent += actions[i].send.ships;
    }
    // Holds only while no ship has landed yet: one fleet per ship, and the turn was taken in the
    // step just made.
    EXPECT_EQ(sent, botFleets());
}

// An active gate keeps the bots from acting and leaves the timer full. After the lesson they
// therefore wait the whole two seconds, not whatever was left, and then send half of 30.
TEST_F(BotsTest, ALessonTakesTheBotTurn) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 30}, {.x = 5, .z = 0, .owner = 0, .ships = 5}});
    gate.active = true;
    Run(3.0f, 0.25f);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_FLOAT_EQ(m.botTimer, 2.0f);
    gate.active = false;
    Run(2.0f, 0.25f);
    EXPECT_EQ(SentTo(P(2)), 15);
}

TEST_F(BotsTest, DeadBotsAreSkipped) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 30},
             {.x = 5, .z = 0, .owner = 0, .ships = 5},
             {.x = 40, .z = 0, .owner = 3, .ships = 30},
             {.x = 45, .z = 0, .owner = 0, .ships = 5},
             {.x = -40, .z = 0, .owner = 4, .ships = 30}});
    // The planet keeps its owner and its 30 ships, enough to take the 5 next to it, so the alive
    // flag alone is what silences player 3.
    m.alive[3] = false;
    std::vector<BotAction> actions;
    m.Bots(&actions);
    EXPECT_EQ(SentTo(P(2), 2), 15);
    EXPECT_EQ(SentTo(P(4)), 0);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].player, 2);
}

TEST_F(BotsTest, StrongPlanetsAttackClearlyWeakerOnes) {
    struct Case {
        int32_t garrison, target;
        bool attacks;
    };
    // 20 · 0.65 = 13 must exceed the target's garrison; below 20 nobody attacks.
    const Case cases[] = {{19, 1, false}, {20, 12, true}, {20, 13, false}, {40, 25, true}, {40, 26, false}, {21, 0, true}};
    // Both limits are strict at the edge: 40 ships give 26, which beats 25 but not 26. A garrison
    // of 19 gives 12.35 against 1 and still stays home, because the floor of 20 is a separate
    // condition.
    for (const Case& c : cases) {
        LayBots({{.x = 0, .z = 0, .owner = 2, .ships = c.garrison}, {.x = 5, .z = 0, .owner = 0, .ships = c.target}});
        m.Bots();
        EXPECT_EQ(SentTo(P(2)), c.attacks ? c.garrison / 2 : 0) << c.garrison << " against " << c.target;
        // Halving rounds down, so the odd ship stays: 21 sends 10 and keeps 11.
        EXPECT_EQ(P(1).ships, c.attacks ? c.garrison - c.garrison / 2 : c.garrison);
    }
}

// The lowest score wins. The numbers fit distance plus 0.15 per defending ship, less 8 for an
// enemy mother: 8 + 1.5 = 9.5 for the neutral planet, 15 + 1.8 - 8 = 8.8 for the mother. With 20
// ships the bot can beat either garrison (13 against 10 or 12), so only the score decides.
TEST_F(BotsTest, AnEnemyMotherIsWorthEightUnitsOfDistance) {
    for (bool mother : {true, false}) {
        // Neutral 10 ships at 8: score 9.5. Player 3's planet of 12 ships at 15: 8.8 as a
        // mother, 16.8 otherwise.
        LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 20},
                 {.x = 8, .z = 0, .owner = 0, .ships = 10},
                 {.x = 0, .z = 15, .owner = 3, .ships = 12, .mother = mother}});
        // At 15 units the planet is out of the bot's sight and would not be considered at all
        // without this.
        P(3).discovered[2] = true;
        m.botPlayers = {2};
        m.Bots();
        EXPECT_EQ(SentTo(P(3)), mother ? 10 : 0) << "mother " << mother;
        EXPECT_EQ(SentTo(P(2)), mother ? 0 : 10);
    }
}

// Both planets are 5 away with 10 ships, so their scores are equal. A later planet has to be
// strictly better to replace the one already chosen; letting equals replace it would change which
// planet is attacked.
TEST_F(BotsTest, TheFirstPlanetInListOrderWinsATie) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 30}, {.x = 0, .z = 5, .owner = 0, .ships = 10}, {.x = 5, .z = 0, .owner = 0, .ships = 10}});
    m.Bots();
    EXPECT_EQ(SentTo(P(2)), 15);
    EXPECT_EQ(SentTo(P(3)), 0);
}

TEST_F(BotsTest, BotsNeverTargetWhatTheyCannotSee) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 40}, {.x = 12, .z = 0, .owner = 1, .ships = 1}});
    m.Bots();
    EXPECT_TRUE(m.fleets.empty()) << "the player's planet lies beyond the bot's sight";
    // A running scan by player 2 is enough to make the planet a target, though nothing else about
    // it has changed. The bot then sends half of its 40.
    P(2).scannedUntil[2] = m.time + 1;
    m.Bots();
    EXPECT_EQ(SentTo(P(2)), 20);
}

// The 30 ships waiting at planet 2 would pass both tests for an attack on planet 3 (at least 20,
// and 19.5 against 1). They are not used, because a bot's attack starts from the garrison of a
// planet it owns, and its own planet has just 5.
TEST_F(BotsTest, BotsDoNotSendFromPlanetsTheyOnlyAttack) {
    LayBots({{.x = -40, .z = 0, .owner = 2, .ships = 5}, {.x = 0, .z = 0, .owner = 0, .ships = 100}, {.x = 5, .z = 0, .owner = 0, .ships = 1}});
    // Freezing keeps the landed ships waiting as attackers instead of fighting the garrison.
    Freeze(P(2));
    Land(2, P(2), 30);
    m.Bots();
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_EQ(Ships(P(2).attackers, 2), 30);
}

// The shield is centred on the attacked planet, not on the shield planet 30 units away, and covers
// neighbours close to that centre: the one at 4 is in, those at 10 are out. Garrisons of 5 are too
// small to attack, so the shield is the turn's only action.
TEST_F(BotsTest, ShieldGoesUpOverTheFirstAttackedUnshieldedPlanet) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 5, .kind = "shield"},
             {.x = 20, .z = 0, .owner = 2, .ships = 5},  // attacked, already shielded
             {.x = 30, .z = 0, .owner = 2, .ships = 5},  // attacked
             {.x = 34, .z = 0, .owner = 2, .ships = 5},  // 4 from it
             {.x = 40, .z = 0, .owner = 2, .ships = 5},  // 10 from it
             {.x = 30, .z = 20, .owner = 3, .ships = 5}});
    Freeze(P(2));
    Freeze(P(3));
    Land(3, P(2), 1);
    Land(3, P(3), 1);
    // Shorter than the five seconds a new shield lasts, so covering planet 2 again would show as a
    // changed end time.
    const double earlier = m.time + 1;
    P(2).shieldUntil = earlier;
    std::vector<BotAction> actions;
    m.Bots(&actions);
    EXPECT_EQ(P(2).shieldUntil, earlier);
    EXPECT_EQ(P(3).shieldUntil, m.time + 5);
    EXPECT_EQ(P(4).shieldUntil, m.time + 5);
    EXPECT_EQ(P(5).shieldUntil, 0.0);
    EXPECT_FLOAT_EQ(P(1).cooldown, 20.0f);
    ASSERT_EQ(actions.size(), 1u);
    const BotAction& a = actions[0];
    EXPECT_EQ(a.kind, BotAction::Kind::Shield);
    EXPECT_EQ(a.player, 2);
    EXPECT_EQ(a.source, 1);
    EXPECT_EQ(a.center, P(3).pos);
    EXPECT_TRUE(a.skill);
    // Planets 3 and 4; the count includes the centre.
    EXPECT_EQ(a.skill.planets, 2);
}

// Two separate reasons to hold back: first the skill is ready but no planet is attacked, then a
// planet is attacked but the skill is not ready.
TEST_F(BotsTest, NoShieldWithoutAnAttackOrWhileCoolingDown) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 5, .kind = "shield"}, {.x = 30, .z = 0, .owner = 2, .ships = 5}});
    m.Bots();
    EXPECT_EQ(P(2).shieldUntil, 0.0);
    EXPECT_EQ(P(1).cooldown, 0.0f);
    Freeze(P(2));
    Land(3, P(2), 1);
    // Set by hand, and m.Bots() does not count it down, so any value above zero blocks the skill
    // here.
    P(1).cooldown = 1;
    m.Bots();
    EXPECT_EQ(P(2).shieldUntil, 0.0);
}

// Two distances matter. The fleet aimed at must be within 10 of the EMP planet, which holds for
// the first one alone; the pulse then reaches 6 around that fleet. The second fleet is more than
// 12 from the planet but 5 from the first, so it is caught.
TEST_F(BotsTest, EmpFiresAtAFleetComingForTheBotsPlanets) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 5, .kind = "emp"},
             {.x = 15, .z = 0, .owner = 2, .ships = 5},
             {.x = -30, .z = 0, .owner = 1, .ships = 5}});
    Fleet* coming = Fly(1, P(3), P(2), {8, 0, 0}, 3, 100);
    (void)coming;
    Fly(1, P(3), P(2), {12, 0, 3}, 2, 100);   // within 6 of the first: caught too
    Fly(1, P(3), P(2), {14.1f, 0, 0}, 4, 100);  // 6.1 from the first: spared
    std::vector<BotAction> actions;
    m.Bots(&actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, BotAction::Kind::Emp);
    EXPECT_EQ(actions[0].center, (Vec3{8, 0, 0})) << "aimed where the fleet was";
    EXPECT_EQ(actions[0].skill.destroyed, 2);
    EXPECT_FLOAT_EQ(P(1).cooldown, 20.0f);
    ASSERT_EQ(m.fleets.size(), 1u);
    EXPECT_EQ(m.fleets[0]->ships, 4);
    // Kills count ships, 3 + 2, while skill.destroyed counts the two fleets.
    EXPECT_EQ(m.kills[2], 5);
    // Blocked around the fleet's position, not around the EMP planet.
    EXPECT_EQ(P(2).empBlockedUntil[1], 0.0) << "15 from the pulse's centre at (8, 0)";
    EXPECT_EQ(P(1).empBlockedUntil[1], 0.0) << "8 from it";
}

// Each fleet fails exactly one condition: the first is 4.2 away but flies to a neutral planet, the
// second misses the range by 0.01, the third belongs to the bot itself.
TEST_F(BotsTest, EmpIgnoresFleetsThatAreNotComingForTheBot) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 5, .kind = "emp"},
             {.x = 15, .z = 0, .owner = 2, .ships = 5},
             {.x = -30, .z = 0, .owner = 1, .ships = 5},
             {.x = 0, .z = 30, .owner = 0, .ships = 5}});
    Fly(1, P(3), P(4), {3, 0, 3}, 3, 100);        // heading for a neutral planet
    Fly(1, P(3), P(2), {10.01f, 0, 0}, 3, 100);   // coming, but beyond 10 of the EMP planet
    Fly(2, P(1), P(2), {1, 0, 0}, 3, 100);        // his own
    std::vector<BotAction> actions;
    m.Bots(&actions);
    EXPECT_EQ(P(1).cooldown, 0.0f);
    EXPECT_EQ(m.fleets.size(), 3u);
    // With no fleet to aim at the EMP is not even tried, so there is no refusal in the record
    // either.
    EXPECT_TRUE(actions.empty());
}

// The attack is chosen first (40 ships give 26 against 10), and the cannon serves that target.
// Firing costs no ships: the order still takes half of 40.
TEST_F(BotsTest, CannonSoftensTheTargetBeforeTheAttack) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 40, .kind = "cannon"}, {.x = 5, .z = 0, .owner = 3, .ships = 10}});
    std::vector<BotAction> actions;
    m.Bots(&actions);
    // The salvo first, then the order, both aimed at the target.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, BotAction::Kind::Cannon);
    EXPECT_TRUE(actions[0].skill);
    EXPECT_FALSE(actions[0].skill.defensive);
    EXPECT_EQ(actions[0].target, 2);
    EXPECT_EQ(actions[1].kind, BotAction::Kind::Send);
    EXPECT_EQ(actions[1].target, 2);
    EXPECT_EQ(actions[1].send.ships, 20);
    ASSERT_EQ(m.cannonShots.size(), 1u);
    EXPECT_EQ(m.cannonShots[0].target, &P(2));
    EXPECT_EQ(m.cannonShots[0].damage, 5);
    EXPECT_FLOAT_EQ(P(1).cooldown, 20.0f);
    EXPECT_EQ(SentTo(P(2)), 20);
    // Next turn the cannon is cooling down; the planet attacks without it.
    m.Bots();
    EXPECT_EQ(m.cannonShots.size(), 1u);
    // The first turn left 20 ships, whose 13 still beats the 10 defenders; the shot has not landed
    // because no time has passed. Half of 20 brings the total to 30.
    EXPECT_EQ(SentTo(P(2)), 30);
}

// Unlike the EMP, the cannon is tried whenever an attack is ordered, so being out of range leaves
// a refusal in the record. A refused shot starts no cooldown and does not cancel the order.
TEST_F(BotsTest, AnOutOfRangeCannonStaysQuietAndTheAttackGoesOn) {
    LayBots({{.x = 0, .z = 0, .owner = 2, .ships = 40, .kind = "cannon"}, {.x = 25, .z = 0, .owner = 3, .ships = 10}});
    P(2).discovered[2] = true;
    std::vector<BotAction> actions;
    m.Bots(&actions);
    EXPECT_TRUE(m.cannonShots.empty());
    EXPECT_EQ(P(1).cooldown, 0.0f);
    EXPECT_EQ(SentTo(P(2)), 20);
    // The refusal is in the turn's record (the player's status line leaves it out).
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, BotAction::Kind::Cannon);
    EXPECT_EQ(actions[0].skill.refusal, Refusal::NoTarget);
    EXPECT_EQ(actions[1].kind, BotAction::Kind::Send);
    EXPECT_TRUE(actions[1].send);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// What must hold after every frame of any match.
void ExpectConsistent(const Match& m, int frame) {
    // Gathers each fleet from the attacker lists and from the list in flight, so the two can be
    // checked against each other below. The ASSERT macros leave just this function; the caller has
    // to look for a fatal failure itself.
    std::vector<const Fleet*> seen;
    for (const auto& p : m.planets) {
        ASSERT_GE(p->ships, 0) << "frame " << frame;
        ASSERT_GE(p->owner, 0);
        ASSERT_LE(p->owner, kMaxPlayers);
        // Damage to defenders builds up in fractions. Whole ships must have been taken off by the
        // end of a frame, so what remains is below one.
        ASSERT_GE(p->defenseDamage, 0.0f);
        ASSERT_LT(p->defenseDamage, 1.0f);
        for (const Fleet* a : p->attackers) {
            ASSERT_GT(a->ships, 0) << "frame " << frame;
            ASSERT_EQ(a->target, p.get());
            ASSERT_FALSE(a->inFlight);
            seen.push_back(a);
        }
        // A hold is there to give the planet back to someone else; an owner who would get it back
        // from himself has no hold to run.
        if (p->captureActive) {
            ASSERT_NE(p->owner, p->captureReturnOwner) << "frame " << frame;
        }
    }
    for (const Fleet* f : m.fleets) {
        ASSERT_TRUE(f->inFlight) << "frame " << frame;
        ASSERT_GE(f->ships, 0);
        seen.push_back(f);
    }
    // Sorting the pointers puts a fleet listed twice side by side, where adjacent_find sees it.
    // The count after it catches the opposite: a live fleet in no list, or a listed one that is no
    // longer live.
    std::sort(seen.begin(), seen.end());
    ASSERT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end()) << "a fleet in two lists, frame " << frame;
    ASSERT_EQ(seen.size(), m.LiveFleets()) << "frame " << frame;
    // Everyone alive still has his mother; nobody dead does.
    for (int i = 1; i <= kMaxPlayers; ++i) {
        bool home = false;
        for (const auto& p : m.planets) home = home || (p->mother && p->homeOwner == i);
        ASSERT_EQ(home, m.alive[i]) << "player " << i << ", frame " << frame;
    }
}

// The loop's limit is 20000 frames of 0.05 s, or 1000 s of play; a match still running then fails
// the test.
TEST(BotMatchTest, AWholeBotMatchKeepsItsRecordsConsistent) {
    for (int32_t seed : {1, 77, 2026}) {
        SCOPED_TRACE(seed);
        Match m;
        m.botCount = 3;
        m.StartMatch(seed);
        // Has to follow StartMatch so that seat 1 joins the three bots for this match.
        m.botPlayers = {1, 2, 3, 4};  // the computer plays the local player too
        LastStandingMode mode(1);
        std::vector<MatchEvent> ended;
        int frame = 0;
        int32_t produced = 0;
        for (; frame < 20000 && m.running; ++frame) {
            StepMatch(m, 0.05f, test::StepWith(&mode));
            for (const MatchEvent& e : m.events)
                if (e.kind == MatchEventKind::MatchEnded) ended.push_back(e);
            // Emptied after reading, so that the next frame's loop sees new events only and a
            // MatchEnded is not collected twice.
            m.events.clear();
            if (frame % 10 == 0) ExpectConsistent(m, frame);
            // Without this a broken match would go on and repeat its failure every tenth frame.
            if (HasFatalFailure()) return;
        }
        for (int i = 1; i <= kMaxPlayers; ++i) produced += m.produced[i];
        EXPECT_GT(produced, 1000);
        int eliminations = 0;
        for (int i = 1; i <= kMaxPlayers; ++i) eliminations += m.eliminations[i];
        EXPECT_GT(eliminations, 0) << "in " << frame * 0.05f << " s of play somebody should have fallen";
        // An all-computer match runs until one player is left.
        ASSERT_FALSE(m.running) << "still running after " << frame * 0.05f << " s";
        // The match can end between two checks, so the final state is checked on its own.
        ExpectConsistent(m, frame);
        int alive = 0, last = 0;
        for (int i = 1; i <= kMaxPlayers; ++i) {
            if (!m.alive[i]) continue;
            ++alive;
            last = i;
        }
        EXPECT_EQ(alive, 1);
        // Four players and one survivor: each of the others must be counted once.
        EXPECT_EQ(eliminations, 3);
        EXPECT_TRUE(m.outcome.ended);
        EXPECT_EQ(m.outcome.winner, last) << "the one left has won";
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].owner, last);
    }
}

}  // namespace
}  // namespace vex
