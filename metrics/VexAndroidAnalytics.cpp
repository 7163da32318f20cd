/*
 * Sends one app-open record until it is accepted or the attempts run out. Start builds the body
 * once, Answered ends the report or sets retryAt_, and Frame posts the same body, with the same
 * id, once that time is reached.
 */
#include "metrics/VexAndroidAnalytics.h"

#include "engine/json/JsonCodec.h"
#include "metrics/InstallationId.h"
#include "metrics/MetricsRecord.h"

namespace vex {

namespace {

constexpr double kOpenTimeout = 15;
constexpr int kAttempts = 5;

}  // namespace

VexAndroidAnalytics::VexAndroidAnalytics(MetricsConfig config, Settings& settings, HttpClient& http, RealClock clock)
    : config_(std::move(config)), settings_(settings), http_(http), clock_(clock ? std::move(clock) : SteadyClock()) {}

// The answer callback captures this, so the request must not outlive the object.
VexAndroidAnalytics::~VexAndroidAnalytics() { request_.Abort(); }

void VexAndroidAnalytics::Start() {
    if (started_) return;
    started_ = true;
    AppOpenRecord record;
    record.visitor = InstallationId(settings_);
    record.id = NewMetricsId();
    record.version = config_.versionText;
    if (record.visitor.empty() || record.id.empty()) return;
    body_ = ToJson(record);
    busy_ = true;
    Post();
}

void VexAndroidAnalytics::Post() {
    // Empty while a request is out, so Frame cannot post a second one beside it.
    retryAt_.reset();
    request_ = http_.Send(MetricsRequest(config_, body_, kOpenTimeout),
                          [this](HttpResponse&& response) { Answered(std::move(response)); });
}

void VexAndroidAnalytics::Answered(HttpResponse&& response) {
    request_ = {};
    if (MetricsAccepted(response)) {
        busy_ = false;
        // A final refusal such as 400 also ends the report, but not as delivered.
        delivered_ = response.Succeeded();
        return;
    }
    ++failures_;
    if (failures_ >= kAttempts) {
        busy_ = false;
        return;
    }
    retryAt_ = clock_() + MetricsBackoff(failures_);
}

void VexAndroidAnalytics::Frame() {
    if (busy_ && retryAt_ && clock_() >= *retryAt_) Post();
}

}  // namespace vex
