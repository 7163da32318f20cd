#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/MatchStep.h"
#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

// A mode that writes down when it was asked, and what the frame had done by then.
class RecordingMode : public MatchMode {
public:
    std::vector<std::string> calls;
    size_t fleetsAtAfterTurn = 0, fleetsAtEndTest = 0;
    int32_t endAtAfterTurn = 0;  // AfterTurn ends the match with this winner (0: it does not)
    void AfterTurn(Match& m, float) override {
        calls.push_back("after turn");
        fleetsAtAfterTurn = m.fleets.size();
        if (endAtAfterTurn) m.EndMatch(endAtAfterTurn);
    }
    void EndTest(Match& m, float) override {
        calls.push_back("end test");
        fleetsAtEndTest = m.fleets.size();
    }
};

class MatchStepTest : public MatchFixture {};

// An order given in a frame's input is in that frame's tick: its fleets have already flown.
TEST_F(MatchStepTest, TheInputRunsAfterTheClockAndBeforeTheTick) {
    Lay({{.x = 0, .z = 0, .owner = 1, .ships = 2}, {.x = 8, .z = 0, .owner = 0, .ships = 5}, {.x = -40, .z = 0, .owner = 2}});
    Run(0.5f, 0.25f);
    const double before = m.time;
    const uint32_t frame = m.frame;
    double timeSeen = -1;
    uint32_t frameSeen = 0;
    Vec3 launched;
    StepInput in;
    in.mode = &mode;
    in.input = [&] {
        timeSeen = m.time;
        frameSeen = m.frame;
        ASSERT_TRUE(m.Send(&P(1), &P(2), false));
        launched = m.fleets[0]->pos;
    };
    StepMatch(m, 0.25f, in);
    EXPECT_EQ(timeSeen, before + 0.25) << "the clock moved first";
    EXPECT_EQ(frameSeen, frame + 1);
    ASSERT_EQ(m.fleets.size(), 2u);
    EXPECT_LE(m.fleets[0]->delay, 0.0f) << "the first row leaves at once";
    // Player 1 leads under the admiral: 2.75 a second.
    EXPECT_NEAR(Distance(m.fleets[0]->pos, launched), 2.75f * 0.25f, 1e-5f) << "the order left in this frame's tick";
    // Without input a step just steps.
    StepMatch(m, 0.25f, test::StepWith(&mode));
    EXPECT_EQ(m.fleets.size(), 2u);
}

// Bot 2 holds an EMP planet (1) and a strong planet (2); player 1's fleet is coming for the
// strong one and a weak neutral planet (3) lies near it.
TEST_F(MatchStepTest, TheBotsActEveryTwoSecondsAndTheStepListsWhatTheyDidInOrder) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 5, .kind = "emp"},
         {.x = 5, .z = 0, .owner = 2, .ships = 40},
         {.x = 10, .z = 0, .owner = 0, .ships = 3},
         {.x = -40, .z = 0, .owner = 1, .ships = 5}});
    m.botPlayers = {2};
    Fly(1, P(4), P(2), {-6, 0, 0}, 3, 100);  // waits 6 from the EMP planet
    for (int i = 0; i < 7; ++i) {
        Step(0.25f);
        EXPECT_TRUE(botActions.empty()) << "step " << i;
    }
    Step(0.25f);  // 2 s: the bots' turn
    ASSERT_EQ(botActions.size(), 2u);
    const BotAction& emp = botActions[0];
    EXPECT_EQ(emp.kind, BotAction::Kind::Emp);
    EXPECT_EQ(emp.player, 2);
    EXPECT_EQ(emp.source, 1);
    EXPECT_EQ(emp.center, (Vec3{-6, 0, 0}));
    EXPECT_TRUE(emp.skill);
    EXPECT_EQ(emp.skill.destroyed, 1);
    EXPECT_EQ(emp.skill.witnesses, 1u << 2) << "only the bot's planets are near the pulse";
    const BotAction& send = botActions[1];
    EXPECT_EQ(send.kind, BotAction::Kind::Send);
    EXPECT_EQ(send.player, 2);
    EXPECT_EQ(send.source, 2);
    EXPECT_EQ(send.target, 3);
    EXPECT_TRUE(send.send);
    EXPECT_EQ(send.send.ships, 20);
    EXPECT_EQ(m.fleets.size(), 20u) << "the burnt fleet is gone, the order's fleets fly";
    // The next step starts a new list; the next turn is 2 s away.
    Step(0.25f);
    EXPECT_TRUE(botActions.empty());
    EXPECT_FLOAT_EQ(m.botTimer, 1.75f);
}

TEST_F(MatchStepTest, TheModeComesAfterTheBotsAndItsEndTestLast) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 40}, {.x = 5, .z = 0, .owner = 0, .ships = 3}, {.x = -40, .z = 0, .owner = 1}});
    m.botPlayers = {2};
    m.botTimer = 0.1f;
    RecordingMode rec;
    StepMatch(m, 0.25f, test::StepWith(&rec));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"after turn", "end test"}));
    EXPECT_EQ(rec.fleetsAtAfterTurn, 20u) << "the bots had sent by then";
    EXPECT_EQ(rec.fleetsAtEndTest, 20u);
    // A mode whose extras end the match is not asked for its end test.
    rec.calls.clear();
    rec.endAtAfterTurn = 2;
    StepMatch(m, 0.25f, test::StepWith(&rec));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"after turn"}));
    EXPECT_FALSE(m.running);
    EXPECT_EQ(m.outcome.winner, 2);
}

