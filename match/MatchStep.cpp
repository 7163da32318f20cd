/*
 * Steps a match one frame at a time and tests for the offline end, with an active lesson taking
 * the place of both the bots and the mode.
 */
#include "match/MatchStep.h"

namespace vex {

void LastStandingMode::EndTest(Match& m, float) {
    int32_t count = 0, last = 0;
    for (int32_t i = 1; i <= kMaxPlayers; ++i)
        if (m.alive[i]) {
            ++count;
            last = i;
        }
    const bool humanAlive = human_ >= 1 && human_ <= kMaxPlayers && m.alive[human_];
    // A human who falls while three others live ends the match with winner 0; with a bot in his
    // seat only the count matters.
    const bool goesOn = m.IsBot(human_) ? count > 1 : (humanAlive && count != 1);
    if (goesOn) return;
    m.EndMatch(count == 1 ? last : 0);
}

void StepMatch(Match& m, float dt, const StepInput& in) {
    if (in.botActions) in.botActions->clear();
    if (!m.running) return;
    m.AdvanceTime(dt);
    if (in.input) in.input();
    m.TickSimulation(dt);
    m.Discover();
    if (m.training && m.training->Active()) {
        m.training->Tick(dt);
        return;
    }
    m.botTimer -= dt;
    if (m.botTimer <= 0) {
        m.botTimer = MatchRules::BotPeriod;
        m.Bots(in.botActions);
    }
    if (in.mode) {
        in.mode->AfterTurn(m, dt);
        if (m.running) in.mode->EndTest(m, dt);
    }
}

}  // namespace vex
