#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "accounts/RateLimiter.h"
#include "releases/AnalyticsStore.h"
#include "releases/ReleaseSettings.h"
#include "server/HttpEndpoint.h"

namespace vex {

// POST "/analytics/collect": one record per request, checked (AnalyticsRules.h) and stored
// once by its id. Answers: 200 stored (also for a record already stored: the client's retry
// after a lost answer is a success), 400 malformed, 413 too large, 405 another method,
// 429 too fast (with Retry-After), 503 when the database fails (the client tries again later).
class AnalyticsService {
public:
    using Clock = std::function<int64_t()>;  // Unix milliseconds; the real clock when empty

    static std::unique_ptr<AnalyticsService> Open(const AnalyticsSettings& settings, Clock clock, std::string& error);

    HttpReply Handle(const ServiceRequest& request);
    // The route to hand the server: every path under "/analytics/". The service must outlive it.
    HttpRoute Route();

    AnalyticsStore& Store() { return *store_; }

private:
    AnalyticsService(const AnalyticsSettings& settings, Clock clock, std::unique_ptr<AnalyticsStore> store);
    HttpReply Collect(const ServiceRequest& request);

    AnalyticsSettings settings_;
    Clock clock_;
    std::unique_ptr<AnalyticsStore> store_;
    RateLimiter perVisitor_;
    RateLimiter perAddress_;
};

}  // namespace vex
