#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vex::test {

// Waits (polling, as a frame loop would) until the condition holds; the limit only keeps a
// broken build from hanging, it is never part of what a test checks.
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps polling for a while to show that nothing more arrives.
inline void KeepPolling(const std::function<void()>& poll, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vex::test
