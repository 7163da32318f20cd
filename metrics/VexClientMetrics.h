#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/settings/Settings.h"
#include "metrics/MetricsPost.h"
#include "metrics/MetricsRecord.h"

namespace vex {

inline constexpr const char* kMetricsQueueKey = "VexMetricsQueueV1";
inline constexpr size_t kMetricsQueueCap = 128;

// The gameplay records: kept in a queue in the stored settings (saved after every change, so a
// killed game loses at most the record being added) and sent to the server one at a time,
// oldest first. A record leaves the queue only when the server has it or refuses it for good;
// a 429, a 5xx or no answer is tried again after 3, 9 and 27 s of real time, and after the
// fourth failed attempt the drain stops with the record kept for the next event or start.
//
// Frame thread only: answers arrive through the game's HttpClient::Poll, Frame() runs the
// back-off. Destroying the component aborts its request.
class VexClientMetrics {
public:
    VexClientMetrics(MetricsConfig config, Settings& settings, HttpClient& http, RealClock clock = SteadyClock());
    ~VexClientMetrics();
    VexClientMetrics(const VexClientMetrics&) = delete;
    VexClientMetrics& operator=(const VexClientMetrics&) = delete;

    // When the component is created: loads the queue and, if it holds records, drains.
    void Start();
    // Fills id, version and visitor, appends (the oldest goes once 128 are queued), saves and
    // drains. False when no ids could be made (then nothing is queued).
    bool Record(MetricsRecord report);
    void Frame();

    void EnsureQueue();
    bool Save();

    bool Sending() const { return sending_; }
    bool Busy() const { return sending_; }
    const MetricsQueue& Queue() const { return queue_; }
    // Failed attempts of the record now being sent.
    int Failures() const { return failures_; }
    // When the next attempt is due (real time), while the drain waits.
    std::optional<double> RetryAt() const { return retryAt_; }

private:
    void Drain();
    void Post();
    void Answered(HttpResponse&& response, uint64_t generation);

    MetricsConfig config_;
    Settings& settings_;
    HttpClient& http_;
    RealClock clock_;
    MetricsQueue queue_;
    bool loaded_ = false;
    bool sending_ = false;
    int failures_ = 0;
    std::string headId_;
    std::optional<double> retryAt_;
    HttpRequestHandle request_;
    uint64_t generation_ = 0;
};

}  // namespace vex
