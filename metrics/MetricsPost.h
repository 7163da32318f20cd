#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "engine/net/HttpClient.h"

namespace vex {

// Real time in seconds for the reporters' back-off; tests hand in a clock they move themselves.
using RealClock = std::function<double()>;
RealClock SteadyClock();

struct MetricsConfig {
    // The game server, a setting of the build: "https://host". Records go to "/analytics/collect".
    std::string serverUrl;
    std::string versionText;             // the application's version
    std::string platform = "android";    // sent as X-Vex-Platform
};

// The one request both reporters send: one JSON record, POSTed.
HttpRequest MetricsRequest(const MetricsConfig& config, std::string body, double timeoutSeconds);

// The server has the record, or refuses it for good (400..499 but 429): either way it leaves
// the queue. Anything else (no answer, 429, 5xx) is tried again.
bool MetricsAccepted(const HttpResponse& response);

// 3^(failures) seconds: 3, 9, 27, 81.
double MetricsBackoff(int failures);

}  // namespace vex
