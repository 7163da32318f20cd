#pragma once
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "metrics/MetricsPost.h"
#include "metrics/VexAndroidAnalytics.h"
#include "metrics/VexClientMetrics.h"
#include "metrics/VexMetricsHooks.h"

namespace vex {

class JsonWriter;
class Settings;

// The game's usage records: the four hooks with the ids of the running local match and lesson,
// the gameplay queue (made on first use, drained over a web client of its own that the game
// pumps once a frame) and, on Android, the install report. Where metrics are not supported
// (a desktop without --metrics) the hooks do nothing and nothing is made.
class GameMetrics {
public:
    struct Config {
        MetricsPlatform platform;
        std::string serverUrl;    // "https://host[:port]" of the game server
        std::string versionText;  // the application's version
        RealClock clock;          // real time for the back-off; the steady clock when empty
    };
    // The running platform with the development switch, the server from GameServerAddress.
    static Config ForGame(bool metricsSwitch, const std::string& versionText);

    GameMetrics(Config config, Settings& stored);
    ~GameMetrics();
    GameMetrics(const GameMetrics&) = delete;
    GameMetrics& operator=(const GameMetrics&) = delete;

    // When the game starts: a queue left by an earlier run drains, and on Android the start is
    // reported.
    void Start();
    // Every frame: answers of the web client and the back-off.
    void Frame();

    // ---- the hooks (times: the game's scaled clock in seconds) ----
    void MetricsStartLocal(bool online, const std::string& mode, double now) {
        hooks_.MetricsStartLocal(online, mode, now);
    }
    void MetricsEndLocal(bool abandoned, bool localPlayerAlive, double now) {
        hooks_.MetricsEndLocal(abandoned, localPlayerAlive, now);
    }
    void MetricsStartLesson(int mission) { hooks_.MetricsStartLesson(mission); }
    void MetricsCompleteLesson(int mission) { hooks_.MetricsCompleteLesson(mission); }

    bool MetricsSupported() const { return hooks_.MetricsSupported(); }
    const VexMetricsHooks& Hooks() const { return hooks_; }
    // The metrics component, null until first used.
    const VexClientMetrics* ExistingClientMetrics() const { return clientMetrics_.get(); }
    // "metrics": whether supported, the open match and lesson, the queue's length and the drain.
    void Dump(JsonWriter& w) const;

private:
    VexClientMetrics* ClientMetrics();
    HttpClient& Http();

    Config setup_;
    Settings& stored_;
    MetricsConfig config_;
    std::unique_ptr<HttpClient> http_;  // first made, last gone: the reporters' requests end before it
    std::unique_ptr<VexClientMetrics> clientMetrics_;
    std::unique_ptr<VexAndroidAnalytics> analytics_;
    VexMetricsHooks hooks_;
};

}  // namespace vex
