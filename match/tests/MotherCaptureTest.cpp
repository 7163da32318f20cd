#include <gtest/gtest.h>

#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

// 1: player 1's mother; 2: player 2's empty mother with two more planets of his (3, 4);
// 5: player 3's mother, far away, so the match goes on after player 2 is gone.
class MotherCaptureTest : public MatchFixture {
protected:
    static constexpr float kDt = 0.25f;
    void SetUp() override {
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 20, .size = 2.8f, .mother = true},
             {.x = 20, .z = 0, .owner = 2, .ships = 0, .size = 2.8f, .mother = true},
             {.x = 25, .z = 0, .owner = 2, .ships = 5},
             {.x = 20, .z = 5, .owner = 2, .ships = 5},
             {.x = -30, .z = 0, .owner = 3, .ships = 50, .size = 2.8f, .mother = true}});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step(kDt);
    }
};

TEST_F(MotherCaptureTest, HoldingAnEnemyMotherFiveSecondsEliminatesHim) {
    Fleet* flying = Fly(2, P(3), P(1), {24, 0, 0}, 4, 100);
    Freeze(P(5));
    Land(2, P(5), 3);
    Land(1, P(2), 10);
    Planet& mother = P(2);
    ASSERT_EQ(mother.owner, 1);
    ASSERT_TRUE(mother.captureActive);
    EXPECT_EQ(mother.captureReturnOwner, 2);
    EXPECT_EQ(m.DisplayOwner(mother), 2);
    EXPECT_EQ(m.captures[1], 1);

    Frames(19);  // 4.75 s
    EXPECT_TRUE(m.alive[2]);
    EXPECT_TRUE(mother.mother);
    EXPECT_NEAR(mother.captureElapsed, 4.75f, 1e-3f);
    Frames(1);
    EXPECT_FALSE(m.alive[2]);
    EXPECT_FALSE(mother.captureActive);
    EXPECT_FALSE(mother.mother);
    EXPECT_FALSE(mother.crownShown);
    EXPECT_FALSE(mother.structureActive);
    EXPECT_FLOAT_EQ(mother.rate, StarMap::ProductionRate(2.8f, false, false));
    EXPECT_EQ(m.DisplayOwner(mother), 1);
    EXPECT_EQ(m.eliminations[1], 1);
    EXPECT_EQ(m.homeworlds[1], 2);
    EXPECT_EQ(m.captures[1], 1 + 2) << "the mother and his two other planets";
    EXPECT_EQ(P(3).owner, 1);
    EXPECT_EQ(P(4).owner, 1);
    EXPECT_FALSE(P(3).captureActive) << "handed over planets change colour at once";
    // His fleets in flight are handed over empty and vanish next frame; his waiting ones go now.
    EXPECT_EQ(flying->owner, 1);
    EXPECT_EQ(flying->ships, 0);
    for (int32_t player : {1, 2, 3}) EXPECT_FALSE(Sees(player, flying)) << "an empty fleet is nobody's sight";
    EXPECT_TRUE(P(5).attackers.empty());
    EXPECT_EQ(CountEvents(MatchEventKind::PlayerEliminated), 1);
    Frames(1);
    EXPECT_TRUE(m.fleets.empty());
    EXPECT_TRUE(m.running);
    EXPECT_FALSE(m.outcome.ended);
    EXPECT_EQ(CountEvents(MatchEventKind::MatchEnded), 0);
}

TEST_F(MotherCaptureTest, AHoldTheEliminatedPlayerWasRunningCarriesOnForTheCaptor) {
    // Player 2 is holding player 3's mother when player 1 eliminates player 2: the hold goes
    // on under player 1 and player 3 falls when it ends.
    Land(1, P(2), 10);
    Frames(4);  // player 1's hold of player 2's mother is 1 s old
    P(5).ships = 0;
    Land(2, P(5), 4);
    ASSERT_EQ(P(5).owner, 2);
    ASSERT_TRUE(P(5).captureActive);
    Frames(16);
    ASSERT_FALSE(m.alive[2]);
    EXPECT_EQ(P(5).owner, 1);
    EXPECT_TRUE(P(5).captureActive) << "the hold was not finished";
    EXPECT_EQ(P(5).captureReturnOwner, 3);
    EXPECT_TRUE(m.alive[3]);
    EXPECT_TRUE(m.running);
    Frames(3);
    EXPECT_TRUE(m.alive[3]);
    Frames(1);
    EXPECT_FALSE(m.alive[3]);
    EXPECT_EQ(m.eliminations[1], 2);
    EXPECT_FALSE(m.running);
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 1);
}

TEST_F(MotherCaptureTest, ATakenMotherAlwaysReturnsToItsHome) {
    // Player 2's mother is in player 3's hands without a hold (as a lesson or the server may
    // leave it); when player 1 takes it, a failed hold gives it back to player 2.
    m.SetOwner(P(2), 3, false);
    ASSERT_FALSE(P(2).captureActive);
    Land(1, P(2), 4);
    ASSERT_EQ(P(2).owner, 1);
    EXPECT_EQ(P(2).captureReturnOwner, 2);
    EXPECT_EQ(m.DisplayOwner(P(2)), 2);
    ASSERT_TRUE(m.Send(&P(2), &P(3), false));
    EXPECT_EQ(P(2).owner, 2);
}

