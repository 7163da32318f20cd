#pragma once
#include <atomic>
#include <thread>

namespace vex {

// The one thread allowed to touch some state. The first Check claims the calling thread; a
// Check from any other thread afterwards is a fault (it would race with the owner) and stops
// the program with `where` named. A thread-id comparison per call, so it stays on in every
// build: a release server stops at the racing call rather than corrupting a room.
class ThreadOwner {
public:
    void Check(const char* where) {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id owner = owner_.load(std::memory_order_relaxed);
        if (owner == self) return;
        if (owner == std::thread::id() && owner_.compare_exchange_strong(owner, self)) return;
        if (owner == self) return;
        Violation(where);
    }

private:
    [[noreturn]] static void Violation(const char* where);
    std::atomic<std::thread::id> owner_{};
};

}  // namespace vex
