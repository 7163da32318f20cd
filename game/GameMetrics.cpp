/*
 * Connects the metrics hooks to the components that queue and send the records. The hooks call
 * back into ClientMetrics, which makes the queue's client when it is first needed, and both
 * reporters share the one web client from Http. Frame polls that client before it runs the
 * reporters.
 */
#include "game/GameMetrics.h"

#include "engine/app/Platform.h"
#include "engine/json/JsonWriter.h"
#include "game/ServiceAddress.h"

namespace vex {

GameMetrics::Config GameMetrics::ForGame(bool metricsSwitch, const std::string& versionText) {
    Config s;
    const std::string platform = Platform::Name();
    s.platform.android = platform == "Android";
    s.platform.browser = platform == "Emscripten";
    s.platform.developmentSwitch = metricsSwitch;
    s.serverUrl = ServiceOrigin(GameServerAddress());
    s.versionText = versionText;
    return s;
}

// The later members read setup_ and not config, which has already been moved from.
GameMetrics::GameMetrics(Config config, Settings& stored)
    : setup_(std::move(config)),
      stored_(stored),
      config_{setup_.serverUrl, setup_.versionText},
      hooks_(vex::MetricsSupported(setup_.platform), [this] { return ClientMetrics(); }) {
    if (!setup_.clock) setup_.clock = SteadyClock();
}

GameMetrics::~GameMetrics() {
    // The reporters abort their requests before the client that carries them goes.
    analytics_.reset();
    clientMetrics_.reset();
}

HttpClient& GameMetrics::Http() {
    if (!http_) http_ = std::make_unique<HttpClient>();
    return *http_;
}

VexClientMetrics* GameMetrics::ClientMetrics() {
    // This check keeps a platform without metrics from ever making a client, and through it a web
    // client.
    if (!hooks_.MetricsSupported()) return nullptr;
    if (!clientMetrics_) {
        clientMetrics_ = std::make_unique<VexClientMetrics>(config_, stored_, Http(), setup_.clock);
        clientMetrics_->EnsureQueue();
    }
    return clientMetrics_.get();
}

void GameMetrics::Start() {
    if (!hooks_.MetricsSupported()) return;
    // A queue an earlier run could not deliver goes out now.
    if (VexClientMetrics* metrics = ClientMetrics()) metrics->Start();
    // The test for analytics_ keeps a second Start from making another reporter.
    if (setup_.platform.android && !analytics_) {
        analytics_ = std::make_unique<VexAndroidAnalytics>(config_, stored_, Http(), setup_.clock);
        analytics_->Start();
    }
}

void GameMetrics::Frame() {
    // Both reporters are built with Http(), so without a web client there is nothing to run.
    if (!http_) return;
    http_->Poll();
    if (clientMetrics_) clientMetrics_->Frame();
    if (analytics_) analytics_->Frame();
}

void GameMetrics::Dump(JsonWriter& w) const {
    w.Key("metrics");
    w.BeginObject();
    w.Field("supported", hooks_.MetricsSupported());
    w.Field("localMatch", hooks_.MetricMatch().value_or(""));
    w.Field("lesson", hooks_.MetricLesson().value_or(""));
    // The dump looks at the existing client only; calling ClientMetrics() here would create one.
    w.Field("queued", clientMetrics_ ? clientMetrics_->Queue().items.size() : size_t(0));
    w.Field("sending", clientMetrics_ && clientMetrics_->Sending());
    w.EndObject();
}

}  // namespace vex
