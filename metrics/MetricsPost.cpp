/*
 * Builds the POST that both reporters send, sorts its answer into finished or to be retried, and
 * gives the wait before the next try.
 */
#include "metrics/MetricsPost.h"

namespace vex {

RealClock SteadyClock() {
    return [] {
        // A change of the wall time cannot hurry or delay a retry; the origin is arbitrary, so
        // only differences count.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

HttpRequest MetricsRequest(const MetricsConfig& config, std::string body, double timeoutSeconds) {
    HttpRequest request;
    request.method = "POST";
    request.url = config.serverUrl;
    while (!request.url.empty() && request.url.back() == '/') request.url.pop_back();
    request.url += "/analytics/collect";
    request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("X-Vex-Platform", config.platform);
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    // A record is posted where it was meant to go, never forwarded.
    request.redirectLimit = 0;
    request.maxBodyBytes = 16 * 1024;
    return request;
}

bool MetricsAccepted(const HttpResponse& response) {
    if (response.Succeeded()) return true;
    // 404 is final, while 429 and 503 are not.
    return response.ok && response.status >= 400 && response.status <= 499 && response.status != 429;
}

double MetricsBackoff(int failures) {
    double wait = 1;
    for (int i = 0; i < failures; ++i) wait *= 3;
    return wait;
}

}  // namespace vex
