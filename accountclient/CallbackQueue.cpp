/*
 * Passes actions between threads under one mutex, which is never held while an action runs.
 */
#include "accountclient/CallbackQueue.h"

namespace vex {

void CallbackQueue::Push(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

int CallbackQueue::Run() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets an action call Push without deadlocking on the mutex.
        ready.swap(actions_);
    }
    for (auto& action : ready) action();
    return static_cast<int>(ready.size());
}

bool CallbackQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return actions_.empty();
}

}  // namespace vex
