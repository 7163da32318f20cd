// The generator's clients against the real server on loopback: they must fill a match, play
// it and time it, or the figures they report mean nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "load/LoadWorker.h"
#include "server/tests/LoopbackServer.h"

namespace vex {
namespace {

TEST(LoadWorkerTest, EightClientsFillOneMatchPlayItAndTimeItsSnapshots) {
    test::LoopbackServer server(test::Loopback());
    LoadOptions options;
    options.port = server.Port();
    options.orderPeriod = 0.5;
    std::atomic<bool> measuring{false};
    LoadWorker worker(options, measuring);
    std::thread thread([&] { worker.Run(); });
    for (int32_t i = 1; i <= 8; ++i) worker.AddClient(i);

    // Everyone joins, readies, and the countdown of five seconds starts the match.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (worker.Held() < 8 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(worker.Held(), 8);
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(4));
    measuring = false;
    worker.Stop();
    thread.join();

    const LoadStats& s = worker.Stats();
    EXPECT_EQ(s.matchSizes.size(), 1u);
    EXPECT_EQ(s.matchSizes.count(8) ? s.matchSizes.at(8) : 0u, 8u);
    // Ten a second each, give or take the edges of the window.
    EXPECT_GE(s.states, 8u * 30);
    EXPECT_LE(s.states, 8u * 45);
    EXPECT_GT(s.DelayCount(), 0u);
    EXPECT_GT(s.orders, 0u);
    EXPECT_EQ(s.connectFailures + s.serverErrors + s.closedByServer + s.badMessages, 0u);
}

// Spread over loopback addresses, the clients pass a server that lets one connection in per
// address, as they would pass a real one coming from as many homes.
TEST(LoadWorkerTest, ClientsSpreadOverAddressesPassLimitsPerAddress) {
    struct Case {
        int32_t index, addresses;
        const char* source;
    } cases[] = {{1, 0, ""}, {1, 8, "127.1.0.1"}, {8, 8, "127.1.0.8"}, {9, 8, "127.1.0.1"}, {251, 1000, "127.1.1.1"}};
    for (const Case& c : cases) EXPECT_EQ(LoadSourceAddress(c.index, c.addresses), c.source) << c.index;

    ServerSettings settings = test::Loopback();
    settings.maxConnectionsPerAddress = 1;
    test::LoopbackServer server(settings);
    LoadOptions options;
    options.port = server.Port();
    options.addresses = 8;
    std::atomic<bool> measuring{false};
    LoadWorker worker(options, measuring);
    std::thread thread([&] { worker.Run(); });
    for (int32_t i = 1; i <= 8; ++i) worker.AddClient(i);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (worker.Held() < 8 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(worker.Held(), 8);
    worker.Stop();
    thread.join();
    EXPECT_EQ(worker.Stats().connectFailures + worker.Stats().closedByServer, 0u);
}

TEST(LoadWorkerTest, NoServerMeansConnectFailures) {
    uint16_t port = 0;
    { test::LoopbackServer probe(test::Loopback()); port = probe.Port(); }  // nobody listens there now
    LoadOptions options;
    options.port = port;
    std::atomic<bool> measuring{false};
    LoadWorker worker(options, measuring);
    std::thread thread([&] { worker.Run(); });
    worker.AddClient(1);
    worker.AddClient(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(worker.Held(), 0);
    worker.Stop();
    thread.join();
    EXPECT_EQ(worker.Stats().connectFailures, 2u);
    EXPECT_EQ(worker.Stats().errorTexts.at("cannot connect"), 2u);
}

}  // namespace
}  // namespace vex
