// The loopback listener of the desktop sign-in: this machine only, one redirect, strays
// turned away, and a wait that a deadline or a cancel ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "accountclient/LoopbackRedirect.h"
#include "engine/net/HttpClient.h"

namespace vex::test {
namespace {

using oauth::LoopbackRedirect;
using Clock = std::chrono::steady_clock;

// Turns the polled client into a blocking call. The callback runs inside Poll on this thread, so
// the answer needs no lock. The loop has no limit of its own and relies on the request's timeout
// to bring an answer, with ok unset, when nobody replies.
HttpResponse Get(const std::string& url) {
    HttpClient client;
    std::optional<HttpResponse> answer;
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 10;
    client.Send(r, [&](HttpResponse&& a) { answer = std::move(a); });
    while (!answer) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return *answer;
}

struct Received {
    LoopbackRedirect::Outcome outcome;
    oauth::FormFields query;
};

// Receive blocks, so it gets a thread of its own. The async policy is required: a deferred call
// would start only at get(), and the requests made before that would find nobody answering. The
// redirect is captured by reference and must outlive the future.
std::future<Received> Listen(LoopbackRedirect& redirect, double seconds) {
    return std::async(std::launch::async, [&redirect, seconds] {
        Received r;
        std::string error;
        r.outcome = redirect.Receive(
            Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000)),
            [](const oauth::FormFields& q) { return "<p>strona " + oauth::FormValue(q, "state") + "</p>"; }, r.query,
            error);
        return r;
    });
}

TEST(LoopbackRedirect, ListensOnThisMachineOnlyOnAPortOfItsOwn) {
    LoopbackRedirect a, b;
    std::string error;
    ASSERT_TRUE(a.Open(error)) << error;
    ASSERT_TRUE(b.Open(error)) << error;
    EXPECT_NE(a.Port(), 0);
    // Both listeners are open at the same moment, so the system cannot have given them the same
    // port.
    EXPECT_NE(a.Port(), b.Port());
    EXPECT_EQ(a.RedirectUri(), "http://127.0.0.1:" + std::to_string(a.Port()) + "/callback");
    // Reaching the port through another address of this machine fails: it is bound to 127.0.0.1.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(a.Port());
    addr.sin_addr.s_addr = htonl(0x7f000002);  // 127.0.0.2: loopback, but not the bound address
    // Any result but 0 means that no connection was made.
    EXPECT_NE(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
}

TEST(LoopbackRedirect, TakesExactlyOneRedirectAndTurnsStraysAway) {
    LoopbackRedirect redirect;
    std::string error;
    ASSERT_TRUE(redirect.Open(error)) << error;
    auto received = Listen(redirect, 20);
    const std::string origin = "http://127.0.0.1:" + std::to_string(redirect.Port());
    EXPECT_EQ(Get(origin + "/favicon.ico").status, 404);
    // "%zz" is not a valid escape. The request is answered with 400 and does not use up the one
    // redirect, which the next request shows.
    EXPECT_EQ(Get(origin + "/callback?code=%zz").status, 400);
    const HttpResponse page = Get(redirect.RedirectUri() + "?code=c%2F1&state=s-1");
    EXPECT_EQ(page.status, 200);
    // The state from the query comes back in the page, so the page is built from the redirect that
    // arrived.
    EXPECT_EQ(page.body, "<p>strona s-1</p>");
    EXPECT_NE(FindHeader(page.headers, "Content-Type").find("text/html"), std::string::npos);
    const Received r = received.get();
    EXPECT_EQ(r.outcome, LoopbackRedirect::Outcome::Arrived);
    // Fields are handed over decoded: "c%2F1" was sent and "c/1" is read.
    EXPECT_EQ(oauth::FormValue(r.query, "code"), "c/1");
    // The one redirect was taken: the port is closed now.
    EXPECT_FALSE(Get(redirect.RedirectUri() + "?code=again").ok);
}

TEST(LoopbackRedirect, ADeadlineOrACancelEndsTheWait) {
    {
        LoopbackRedirect redirect;
        std::string error;
        ASSERT_TRUE(redirect.Open(error));
        // The wait of 0.2 seconds runs out inside get(), as no request is sent.
        EXPECT_EQ(Listen(redirect, 0.2).get().outcome, LoopbackRedirect::Outcome::TimedOut);
    }
    {
        LoopbackRedirect redirect;
        std::string error;
        ASSERT_TRUE(redirect.Open(error));
        auto received = Listen(redirect, 60);
        // May run before the other thread has entered Receive, so a cancel that comes early has to
        // count too; if it were lost, the wait would last the full 60 seconds.
        redirect.Cancel();
        EXPECT_EQ(received.get().outcome, LoopbackRedirect::Outcome::Cancelled);
    }
    {
        // A connection that never sends its request does not hold the listener past the cancel.
        LoopbackRedirect redirect;
        std::string error;
        ASSERT_TRUE(redirect.Open(error));
        auto received = Listen(redirect, 60);
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(redirect.Port());
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Leaves the listener time to accept the silent connection, so that the cancel meets it
        // while it is reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        redirect.Cancel();
        EXPECT_EQ(received.get().outcome, LoopbackRedirect::Outcome::Cancelled);
        ::close(s);
    }
}

}  // namespace
}  // namespace vex::test
