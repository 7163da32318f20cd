#pragma once
#include <functional>
#include <vector>

#include "match/MatchStep.h"
#include "play/MatchView.h"

namespace vex {

// Who moves a match on: the local rules with computer players (practice), the server through
// the online mirror, or a lesson. The session hands it the frame's time and the player's input.
class MatchDriver {
public:
    virtual ~MatchDriver() = default;
    // One frame; `input` is the local player's map input, run where the rules take due input.
    virtual void Step(float dt, const std::function<void()>& input) = 0;
};

// A practice match simulated here: one StepMatch a frame with the offline end (the local player
// falls, or one player is left), and what the bots did told to the local player's status line.
class LocalBotDriver : public MatchDriver {
public:
    explicit LocalBotDriver(MatchView& view) : view_(view), mode_(view.localPlayer) {}
    void Step(float dt, const std::function<void()>& input) override;

private:
    MatchView& view_;
    LastStandingMode mode_;
    std::vector<BotAction> botActions_;
};

}  // namespace vex
