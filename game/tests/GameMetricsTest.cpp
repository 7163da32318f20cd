// The game's usage records with --metrics against a scripted HTTPS server on loopback (the
// test's own certificate authority): what local matches and lessons send, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/files/tests/TempDir.h"
#include "engine/files/tests/ScopedEnv.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/tests/support/NetTestUtil.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "game/GameMetrics.h"
#include "game/GameTraining.h"
#include "game/ServiceAddress.h"
#include "game/testing/HeadlessGame.h"
#include "metrics/MetricsRecord.h"
#include "releases/tests/support/ScriptedHttpsServer.h"
#include "sim/Scenario.h"

namespace vex::test {
namespace {

// Drives two local matches and a lesson in a headless game, collects each request the loopback
// server gets, then parses the bodies and compares them with a fixed table. Order matters
// throughout: the table is matched by index, so a record sent early or late fails as surely as a
// missing one.
TEST(GameMetrics, LocalMatchesAndLessonsAreRecordedAndANewMatchClosesTheOpenOneFirst) {
    TestCertificates certs;
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TempDir data("vex-game-metrics");
    // Guards the received list, which the server's reply handler fills while the test body reads
    // it.
    std::mutex mutex;
    std::vector<ScriptedRequest> received;
    ScriptedHttpsServer server(certs.LocalCert(), certs.LocalKey(), [&](const ScriptedRequest& r) {
        std::lock_guard lock(mutex);
        received.push_back(r);
        return ScriptedReply{200, {}, "{}"};
    });
    // The address needs the port the server is already listening on, so the server is built first;
    // all three variables are set before the game starts.
    const ScopedEnv url("VEX_SERVER_URL", "wss://127.0.0.1:" + std::to_string(server.Port()) + "/vex-ws");
    const ScopedEnv ca("SSL_CERT_FILE", certs.CaFile());
    const ScopedEnv dir("VEX_DATA_DIR", data.Path().string());

    HeadlessGame h;
    HeadlessGameOptions options;
    options.gui = false;
    options.practice = false;
    options.metrics = true;
    std::string error;
    ASSERT_TRUE(h.Start(options, error)) << error;
    ASSERT_TRUE(h.game->Metrics() && h.game->Metrics()->MetricsSupported());
    EXPECT_EQ(h.game->Updates(), nullptr) << "no updater without the touch scheme";

    h.game->StartMatch(7);
    h.Frames(10);
    h.game->StartMatch(7);  // while the first is still open
    h.Frames(5);
    h.game->ReturnToMobileMainMenu();
    h.game->Training()->BeginTraining(false);  // lesson 1 from the start
    // Two starts, two ends and one lesson start.
    const size_t want = 5;
    // Frames keep running while the test waits. The lock is taken only after the frame, so the
    // handler is free to append during it.
    ASSERT_TRUE(WaitUntil([&] {
        h.Frames(1);
        std::lock_guard lock(mutex);
        return received.size() >= want;
    })) << received.size() << " records arrived";
    // A few more frames give a surplus record the chance to arrive, which the exact count below
    // would then catch.
    h.Frames(5);

    std::vector<MetricsRecord> records;
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(received.size(), want);
        for (const ScriptedRequest& r : received) {
            EXPECT_EQ(r.target, "/analytics/collect");
            EXPECT_EQ(r.Header("x-vex-platform"), "android");
            MetricsRecord record;
            ASSERT_TRUE(FromJson(r.body, record)) << r.body;
            records.push_back(record);
        }
    }
    // One row per record in order of arrival. Seconds are frames run times the 0.02 s step: 10
    // frames make 0.2 and 5 frames make 0.1, while start records carry 0.
    const struct {
        const char* event;
        const char* result;
        double seconds;
    } expected[] = {{"local_start", "", 0},
                    {"local_end", "abandoned", 10 * 0.02},
                    {"local_start", "", 0},
                    {"local_end", "abandoned", 5 * 0.02},
                    {"tutorial_start", "", 0}};
    for (size_t i = 0; i < want; ++i) {
        EXPECT_EQ(records[i].event, expected[i].event) << i;
        EXPECT_EQ(records[i].result, expected[i].result) << i;
        EXPECT_NEAR(records[i].seconds, expected[i].seconds, 1e-6) << i;
        EXPECT_EQ(records[i].mode, "ffa") << i;
        EXPECT_EQ(records[i].version, "0.1.0") << i;
        EXPECT_EQ(records[i].visitor, records[0].visitor) << i;
    }
    // A start and its end share one match id. Both matches were started with 7, yet their ids must
    // differ, so the id cannot come from that number alone.
    EXPECT_EQ(records[0].match, records[1].match);
    EXPECT_EQ(records[2].match, records[3].match);
    EXPECT_NE(records[0].match, records[2].match);
    EXPECT_EQ(records[4].lesson, 0);
    EXPECT_EQ(h.game->Metrics()->ExistingClientMetrics()->Queue().items.size(), 0u) << "every record delivered";
}

TEST(GameMetrics, AMatchThatEndsIsRecordedWithItsResultWhenTheResultsOpen) {
    TestCertificates certs;
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TempDir data("vex-game-metrics");
    std::mutex mutex;
    std::vector<MetricsRecord> received;
    ScriptedHttpsServer server(certs.LocalCert(), certs.LocalKey(), [&](const ScriptedRequest& r) {
        std::lock_guard lock(mutex);
        MetricsRecord record;
        // A body that does not parse is dropped but still answered with 200, so it shows up later
        // as a missing record.
        if (FromJson(r.body, record)) received.push_back(record);
        return ScriptedReply{200, {}, "{}"};
    });
    const ScopedEnv url("VEX_SERVER_URL", "wss://127.0.0.1:" + std::to_string(server.Port()) + "/vex-ws");
    const ScopedEnv ca("SSL_CERT_FILE", certs.CaFile());
    const ScopedEnv dir("VEX_DATA_DIR", data.Path().string());
    HeadlessGame h;
    HeadlessGameOptions options;
    options.width = 320;
    options.height = 180;
    options.gui = false;
    options.practice = false;
    options.metrics = true;
    std::string error;
    ASSERT_TRUE(h.Start(options, error)) << error;
    // The bot next door takes the idle mother.
    std::ifstream in(std::string(VEX_GAME_TEST_DIR) + "/scenarios/defeat.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto scenario = std::make_shared<Scenario>();
    ASSERT_TRUE(ParseScenario(text, *scenario, error)) << error;
    // The scenario has to be in the options before the match is started.
    h.game->options.scenario = scenario;
    h.game->StartMatch(7);
    // Counts the frames up to the results and is reused below as the expected duration. The limit
    // of 3000 frames is 60 s of match time at 0.02 s each, so a match that never ends fails
    // instead of hanging.
    int frames = 0;
    while (!h.game->Front().resultsOpen && frames < 3000) h.Frames(1), ++frames;
    ASSERT_TRUE(h.game->Front().resultsOpen) << "the match did not end";
    h.game->ReturnToMobileMainMenu();  // the results left: nothing more to record
    ASSERT_TRUE(WaitUntil([&] {
        h.Frames(1);
        std::lock_guard lock(mutex);
        return received.size() >= 2;
    }));
    h.Frames(5);
    // Held to the end of the test. Being declared last, the lock is released before the game and
    // the server are destroyed.
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].event, "local_end");
    EXPECT_EQ(received[1].result, "loss");
    // The tolerance of 0.05 s allows for two frames of difference between the loop's count and the
    // recorded time.
    EXPECT_NEAR(received[1].seconds, frames * 0.02, 0.05);
    EXPECT_EQ(received[1].match, received[0].match);
}

