/*
 * Bot actions are collected through a pointer, so BotTurn must run after StepMatch.
 */
#include "play/MatchDriver.h"

namespace vex {

void LocalBotDriver::Step(float dt, const std::function<void()>& input) {
    StepInput in;
    in.input = input;
    in.mode = &mode_;
    in.botActions = &botActions_;
    StepMatch(view_.match, dt, in);
    view_.status.BotTurn(botActions_);
}

}  // namespace vex
