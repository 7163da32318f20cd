#pragma once
#include <deque>
#include <functional>
#include <mutex>

namespace vex {

// Actions handed over from platform threads (a sign-in's browser wait, a native editor) to the
// frame loop, which runs them in arrival order. Pushing is safe from any thread; Run belongs to
// the owner's frame thread. Helpers keep the queue by shared_ptr, so a late result after the
// owner is gone lands in a queue nobody reads.
class CallbackQueue {
public:
    void Push(std::function<void()> action);
    // Runs what has arrived so far; actions pushed while running wait for the next call.
    int Run();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
};

}  // namespace vex