// Leaves the metrics option at its default and plays a match through to the menu. The metrics
// object exists even so, but reports no support and has created no client.
TEST(GameMetrics, ADesktopWithoutTheSwitchRecordsNothing) {
    TempDir data("vex-game-metrics");
    const ScopedEnv dir("VEX_DATA_DIR", data.Path().string());
    HeadlessGame h;
    HeadlessGameOptions options;
    options.gui = false;
    options.practice = true;
    std::string error;
    ASSERT_TRUE(h.Start(options, error)) << error;
    h.game->StartMatch(7);
    h.game->ReturnToMobileMainMenu();
    ASSERT_TRUE(h.game->Metrics());
    EXPECT_FALSE(h.game->Metrics()->MetricsSupported());
    EXPECT_EQ(h.game->Metrics()->ExistingClientMetrics(), nullptr) << "not even made";
}

// The origin keeps host and port and drops the path: wss becomes https, and the default port 443
// is left out while 8443 stays. Plain ws becomes http only for the loopback hosts. Other input,
// including an https address, gives an empty string.
TEST(ServiceAddress, TheServicesLiveOnTheGameServersHost) {
    const struct {
        const char* server;
        const char* origin;
    } cases[] = {
        {"wss://vexmora.pl/vex-ws", "https://vexmora.pl"},
        {"wss://127.0.0.1:8443/vex-ws", "https://127.0.0.1:8443"},
        {"wss://vexmora.pl:443/vex-ws", "https://vexmora.pl"},
        {"ws://127.0.0.1:8080/vex-ws", "http://127.0.0.1:8080"},
        {"ws://localhost:8080/vex-ws", "http://localhost:8080"},
        {"ws://vexmora.pl/vex-ws", ""},  // records never cross the network in the clear
        {"https://vexmora.pl", ""},
        {"not an address", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ServiceOrigin(c.server), c.origin) << c.server;
}

}  // namespace
}  // namespace vex::test