TEST_F(MotherCaptureTest, HoldsThatWouldReturnToTheEliminatedGoToHisCaptor) {
    // Player 3 takes player 2's mother; meanwhile player 1 takes one of player 2's planets and
    // player 3 another. When player 2 falls, nothing can go back to him any more.
    Land(3, P(2), 5);
    Frames(8);
    P(3).ships = 0;
    Land(1, P(3), 3);
    P(4).ships = 0;
    Land(3, P(4), 2);
    ASSERT_EQ(P(3).captureReturnOwner, 2);
    ASSERT_EQ(P(4).captureReturnOwner, 2);
    Frames(12);
    ASSERT_FALSE(m.alive[2]);
    EXPECT_EQ(P(3).owner, 1);
    EXPECT_TRUE(P(3).captureActive);
    EXPECT_EQ(P(3).captureReturnOwner, 3);
    EXPECT_EQ(m.DisplayOwner(P(3)), 3);
    EXPECT_EQ(P(4).owner, 3);
    EXPECT_FALSE(P(4).captureActive) << "his captor already holds it: it is simply his";
    // Emptied during its hold, the planet goes to the heir, not to a dead player.
    ASSERT_TRUE(m.Send(&P(3), &P(1), false));
    EXPECT_EQ(P(3).owner, 3);
    for (const auto& p : m.planets) EXPECT_NE(p->owner, 2) << "planet " << p->localId;
}

TEST_F(MotherCaptureTest, AttackersFreezeTheHoldCountdown) {
    Land(1, P(2), 10);
    Frames(8);  // 2 s
    const float elapsed = P(2).captureElapsed;
    Freeze(P(2));
    Land(3, P(2), 3);
    Frames(12);
    EXPECT_EQ(P(2).captureElapsed, elapsed);
    EXPECT_TRUE(P(2).captureActive);
    EXPECT_TRUE(m.alive[2]);
    Unfreeze();
    Frames(3);  // the combat step kills the attackers
    ASSERT_TRUE(P(2).attackers.empty());
    EXPECT_TRUE(m.alive[2]);
    Frames(13);
    EXPECT_FALSE(m.alive[2]);
    EXPECT_EQ(P(2).owner, 1);
}

TEST_F(MotherCaptureTest, RetakingOnesOwnMotherEndsTheHold) {
    Land(1, P(2), 10);
    Frames(4);
    Land(2, P(2), 15);
    Frames(3);
    Planet& mother = P(2);
    EXPECT_EQ(mother.owner, 2);
    EXPECT_EQ(mother.ships, 5);
    EXPECT_FALSE(mother.captureActive);
    EXPECT_TRUE(mother.mother);
    Frames(30);
    EXPECT_TRUE(m.alive[2]);
    EXPECT_TRUE(mother.mother);
    EXPECT_EQ(m.eliminations[1], 0);
    EXPECT_EQ(m.eliminations[2], 0);
}

TEST_F(MotherCaptureTest, ATakenPlanetChangesColourAfterFiveSeconds) {
    Planet& p = P(3);
    p.ships = 0;
    Land(1, p, 1);
    ASSERT_EQ(p.owner, 1);
    EXPECT_EQ(m.DisplayOwner(p), 2);
    // A friendly arrival joins and leaves the hold running.
    Frames(8);
    Land(1, p, 2);
    EXPECT_EQ(p.ships, 3);
    EXPECT_TRUE(p.captureActive);
    Frames(12);
    EXPECT_FALSE(p.captureActive);
    EXPECT_EQ(m.DisplayOwner(p), 1);
    EXPECT_EQ(CountEvents(MatchEventKind::CaptureCompleted), 1);
    EXPECT_EQ(CountEvents(MatchEventKind::SoundCapture), 1);
    EXPECT_TRUE(m.alive[2]) << "an ordinary planet eliminates nobody";
}

TEST_F(MotherCaptureTest, APlanetFallingAgainKeepsTheFirstReturnOwner) {
    P(3).ships = 0;
    Land(1, P(3), 1);
    Frames(4);
    Land(3, P(3), 5);
    Frames(3);  // 5 against 1: player 3 takes it
    EXPECT_EQ(P(3).owner, 3);
    EXPECT_TRUE(P(3).captureActive);
    EXPECT_EQ(P(3).captureReturnOwner, 2);
    EXPECT_LT(P(3).captureElapsed, 1.0f) << "a new hold";
    Land(2, P(3), 9);
    Frames(3);  // the return owner takes it back: no hold
    EXPECT_EQ(P(3).owner, 2);
    EXPECT_FALSE(P(3).captureActive);
}

