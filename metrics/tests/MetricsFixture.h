/*
 * Runs the metrics client over HTTPS against a local server that answers with the statuses a test
 * chooses. Requests reach Answer, which notes each one and picks its status; the test reads them
 * back through Received. Time for the back-off is now_, which stands still until the test moves
 * it, so a wait of 27 s costs no real time.
 */
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/tests/TempDir.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/net/tests/support/NetTestUtil.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "engine/settings/Settings.h"
#include "metrics/VexClientMetrics.h"
#include "releases/tests/support/ScriptedHttpsServer.h"

namespace vex::test {

// The reporters against a scripted HTTPS server whose answers the test queues (200 when none
// is queued), on a clock the test moves.
class MetricsFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certs_.Ok()) << certs_.Error();
        ASSERT_TRUE(tmp_.Ok()) << tmp_.Error();
        server_ = std::make_unique<ScriptedHttpsServer>(certs_.LocalCert(), certs_.LocalKey(),
                                                        [this](const ScriptedRequest& r) { return Answer(r); });
        http_ = std::make_unique<HttpClient>(HttpClientOptions{certs_.CaFile()});
        settings_ = std::make_unique<Settings>(SettingsPath());
    }
    // The component goes first, as it aborts its request and refers to the client. The server must
    // go before the fixture's own destruction, because the mutex and lists its handler uses are
    // declared after it and would be destroyed earlier.
    void TearDown() override {
        metrics_.reset();
        http_.reset();
        server_.reset();
    }

    std::filesystem::path SettingsPath() const { return tmp_ / "settings.json"; }
    MetricsConfig Config() const { return MetricsConfig{server_->BaseUrl(), "1.6.0", "android"}; }
    VexClientMetrics& Metrics() {
        // The clock reads now_ at every call, so moving now_ also affects a component that already
        // exists.
        if (!metrics_) metrics_ = std::make_unique<VexClientMetrics>(Config(), *settings_, *http_, [this] { return now_; });
        return *metrics_;
    }
    // Another run of the game: new settings read from the same file, a new component.
    void Restart() {
        // The component refers to the old settings and must be gone before they are replaced. The
        // server and its received requests carry on across the restart.
        metrics_.reset();
        settings_ = std::make_unique<Settings>(SettingsPath());
    }

    // Each status is used once, in order, before Answer falls back to always_.
    void Queue(std::initializer_list<int> statuses) {
        std::lock_guard lock(mutex_);
        statuses_.insert(statuses_.end(), statuses);
    }
    void AlwaysAnswer(int status) {
        std::lock_guard lock(mutex_);
        always_ = status;
    }
    std::vector<ScriptedRequest> Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    size_t ReceivedCount() {
        std::lock_guard lock(mutex_);
        return received_.size();
    }

    ScriptedReply Answer(const ScriptedRequest& r) {
        std::lock_guard lock(mutex_);
        received_.push_back(r);
        // After Queue({503, 429}) the first two requests get 503 and 429, and the third gets
        // always_.
        int status = always_;
        if (!statuses_.empty()) {
            status = statuses_.front();
            statuses_.pop_front();
        }
        return ScriptedReply{status, {}, status < 300 ? "{\"stored\":true}" : "{\"error\":\"no\"}"};
    }

    // Frames until the condition holds (the limit only guards a broken build).
    bool RunUntil(const std::function<bool()>& done) {
        return WaitUntil([&] {
            // Polling first lets Frame see, in the same round, the retry time an answer has just
            // set.
            http_->Poll();
            if (metrics_) metrics_->Frame();
            return done();
        });
    }
    // Frames until the drain waits for its next attempt (or stopped).
    bool RunUntilWaitingOrStopped() {
        // With nothing being sent this holds in the first round.
        return RunUntil([&] { return Metrics().RetryAt().has_value() || !Metrics().Sending(); });
    }

    // The id, visitor and version stay empty because Record fills them in.
    MetricsRecord Event(const std::string& event = "local_start") {
        MetricsRecord r;
        r.event = event;
        r.match = "0123456789abcdef0123456789abcdef";
        r.mode = "ffa";
        return r;
    }

    TestCertificates certs_;
    TempDir tmp_{"vex-metrics"};
    std::unique_ptr<ScriptedHttpsServer> server_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<VexClientMetrics> metrics_;
    double now_ = 1000;

    // Guards the three members below, shared by the server's handler and the test.
    std::mutex mutex_;
    std::deque<int> statuses_;
    int always_ = 200;
    std::vector<ScriptedRequest> received_;
};

}  // namespace vex::test
