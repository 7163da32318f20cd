/*
 * Lends connections to threads and makes them wait at the limit. open_count_ covers idle, lent and
 * still opening connections; it and idle_ change under mutex_.
 */
#include "accounts/ConnectionPool.h"

#include <algorithm>

namespace vex {

ConnectionPool::ConnectionPool(Opener open, size_t limit) : open_(std::move(open)), limit_(std::max<size_t>(limit, 1)) {}

ConnectionPool::Lease ConnectionPool::Borrow(std::string& error) {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || open_count_ < limit_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(this, std::move(c));
    }
    // The place is taken before unlocking, so others cannot pass the limit while a slow open runs
    // without the mutex.
    ++open_count_;
    lock.unlock();
    auto c = open_(error);
    if (!c) {
        lock.lock();
        --open_count_;
        returned_.notify_one();
        return Lease(this, nullptr);
    }
    return Lease(this, std::move(c));
}

void ConnectionPool::Adopt(std::unique_ptr<SqlConnection> c) {
    {
        std::lock_guard lock(mutex_);
        ++open_count_;
    }
    Return(std::move(c));
}

void ConnectionPool::Return(std::unique_ptr<SqlConnection> c) {
    std::lock_guard lock(mutex_);
    if (c->Healthy()) {
        idle_.push_back(std::move(c));
    } else {
        // Frees the place, so the woken thread can open a new connection.
        --open_count_;
    }
    returned_.notify_one();
}

}  // namespace vex