TEST_F(MatchStepTest, EndMatchNamesTheWinnerAndHisTeam) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 30, .z = 0, .owner = 2}});
    m.EndMatch(3, 2);
    EXPECT_FALSE(m.running);
    EXPECT_TRUE(m.outcome.ended);
    EXPECT_EQ(m.outcome.winner, 3);
    EXPECT_EQ(m.outcome.winnerTeam, 2);
    const std::vector<MatchEvent> ended = Events(MatchEventKind::MatchEnded);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].owner, 3);
    EXPECT_EQ(ended[0].other, 2);
}

// The offline end: one player left, or the human has fallen; an all-computer match runs on
// until one is left.
TEST_F(MatchStepTest, LastStandingEndsWhenOneIsLeftOrTheHumanFalls) {
    struct Case {
        const char* name;
        std::vector<int32_t> alive;
        bool humanIsBot;
        bool ends;
        int32_t winner;
    };
    const Case cases[] = {
        {"the human and a bot", {1, 2}, false, false, 0},
        {"the human alone", {1}, false, true, 1},
        {"two bots after the human fell", {2, 3}, false, true, 0},
        {"one bot left", {3}, false, true, 3},
        {"nobody", {}, false, true, 0},
        {"all bots: two left", {2, 3}, true, false, 0},
        {"all bots: the human's seat and another", {1, 4}, true, false, 0},
        {"all bots: one left", {2}, true, true, 2},
        {"all bots: the human's seat left", {1}, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 30, .z = 0, .owner = 2}, {.x = 60, .z = 0, .owner = 3}, {.x = 90, .z = 0, .owner = 4}});
        m.botPlayers = c.humanIsBot ? std::vector<int32_t>{1, 2, 3, 4} : std::vector<int32_t>{2, 3, 4};
        m.alive.fill(false);
        for (int32_t p : c.alive) m.alive[p] = true;
        m.events.clear();
        LastStandingMode(1).EndTest(m, 0);
        EXPECT_EQ(m.running, !c.ends);
        EXPECT_EQ(m.outcome.ended, c.ends);
        EXPECT_EQ(m.outcome.winner, c.winner);
        EXPECT_EQ(CountEvents(MatchEventKind::MatchEnded), c.ends ? 1 : 0);
    }
}

// While a lesson runs its tick takes the bots' turn and the end test: it decides when the
// match ends.
TEST_F(MatchStepTest, AnActiveLessonReplacesTheBotsAndTheEndTest) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 40}, {.x = 5, .z = 0, .owner = 0, .ships = 3}, {.x = -40, .z = 0, .owner = 1}});
    m.botPlayers = {2};
    m.alive[1] = false;  // would end the match at once
    gate.active = true;
    RecordingMode rec;
    for (int i = 0; i < 12; ++i) StepMatch(m, 0.25f, test::StepWith(&rec, &botActions));
    EXPECT_TRUE(m.running);
    EXPECT_TRUE(m.fleets.empty()) << "no bot has moved";
    EXPECT_TRUE(botActions.empty());
    EXPECT_TRUE(rec.calls.empty()) << "nor was the mode asked";
    EXPECT_EQ(gate.ticks, 12);
    EXPECT_FLOAT_EQ(gate.ticked, 3.0f);
    EXPECT_EQ(m.time, 3.0) << "the clock and the tick still run";
    // The lesson over, the very next step has its bots and its end.
    gate.active = false;
    Step(0.25f);
    EXPECT_FALSE(m.running);
    EXPECT_EQ(gate.ticks, 12);
}

TEST_F(MatchStepTest, NothingStepsOnceTheMatchStops) {
    Lay({{.x = 0, .z = 0, .owner = 2, .ships = 40}, {.x = 5, .z = 0, .owner = 0, .ships = 3}, {.x = -40, .z = 0, .owner = 1}});
    m.botPlayers = {2};
    Fly(2, P(1), P(2), {1, 0, 0}, 3);
    m.running = false;
    const uint64_t hash = m.StateHash();
    const uint32_t frame = m.frame;
    botActions.push_back({});  // left from an earlier frame
    bool inputRan = false;
    RecordingMode rec;
    for (int i = 0; i < 12; ++i) StepMatch(m, 0.25f, {.input = [&] { inputRan = true; }, .mode = &rec, .botActions = &botActions});
    EXPECT_FALSE(inputRan);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(botActions.empty()) << "the list says this frame's turn: none";
    EXPECT_EQ(m.StateHash(), hash);
    EXPECT_EQ(m.frame, frame);
    EXPECT_EQ(m.time, 0.0);
}

}  // namespace
}  // namespace vex
