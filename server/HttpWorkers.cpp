/*
 * Runs posted jobs on a fixed set of threads sharing one mutex-guarded queue, oldest first, until
 * the destructor sets stopping_ and joins them.
 */
#include "server/HttpWorkers.h"

namespace vex {

// threads_ is declared last, so the queue and mutex exist before the first Serve starts.
HttpWorkers::HttpWorkers(int threads, size_t maxQueued, AtEnd atEnd) : maxQueued_(maxQueued), atEnd_(atEnd) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

HttpWorkers::~HttpWorkers() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (atEnd_ == AtEnd::DropQueued) dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    // The dropped jobs go here, on the destroying thread, after every worker has stopped.
}

bool HttpWorkers::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= maxQueued_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void HttpWorkers::Serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Under FinishQueued a worker leaves only once the queue is empty.
            if (stopping_ && (jobs_.empty() || atEnd_ == AtEnd::DropQueued)) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so Post and the other workers go on meanwhile.
        job();
    }
}

}  // namespace vex
