#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vex {

// The threads that run HTTP services, so a service that waits (on a database, on a disk) never
// holds up the network thread and the matches on it. The queue is bounded: a request that finds
// it full is refused by the caller rather than kept in memory without end. Destruction lets the
// running jobs finish, drops the queued ones (or, for work that must not be lost, such as a
// match record, runs them first) and joins every thread.
class HttpWorkers {
public:
    enum class AtEnd { DropQueued, FinishQueued };
    HttpWorkers(int threads, size_t maxQueued, AtEnd atEnd = AtEnd::DropQueued);
    ~HttpWorkers();
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    // False when the queue is full (the job is not kept).
    bool Post(std::function<void()> job);

private:
    void Serve();

    const size_t maxQueued_;
    const AtEnd atEnd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vex
