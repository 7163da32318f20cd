#pragma once
#include <cstdint>

namespace vex {

// The two clocks of a frame. Game time is scaled (pause menus set the scale to 0); real time is
// never scaled and drives input windows, retries, timeouts and GUI animation.
struct FrameClock {
    static constexpr double kMaxFrameTime = 1.0 / 3.0;  // a stall never jumps the game further

    double time = 0;              // scaled game time, seconds
    double deltaTime = 0;         // scaled frame time
    double realTime = 0;          // unscaled seconds since start
    double unscaledDeltaTime = 0; // clamped, unscaled frame time
    double timeScale = 1;
    int64_t frameCount = 0;       // frames begun so far; the first frame is 1

    // Starts a frame that took rawSeconds of wall time (or the fixed step).
    void Advance(double rawSeconds) {
        double dt = rawSeconds;
        if (!(dt >= 0)) dt = 0;  // also catches NaN
        if (dt > kMaxFrameTime) dt = kMaxFrameTime;
        const double scale = timeScale > 0 ? timeScale : 0;
        unscaledDeltaTime = dt;
        deltaTime = dt * scale;
        realTime += dt;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace vex
