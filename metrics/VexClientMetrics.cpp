/*
 * Moves gameplay records from a stored queue to the server, one request at a time. Record appends,
 * saves and calls Drain, which posts the front record; Answered removes it and posts the next, or
 * sets retryAt_ for Frame to act on. sending_ stays true through the waits, from the first post
 * until the queue is empty or the attempts run out.
 */
#include "metrics/VexClientMetrics.h"

#include "engine/json/JsonCodec.h"
#include "metrics/InstallationId.h"

namespace vex {

namespace {

constexpr double kRecordTimeout = 12;
constexpr int kAttempts = 4;

}  // namespace

VexClientMetrics::VexClientMetrics(MetricsConfig config, Settings& settings, HttpClient& http, RealClock clock)
    : config_(std::move(config)), settings_(settings), http_(http), clock_(clock ? std::move(clock) : SteadyClock()) {}

VexClientMetrics::~VexClientMetrics() { request_.Abort(); }

void VexClientMetrics::Start() {
    EnsureQueue();
    if (!queue_.items.empty()) Drain();
}

void VexClientMetrics::EnsureQueue() {
    if (loaded_) return;
    // Set before reading, so the stored queue is loaded once and cannot later overwrite records
    // added in memory.
    loaded_ = true;
    MetricsQueue stored;
    // Missing or unreadable: an empty queue. Broken records are not worth stopping the game for.
    if (FromJson(settings_.GetString(kMetricsQueueKey), stored)) queue_ = std::move(stored);
    // A stored queue of 130 loses its 2 oldest records.
    if (queue_.items.size() > kMetricsQueueCap)
        queue_.items.erase(queue_.items.begin(), queue_.items.end() - kMetricsQueueCap);
}

bool VexClientMetrics::Save() {
    if (!settings_.SetString(kMetricsQueueKey, ToJson(queue_))) return false;
    return settings_.Save().Ok();
}

bool VexClientMetrics::Record(MetricsRecord report) {
    EnsureQueue();
    report.id = NewMetricsId();
    report.visitor = InstallationId(settings_);
    report.version = config_.versionText;
    if (report.id.empty() || report.visitor.empty()) return false;
    // At 128 queued this erases one, leaving 127, and the push below makes 128 again.
    if (queue_.items.size() >= kMetricsQueueCap)
        queue_.items.erase(queue_.items.begin(), queue_.items.end() - (kMetricsQueueCap - 1));
    queue_.items.push_back(std::move(report));
    Save();
    Drain();
    return true;
}

void VexClientMetrics::Drain() {
    // The running drain reaches a newly appended record by itself.
    if (sending_) return;
    if (queue_.items.empty()) return;
    sending_ = true;
    failures_ = 0;
    Post();
}

void VexClientMetrics::Post() {
    retryAt_.reset();
    const MetricsRecord& head = queue_.items.front();
    headId_ = head.id;
    // Captured by value in the callback, so an answer to an earlier post is told apart and
    // ignored.
    const uint64_t generation = ++generation_;
    request_ = http_.Send(MetricsRequest(config_, ToJson(head), kRecordTimeout),
                          [this, generation](HttpResponse&& response) { Answered(std::move(response), generation); });
}

void VexClientMetrics::Answered(HttpResponse&& response, uint64_t generation) {
    if (generation != generation_) return;
    request_ = {};
    if (MetricsAccepted(response)) {
        // The cap may have dropped this record while it was on its way.
        if (!queue_.items.empty() && queue_.items.front().id == headId_) {
            queue_.items.erase(queue_.items.begin());
            Save();
        }
        failures_ = 0;
        if (queue_.items.empty()) {
            sending_ = false;
            return;
        }
        Post();
        return;
    }
    ++failures_;
    if (failures_ >= kAttempts) {
        // retryAt_ is already empty here, so Frame stays idle until Drain starts again with
        // failures_ at 0.
        sending_ = false;
        return;
    }
    retryAt_ = clock_() + MetricsBackoff(failures_);
}

void VexClientMetrics::Frame() {
    if (!sending_ || !retryAt_ || clock_() < *retryAt_) return;
    if (queue_.items.empty()) {
        sending_ = false;
        retryAt_.reset();
        return;
    }
    Post();
}

}  // namespace vex
