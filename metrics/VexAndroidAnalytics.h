#pragma once
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/settings/Settings.h"
#include "metrics/MetricsPost.h"

namespace vex {

// The install report: one "app_open" record each time the application starts, tried again
// after 3, 9, 27 and 81 s of real time and given up after the fifth failed attempt. Not
// queued: a start that could not be reported is simply not counted. Frame thread only.
class VexAndroidAnalytics {
public:
    VexAndroidAnalytics(MetricsConfig config, Settings& settings, HttpClient& http, RealClock clock = SteadyClock());
    ~VexAndroidAnalytics();
    VexAndroidAnalytics(const VexAndroidAnalytics&) = delete;
    VexAndroidAnalytics& operator=(const VexAndroidAnalytics&) = delete;

    void Start();
    void Frame();

    bool Busy() const { return busy_; }
    bool Delivered() const { return delivered_; }
    int Failures() const { return failures_; }
    std::optional<double> RetryAt() const { return retryAt_; }

private:
    void Post();
    void Answered(HttpResponse&& response);

    MetricsConfig config_;
    Settings& settings_;
    HttpClient& http_;
    RealClock clock_;
    std::string body_;
    bool started_ = false;
    bool busy_ = false;
    bool delivered_ = false;
    int failures_ = 0;
    std::optional<double> retryAt_;
    HttpRequestHandle request_;
};

}  // namespace vex