TEST_F(MotherCaptureTest, TheHumansEliminationEndsTheMatchWithoutAWinner) {
    P(1).ships = 0;
    Land(2, P(1), 5);
    Frames(19);
    EXPECT_TRUE(m.running);
    EXPECT_FALSE(m.outcome.ended);
    Frames(1);
    EXPECT_FALSE(m.alive[1]);
    EXPECT_TRUE(m.alive[2]);
    EXPECT_TRUE(m.alive[3]);
    EXPECT_FALSE(m.running);
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 0) << "two players are left: nobody has won";
    EXPECT_EQ(m.MotherThreatFor(1).ships, 0) << "a lost mother threatens nobody any more";
    const std::vector<MatchEvent> ended = Events(MatchEventKind::MatchEnded);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].owner, 0);
    EXPECT_EQ(ended[0].other, 0);
    // Nothing steps after the end.
    const uint64_t after = m.StateHash();
    Frames(4);
    EXPECT_EQ(m.StateHash(), after);
    EXPECT_EQ(CountEvents(MatchEventKind::MatchEnded), 1);
}

TEST_F(MotherCaptureTest, EliminatingTheLastBotWins) {
    Land(1, P(2), 10);
    Frames(21);
    ASSERT_FALSE(m.alive[2]);
    EXPECT_TRUE(m.running);
    P(5).ships = 0;
    Land(1, P(5), 4);
    Frames(21);
    EXPECT_FALSE(m.alive[3]);
    EXPECT_FALSE(m.running);
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 1);
    EXPECT_EQ(m.outcome.winnerTeam, 0);
    EXPECT_EQ(m.eliminations[1], 2);
    EXPECT_EQ(m.homeworlds[1], 3);
    const std::vector<MatchEvent> ended = Events(MatchEventKind::MatchEnded);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].owner, 1);
}

TEST_F(MotherCaptureTest, ALessonRunsInsteadOfTheEndTest) {
    gate.active = true;
    m.alive[1] = false;
    Frames(2);
    EXPECT_TRUE(m.running);
    gate.active = false;
    Frames(1);
    EXPECT_FALSE(m.running);
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 0);
}

TEST_F(MotherCaptureTest, TheThreatCountsWhatClosesInOnTheMother) {
    Frames(1);
    MotherThreat t = m.MotherThreatFor(1);
    EXPECT_EQ(t.mother, &P(1));
    EXPECT_EQ(t.ships, 0);
    EXPECT_EQ(t.countdown, -1);
    Fly(2, P(3), P(1), {10, 0, 0}, 4, 100);       // 10 away, coming: counts
    Fly(3, P(5), P(1), {-10.01f, 0, 0}, 7, 100);  // just outside 10
    Fly(2, P(3), P(5), {1, 0, 0}, 6, 100);        // close, but heading elsewhere
    Fly(1, P(1), P(2), {1, 0, 1}, 9, 100);        // his own
    Freeze(P(1));
    Land(3, P(1), 2);
    Frames(1);
    t = m.MotherThreatFor(1);
    EXPECT_EQ(t.ships, 4 + 2);
    EXPECT_EQ(t.countdown, -1);
    // Another player's mother: player 1's fleet heading for it is still 19 away.
    EXPECT_EQ(m.MotherThreatFor(2).mother, &P(2));
    EXPECT_EQ(m.MotherThreatFor(2).ships, 0);
    EXPECT_EQ(m.MotherThreatFor(4).mother, nullptr) << "player 4 has no mother";
    EXPECT_EQ(m.MotherThreatFor(4).ships, 0);
}

TEST_F(MotherCaptureTest, ACapturedMotherStaysAThreatOfAtLeastOne) {
    P(1).ships = 0;
    Land(2, P(1), 1);
    ASSERT_EQ(P(1).owner, 2);
    ASSERT_EQ(P(1).ships, 1);
    P(1).ships = 0;
    Frames(5);  // 1.25 s of the hold
    MotherThreat t = m.MotherThreatFor(1);
    EXPECT_EQ(t.mother, &P(1));
    EXPECT_EQ(t.ships, 1);
    EXPECT_EQ(t.countdown, 4);
    P(1).ships = 6;
    Frames(4);  // 2.25 s
    t = m.MotherThreatFor(1);
    EXPECT_EQ(t.ships, 6);
    EXPECT_EQ(t.countdown, 3);
}

TEST_F(MotherCaptureTest, TeamMatesFleetsAreNoThreat) {
    m.teams = {{1, 1}, {2, 1}, {3, 2}};
    m.teamAlliances = true;
    Fly(2, P(3), P(1), {5, 0, 0}, 4, 100);
    Fly(3, P(5), P(1), {-5, 0, 0}, 3, 100);
    Frames(1);
    EXPECT_EQ(m.MotherThreatFor(1).ships, 3);
}

TEST_F(MotherCaptureTest, TotalShipsCountsGarrisonsWaitingAndFlyingShips) {
    Freeze(P(3));
    Land(1, P(3), 3);
    Fly(1, P(1), P(5), {-5, 0, 0}, 4, 100);
    Fly(2, P(3), P(5), {15, 0, 0}, 2, 100);
    EXPECT_EQ(m.TotalShips(1), 20 + 3 + 4);
    EXPECT_EQ(m.TotalShips(2), 0 + 5 + 5 + 2);
    EXPECT_EQ(m.TotalShips(3), 50);
    EXPECT_EQ(m.TotalShips(4), 0);
}

}  // namespace
}  // namespace vex
