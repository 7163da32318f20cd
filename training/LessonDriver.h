#pragma once
#include <functional>

#include "match/MatchStep.h"
#include "play/MatchDriver.h"

namespace vex {

class MatchView;
class TrainingGate;

// A lesson ends by its own rules (completed or failed), never by the ordinary end test: this
// mode leaves the match running whoever is left.
class LessonMode : public MatchMode {
public:
    void EndTest(Match& match, float dt) override {}
};

// What moves a lesson's match on: one StepMatch a frame with the lesson's gate attached, so the
// lesson's tick runs after the player's input and the simulation, in place of the bots' turn.
// Attaching is the driver's: it holds the gate on the match while it lives and takes it off
// when it goes (a session destroys its driver before its match).
class LessonDriver : public MatchDriver {
public:
    LessonDriver(MatchView& view, TrainingGate& gate);
    ~LessonDriver() override;
    LessonDriver(const LessonDriver&) = delete;
    LessonDriver& operator=(const LessonDriver&) = delete;

    void Step(float dt, const std::function<void()>& input) override;

private:
    MatchView& view_;
    TrainingGate& gate_;
    LessonMode mode_;
};

}  // namespace vex
