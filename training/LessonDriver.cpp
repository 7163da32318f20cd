/*
 * Puts a lesson's gate on the match and steps the match under the lesson's own mode.
 */
#include "training/LessonDriver.h"

#include "play/MatchView.h"

namespace vex {

LessonDriver::LessonDriver(MatchView& view, TrainingGate& gate) : view_(view), gate_(gate) { view_.match.training = &gate_; }

LessonDriver::~LessonDriver() {
    // A gate that someone else has attached since stays in place.
    if (view_.match.training == &gate_) view_.match.training = nullptr;
}

void LessonDriver::Step(float dt, const std::function<void()>& input) {
    StepInput in;
    in.input = input;
    in.mode = &mode_;
    StepMatch(view_.match, dt, in);
}

}  // namespace vex
