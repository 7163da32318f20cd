#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace vex {

// Wall-clock milliseconds since the Unix epoch. Token lifetimes, sessions and rate limits run on
// it; tests hand in a clock of their own so nothing waits for real time to pass.
using AccountClock = std::function<int64_t()>;

inline int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vex
