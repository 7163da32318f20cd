#pragma once
#include <functional>
#include <optional>
#include <string>

namespace vex {

class VexClientMetrics;

// Where metrics are collected: on Android and in a browser build, and on desktop only when
// the developer asks for it (--metrics), so test runs and development never fill the server.
struct MetricsPlatform {
    bool android = false;
    bool browser = false;
    bool developmentSwitch = false;  // --metrics
};
inline bool MetricsSupported(const MetricsPlatform& p) { return p.android || p.browser || p.developmentSwitch; }

// The game's four hooks, with the running match and lesson ids they keep. Times are the
// engine's scaled clock in seconds, which runs on across matches.
class VexMetricsHooks {
public:
    // ClientMetrics: the metrics component, created by the game on first use.
    using Provider = std::function<VexClientMetrics*()>;
    VexMetricsHooks(bool supported, Provider clientMetrics)
        : supported_(supported), clientMetrics_(std::move(clientMetrics)) {}

    // An offline match starts (not while an online match is mirrored): a match still open is
    // first closed as abandoned, then "local_start".
    void MetricsStartLocal(bool online, const std::string& mode, double now);
    // An offline match ends (abandoned when the player leaves it or a new one starts).
    void MetricsEndLocal(bool abandoned, bool localPlayerAlive, double now);
    void MetricsStartLesson(int mission);
    void MetricsCompleteLesson(int mission);

    bool MetricsSupported() const { return supported_; }
    const std::optional<std::string>& MetricMatch() const { return metricMatch_; }
    const std::optional<std::string>& MetricLesson() const { return metricLesson_; }

private:
    VexClientMetrics* ClientMetrics();

    bool supported_;
    Provider clientMetrics_;
    std::optional<std::string> metricMatch_;
    std::string metricMode_;
    double metricMatchAt_ = 0;
    std::optional<std::string> metricLesson_;
};

}  // namespace vex
