#pragma once
#include <functional>
#include <vector>

#include "match/Match.h"

namespace vex {

// How a kind of match ends, and what its mode adds to a frame. The host hands one to every
// step: a local match ends when one player is left or the human falls; the server's modes have
// their own (teams, domination, invasion waves).
class MatchMode {
public:
    virtual ~MatchMode() = default;
    // After the bots' turn, before the end test (the invasion's waves).
    virtual void AfterTurn(Match& match, float dt) {}
    // Ends the match through Match::EndMatch when its end has come.
    virtual void EndTest(Match& match, float dt) = 0;
};

// The offline end: the match is over when one player is left, or when `human` has fallen. When
// the computer drives the human's seat too (a headless all-bot match) his fall ends nothing: it
// runs until one player is left.
class LastStandingMode : public MatchMode {
public:
    explicit LastStandingMode(int32_t human = 1) : human_(human) {}
    void EndTest(Match& match, float dt) override;

private:
    int32_t human_;
};

// What one step hands in besides the frame time.
struct StepInput {
    // The frame's due input (the player's taps, a scenario's actions), run once the clock has
    // moved and before the tick.
    std::function<void()> input;
    MatchMode* mode = nullptr;  // null: nothing ends the match
    // Filled with what the bots did this frame, in order (cleared first), when given.
    std::vector<BotAction>* botActions = nullptr;
};

// One frame of a match in the order the rules define: the clock moves, the due input runs, the
// tick (production, space battles, flight, planet battles, shells, capture holds), discovery,
// then the lesson's tick or the bots' turn every 2 s, the mode's extras and its end test. The
// client, the headless runner, the server and the tests all step through here.
void StepMatch(Match& match, float dt, const StepInput& in = {});

}  // namespace vex
