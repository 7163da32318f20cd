#pragma once
#include <cmath>
#include <cstdint>

namespace vex {

// A room's deadline: the ready countdown, the auto-fill wait, the seconds a finished match is
// still shown. It runs while its condition holds, on whichever clock the caller passes (the
// room clock, or real time), and the lobby shows it in whole seconds rounded up.
class Countdown {
public:
    // Starts the countdown when wanted and not yet running (a running one keeps its end);
    // stops it when not wanted.
    void Keep(bool wanted, double now, double length) {
        if (!wanted)
            end_ = -1;
        else if (end_ < 0)
            end_ = now + length;
    }
    void Stop() { end_ = -1; }
    bool Running() const { return end_ >= 0; }
    bool Due(double now) const { return end_ >= 0 && now >= end_; }
    // Whole seconds left, rounded up; -1 when not running.
    int32_t SecondsLeft(double now) const { return end_ < 0 ? -1 : static_cast<int32_t>(std::ceil(end_ - now)); }

private:
    double end_ = -1;
};

}  // namespace vex
