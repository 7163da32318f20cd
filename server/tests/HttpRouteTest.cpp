// HTTP routes on the game server's port, over real sockets: a request under a route's prefix
// is read whole and handed to its service off the network thread, the reply goes back (kept
// alive when asked), and a file reply is streamed from disk with its length.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "engine/files/tests/TempDir.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/RawClient.h"
#include "server/tests/ServerFixture.h"
#include "server/tests/TestClient.h"

namespace vex {
namespace {

using test::JoinText;
using test::Loopback;
using test::LoopbackServer;
using test::RawClient;
using test::TestClient;

// What the services saw, from whichever worker ran them.
struct Seen {
    std::mutex mutex;
    std::vector<ServiceRequest> requests;
    std::vector<std::thread::id> threads;
    void Add(const ServiceRequest& r) {
        std::lock_guard lock(mutex);
        requests.push_back(r);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(HttpRouteTest, ARouteGetsTheWholeRequestOffTheNetworkThreadAndKeepsTheConnection) {
    Seen seen;
    HttpRoute echo{"/echo/", [&](const ServiceRequest& r) {
                       seen.Add(r);
                       HttpReply reply;
                       reply.status = r.method == "POST" ? 201 : 200;
                       reply.body = r.method + " " + r.Path() + " [" + r.body + "] " + r.Header("x-player");
                       reply.headers = {{"X-Served-By", "echo"}, {"X-Bad", "a\r\nSet-Cookie: stolen=1"}};
                       return reply;
                   }};
    HttpRoute broken{"/broken/", [](const ServiceRequest&) -> HttpReply { throw std::runtime_error("no database"); }};
    LoopbackServer server(Loopback(), {echo, broken});

    RawClient c;
    ASSERT_TRUE(c.Connect(server.Port()));
    auto first = c.Request("GET", "/echo/hello?x=1", "", 10, {{"X-Player", "Kelda"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "GET /echo/hello [] Kelda");
    EXPECT_EQ(first->headers["content-type"], "application/json; charset=utf-8");
    EXPECT_EQ(first->headers["x-served-by"], "echo");
    EXPECT_EQ(first->headers.count("x-bad"), 0u);  // a header that would split the reply is left out
    EXPECT_EQ(first->headers.count("set-cookie"), 0u);
    EXPECT_TRUE(first->keepAlive);
    // The same connection, again: a POST with a body, then HEAD, then a failing service.
    auto second = c.Request("POST", "/echo/form", "name=Kelda&ships=12");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 201);
    EXPECT_EQ(second->body, "POST /echo/form [name=Kelda&ships=12] ");
    auto head = c.Request("HEAD", "/echo/hello");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers["content-length"], std::to_string(std::string("HEAD /echo/hello [] ").size()));
    EXPECT_TRUE(head->body.empty());
    auto failed = c.Request("GET", "/broken/x");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    auto closing = c.Request("GET", "/echo/bye", "", 10, {{"Connection", "close"}});
    ASSERT_TRUE(closing);
    EXPECT_FALSE(closing->keepAlive);
    EXPECT_EQ(c.ReadUntilClosed(5), "");
    EXPECT_TRUE(c.Closed());

    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.requests.size(), 4u);
    const ServiceRequest& r = seen.requests[1];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/echo/form");
    EXPECT_EQ(r.Header("content-length"), "19");
    EXPECT_EQ(r.clientAddress, "127.0.0.1");
    EXPECT_TRUE(r.loopback);
    EXPECT_EQ(seen.requests[0].target, "/echo/hello?x=1");
    for (const std::thread::id& t : seen.threads) EXPECT_NE(t, server.ThreadId());
}

// A service that waits (a database) holds up nobody: while it waits, a player connects, joins
// and gets his lobby.
TEST(HttpRouteTest, AServiceThatWaitsHoldsUpNoMatch) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    HttpRoute slow{"/slow/", [released](const ServiceRequest&) {
                       released.wait();
                       HttpReply reply;
                       reply.body = "done";
                       return reply;
                   }};
    LoopbackServer server(Loopback(), {slow});
    RawClient waiting;
    ASSERT_TRUE(waiting.Connect(server.Port()));
    auto reply = std::async(std::launch::async, [&] { return waiting.Request("GET", "/slow/x", "", 30); });
    TestClient player;
    ASSERT_TRUE(player.Connect(server.Port()));
    player.Send(JoinText("create", "ffa"));
    EXPECT_TRUE(player.Await("lobby", 10));
    release.set_value();
    auto got = reply.get();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "done");
}

// A file reply: a slice of a package (or the rest of it from an offset) streamed from disk with
// its Content-Length.
TEST(HttpRouteTest, AFileReplyIsStreamedWithItsLength) {
    test::TempDir dir;
    ASSERT_TRUE(dir.Ok()) << dir.Error();
    const std::string path = dir.File("vexmora-release.apk");
    std::string bytes(3 * 1024 * 1024 + 123, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const uint64_t size = bytes.size();
    HttpRoute files{"/updates/", [path, size](const ServiceRequest& r) {
                        HttpReply reply;
                        reply.contentType = "application/vnd.android.package-archive";
                        reply.filePath = r.Path() == "/updates/missing.apk" ? path + ".gone" : path;
                        if (r.Path() == "/updates/slice.apk") {
                            reply.fileOffset = 1000;
                            reply.fileLength = 2 * 1024 * 1024;
                        }
                        if (r.Path() == "/updates/tail.apk") reply.fileOffset = 3 * 1024 * 1024;
                        if (r.Path() == "/updates/past.apk") reply.fileOffset = size + 1;
                        return reply;
                    }};
    LoopbackServer server(Loopback(), {files});
    RawClient c;
    ASSERT_TRUE(c.Connect(server.Port()));
    struct Case {
        const char* path;
        int status;
        size_t from, length;
    } cases[] = {
        {"/updates/whole.apk", 200, 0, bytes.size()},
        {"/updates/slice.apk", 200, 1000, 2 * 1024 * 1024},
        {"/updates/tail.apk", 200, 3 * 1024 * 1024, 123},
    };
    for (const Case& k : cases) {
        auto reply = c.Request("GET", k.path, "", 30);
        ASSERT_TRUE(reply) << k.path;
        EXPECT_EQ(reply->status, k.status) << k.path;
        EXPECT_EQ(reply->headers["content-length"], std::to_string(k.length)) << k.path;
        EXPECT_EQ(reply->headers["content-type"], "application/vnd.android.package-archive");
        EXPECT_TRUE(reply->body == bytes.substr(k.from, k.length)) << k.path;
        EXPECT_TRUE(reply->keepAlive);
    }
    auto head = c.Request("HEAD", "/updates/whole.apk");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->headers["content-length"], std::to_string(bytes.size()));
    // A file the service names but that cannot be read, or a range past its end, is the
    // server's fault: 500, never a short file passed off as whole.
    for (const char* bad : {"/updates/missing.apk", "/updates/past.apk"}) {
        RawClient d;
        ASSERT_TRUE(d.Connect(server.Port()));
        auto reply = d.Request("GET", bad);
        ASSERT_TRUE(reply) << bad;
        EXPECT_EQ(reply->status, 500) << bad;
    }
}

}  // namespace
}  // namespace vex
