// The server's small parts on their own: routes by prefix, the connection counts, the text
// pool's trimming and the HTTP workers' bounded queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "server/ConnectionCounter.h"
#include "server/HttpRouting.h"
#include "server/HttpWorkers.h"
#include "server/TextPool.h"

namespace vex {
namespace {

TEST(ServerPiecesTest, TheLongestPrefixTakesThePath) {
    const std::vector<HttpRoute> routes = {
        {"/updates/", [](const ServiceRequest&) { return TextReply(200, "updates"); }},
        {"/updates/latest.json", [](const ServiceRequest&) { return TextReply(200, "latest"); }},
        {"/account/", [](const ServiceRequest&) -> HttpReply { throw std::runtime_error("database gone"); }},
    };
    struct Case {
        const char* path;
        const char* body;  // null: no route
    } cases[] = {
        {"/updates/vexmora-7.apk", "updates"},
        {"/updates/latest.json", "latest"},
        {"/updates/latest.jsonx", "latest"},
        {"/updates", nullptr},
        {"/account", nullptr},
        {"/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const HttpRoute* r = FindRoute(routes, c.path);
        if (!c.body) {
            EXPECT_EQ(r, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.path;
        EXPECT_EQ(RunRoute(*r, ServiceRequest{}).body, c.body) << c.path;
    }
    // A service that throws answers 500 instead of taking the server down.
    const HttpReply failed = RunRoute(routes[2], ServiceRequest{});
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Błąd serwera.\n");
}

TEST(ServerPiecesTest, ConnectionCapsAndPlacesGivenBack) {
    ConnectionCounter counter(3, 2);
    using V = ConnectionCounter::Verdict;
    EXPECT_EQ(counter.Take("a"), V::Taken);
    EXPECT_EQ(counter.Take("a"), V::Taken);
    EXPECT_EQ(counter.Take("a"), V::AddressFull);
    EXPECT_EQ(counter.Take("b"), V::Taken);
    EXPECT_EQ(counter.Take("c"), V::ServerFull);
    EXPECT_EQ(counter.Total(), 3);
    {
        ConnectionCounter::Place place(&counter, "a");  // one of a's, given back when it goes
        ConnectionCounter::Place moved(std::move(place));
    }
    EXPECT_EQ(counter.Of("a"), 1);
    EXPECT_EQ(counter.Take("c"), V::Taken);
    counter.Release("a");
    counter.Release("b");
    counter.Release("c");
    counter.Release("nobody");  // never taken: changes nothing
    EXPECT_EQ(counter.Total(), 0);
    EXPECT_EQ(counter.Addresses(), 0u);  // nothing kept for addresses that are gone
}

TEST(ServerPiecesTest, TheTextPoolGivesBackWhatABurstLeft) {
    TextPool pool;
    auto big = [] {
        std::string t;
        t.reserve(64 * 1024);
        return t;
    };
    // A burst: a hundred snapshots in flight at once, then all back.
    std::vector<std::string> inFlight;
    for (int i = 0; i < 100; ++i) inFlight.push_back(big());
    for (std::string& t : inFlight) pool.Give(std::move(t));
    EXPECT_EQ(pool.Count(), 100u);
    pool.Trim();  // the first trim only learns what is left over
    // A steady load of five at a time since then.
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> taken;
        for (int i = 0; i < 5; ++i) taken.push_back(pool.Take());
        for (std::string& t : taken) pool.Give(std::move(t));
    }
    EXPECT_GT(pool.Trim(), 0u);
    EXPECT_EQ(pool.Count(), 5u);  // what the steady load uses stays
    const size_t each = big().capacity();
    EXPECT_EQ(pool.Bytes(), 5u * each);
    // A load that has gone: the next trim frees everything.
    EXPECT_EQ(pool.Trim(), 5u * each);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(pool.Bytes(), 0u);
    // Small texts are not worth keeping, and the pool holds at most 32 MiB.
    pool.Give(std::string(10, 'x'));
    EXPECT_EQ(pool.Count(), 0u);
    for (int i = 0; i < 1000; ++i) pool.Give(big());
    EXPECT_LE(pool.Bytes(), size_t(32) << 20);
}

TEST(ServerPiecesTest, WorkersRunJobsElsewhereAndRefuseBeyondTheirQueue) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    std::thread::id where;
    {
        HttpWorkers workers(1, 2);
        std::promise<void> started;
        ASSERT_TRUE(workers.Post([&] {
            where = std::this_thread::get_id();
            started.set_value();
            released.wait();
            ++ran;
        }));
        started.get_future().wait();  // the one worker is busy now
        EXPECT_TRUE(workers.Post([&] { ++ran; }));
        EXPECT_TRUE(workers.Post([&] { ++ran; }));
        EXPECT_FALSE(workers.Post([&] { ++ran; }));  // the queue holds two
        release.set_value();
        while (ran.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(ran.load(), 3);
}

// Work that must not be lost (a match record) still runs when the workers are destroyed with it
// queued; a request's job (whose client is gone with the server) does not.
TEST(ServerPiecesTest, WorkersDropOrFinishWhatIsQueuedWhenDestroyed) {
    const struct {
        HttpWorkers::AtEnd atEnd;
        int ran;
    } cases[] = {{HttpWorkers::AtEnd::DropQueued, 1}, {HttpWorkers::AtEnd::FinishQueued, 3}};
    for (const auto& c : cases) {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> ran{0};
        std::thread releaser;
        {
            HttpWorkers workers(1, 8, c.atEnd);
            std::promise<void> started;
            ASSERT_TRUE(workers.Post([&] {
                started.set_value();
                released.wait();
                ++ran;
            }));
            started.get_future().wait();
            ASSERT_TRUE(workers.Post([&] { ++ran; }));
            ASSERT_TRUE(workers.Post([&] { ++ran; }));
            // Let the first job go only once the destructor has begun.
            releaser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                release.set_value();
            });
        }
        releaser.join();
        EXPECT_EQ(ran.load(), c.ran);
    }
}

}  // namespace
}  // namespace vex
