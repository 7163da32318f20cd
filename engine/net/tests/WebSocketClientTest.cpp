/*
 * Runs the WebSocket client against shared test servers over ws and wss and checks which events
 * its owner sees, and in what order. The test plays the frame loop: a Collector gathers polled
 * events in a list, and WaitFor repeats that until an expected one is there. A connection that
 * breaks or cannot be opened must give an Error and then Closed, while an orderly close gives
 * Closed alone. Since the servers insist on one Origin, ordinary cases connect with kHeaders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/WebSocketClient.h"
#include "engine/net/tests/support/NetTestUtil.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "engine/net/tests/support/TestServer.h"

namespace vex {
namespace {

using Kind = WebSocketEvent::Kind;
using test::TestServer;
using test::WaitUntil;

// The servers are started with this origin and answer an upgrade from a different one with 403, so
// kHeaders has to carry the same value.
constexpr const char* kOrigin = "https://vexmora.test";

// The servers are never destroyed (their worker threads run until the process ends), but the
// certificate folder is: it goes at exit with this static, not left behind with every run.
test::TestCertificates& Certificates() {
    static test::TestCertificates pki;
    return pki;
}

struct Servers {
    // Has to stay first: members are initialised in declaration order, and the TLS servers below
    // read their certificate paths from it.
    test::TestCertificates& pki = Certificates();
    TestServer plain{{"", "", kOrigin}};
    TestServer tls{{pki.LocalCert(), pki.LocalKey(), kOrigin}};
    TestServer wrongName{{pki.OtherCert(), pki.OtherKey(), kOrigin}};
};

Servers& Shared() {
    static Servers* servers = new Servers;  // lives for the whole test run
    return *servers;
}

// Collects events as a frame loop would and waits for the ones a test expects.
class Collector {
public:
    // Keeps only a reference, so the client must exist first and still be alive at the last Poll.
    explicit Collector(WebSocketClient& client) : client_(client) {}

    // Events are added to the list and stay until Clear, so one that arrived while the test waited
    // for something else can still be found later.
    void Poll() {
        for (WebSocketEvent& e : client_.Poll()) events_.push_back(std::move(e));
    }
    // Searches the whole list, not just new arrivals, so an older event of the same kind ends the
    // wait at once. Call Clear before waiting for a second one.
    bool WaitFor(Kind kind, const std::string& text = {}) {
        return WaitUntil([&] {
            Poll();
            return Find(kind, text) >= 0;
        });
    }
    // Gives the position of the first match, or -1. An empty text matches any event of the kind,
    // and positions can be compared to check the order of two events.
    int Find(Kind kind, const std::string& text = {}) const {
        for (size_t i = 0; i < events_.size(); ++i)
            if (events_[i].kind == kind && (text.empty() || events_[i].text == text)) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : events_)
            if (e.kind == Kind::Message) out.push_back(e.text);
        return out;
    }
    const std::vector<WebSocketEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    WebSocketClient& client_;
    std::vector<WebSocketEvent> events_;
};

// The CA file is set for plain connections too, where it has no effect, so one set of options
// serves both parameter values.
WebSocketOptions Options() {
    WebSocketOptions o;
    o.caFile = Shared().pki.CaFile();
    o.connectTimeoutSeconds = 10;
    return o;
}

const HttpHeaders kHeaders = {{"Origin", kOrigin}, {"Authorization", "Bearer ticket-7"}};

class WebSocketClientTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(Shared().pki.Ok()) << Shared().pki.Error(); }
    TestServer& Server() { return GetParam() ? Shared().tls : Shared().plain; }
    std::string Url() { return Server().WsBase() + "/vex-ws?room=AB12"; }

    WebSocketClient client{Options()};
    // Declared after client, so it is built after it and destroyed before it.
    Collector events{client};
};

TEST_P(WebSocketClientTest, EchoInOrderWithTheRequestHeaders) {
    ASSERT_TRUE(client.Connect(Url(), kHeaders)) << client.LastError();
    // Sent while still opening: they go out once the connection stands, in order.
    ASSERT_TRUE(client.Send("first"));
    ASSERT_TRUE(client.Send("{\"type\":\"command\",\"text\":\"żółć\"}"));
    ASSERT_TRUE(events.WaitFor(Kind::Opened));
    // Two messages were sent before the connection stood, yet Opened still has to be the first
    // event.
    EXPECT_EQ(events.Find(Kind::Opened), 0);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(client.Send("n" + std::to_string(i)));
    // The server answers this word with the Authorization header it received. As it is sent last,
    // its reply marks the point where all earlier echoes should have arrived, and the whole list
    // can be compared.
    ASSERT_TRUE(client.Send("auth"));
    ASSERT_TRUE(events.WaitFor(Kind::Message, "auth=Bearer ticket-7"));
    std::vector<std::string> expected = {"first", "{\"type\":\"command\",\"text\":\"żółć\"}"};
    for (int i = 0; i < 50; ++i) expected.push_back("n" + std::to_string(i));
    expected.push_back("auth=Bearer ticket-7");
    EXPECT_EQ(events.Messages(), expected);
    EXPECT_EQ(events.Find(Kind::Error), -1);
    EXPECT_EQ(events.Find(Kind::Closed), -1);
}

TEST_P(WebSocketClientTest, WrongOriginIsRefused) {
    // Connect returns true because the address and headers are well formed. The server's refusal
    // comes later, as events.
    ASSERT_TRUE(client.Connect(Url(), {{"Origin", "https://elsewhere.test"}}));
    ASSERT_TRUE(events.WaitFor(Kind::Closed));
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].kind, Kind::Error);
    EXPECT_NE(events.Events()[0].text.find("403"), std::string::npos) << events.Events()[0].text;
    EXPECT_EQ(events.Events()[1].kind, Kind::Closed);
    EXPECT_FALSE(client.Send("too late"));  // the connection has ended
}

TEST_P(WebSocketClientTest, DroppedConnectionReportsThenReconnectWorks) {
    ASSERT_TRUE(client.Connect(Url(), kHeaders));
    ASSERT_TRUE(events.WaitFor(Kind::Opened));
    // The server ends the connection without a close handshake, which is why an Error is expected
    // and the close code stays 0.
    ASSERT_TRUE(client.Send("drop"));
    ASSERT_TRUE(events.WaitFor(Kind::Closed));
    const int error = events.Find(Kind::Error);
    ASSERT_GE(error, 0);
    EXPECT_LT(error, events.Find(Kind::Closed));  // the reason comes before the end
    EXPECT_EQ(events.Events().back().kind, Kind::Closed);
    EXPECT_EQ(events.Events().back().closeCode, 0);

    // Without this the next WaitFor would be satisfied by the first connection's Opened, and the
    // final check would find its Error.
    events.Clear();
    ASSERT_TRUE(client.Connect(Url(), kHeaders));
    ASSERT_TRUE(events.WaitFor(Kind::Opened));
    ASSERT_TRUE(client.Send("again"));
    ASSERT_TRUE(events.WaitFor(Kind::Message, "again"));
    EXPECT_EQ(events.Find(Kind::Error), -1);
}

TEST_P(WebSocketClientTest, ServerCloseGivesCodeAndReasonWithoutError) {
    ASSERT_TRUE(client.Connect(Url(), kHeaders));
    ASSERT_TRUE(events.WaitFor(Kind::Opened));
    // Makes the server close in an orderly way with code 4000 and the reason bye, so no Error may
    // appear.
    ASSERT_TRUE(client.Send("close"));
    ASSERT_TRUE(events.WaitFor(Kind::Closed));
    EXPECT_EQ(events.Find(Kind::Error), -1);
    EXPECT_EQ(events.Events().back().closeCode, 4000);
    EXPECT_EQ(events.Events().back().text, "bye");
}

// After Close nothing of the old connection reaches the owner: neither the reply that was on
// its way nor the end of the connection; the server is told the code.
TEST_P(WebSocketClientTest, CloseSilencesTheConnection) {
    ASSERT_TRUE(client.Connect(Url(), kHeaders));
    ASSERT_TRUE(events.WaitFor(Kind::Opened));
    // Removes the Opened event, since the check below expects an empty list.
    events.Clear();
    ASSERT_TRUE(client.Send("later"));
    ASSERT_TRUE(client.Send("queued before close"));
    client.Close(4001, "leaving");
    EXPECT_FALSE(client.Send("after close"));
    // Keeps polling long enough for the outstanding reply or a Closed event to show up if either
    // were let through.
    test::KeepPolling([&] { events.Poll(); }, 0.6);
    EXPECT_TRUE(events.Events().empty()) << events.Events().size() << " events after Close";
    // The close code travels to the server in the background, so it is waited for and not read at
    // once.
    EXPECT_TRUE(WaitUntil([&] { return Server().LastCloseCode() == 4001; })) << Server().LastCloseCode();
}

// Messages of one kind can be marked "latest only": a burst of snapshots costs the owner only
// the newest, while every other message keeps its place.
TEST_P(WebSocketClientTest, LatestOnlyKeepsTheNewestSnapshot) {
    WebSocketOptions options = Options();
    // Only texts that begin like a state message are marked; the lobby lines and done stay
    // ordinary messages.
    options.latestOnly = [](std::string_view text) { return text.rfind("{\"type\":\"state\"", 0) == 0; };
    WebSocketClient latest(options);
    Collector got(latest);
    ASSERT_TRUE(latest.Connect(Url(), kHeaders));
    ASSERT_TRUE(got.WaitFor(Kind::Opened));
    ASSERT_TRUE(latest.Send("burst 200"));
    // A state may stand behind done in the list, because WebSocketInbox puts the latest-only
    // message after the queued ones. Poll takes in the whole batch before Find looks, so the loop
    // below still sees it.
    ASSERT_TRUE(got.WaitFor(Kind::Message, "done"));
    std::vector<std::string> lobby;
    int lastState = 0, states = 0;
    bool increasing = true;
    for (const std::string& m : got.Messages()) {
        if (m.rfind("lobby ", 0) == 0) lobby.push_back(m);
        if (m.rfind("{\"type\":\"state\"", 0) == 0) {
            // Skips the four characters of "n": and reads the digits after it. stoi stops at the
            // first other character, so 37} gives 37.
            const int n = std::stoi(m.substr(m.find("\"n\":") + 4));
            increasing &= n > lastState;
            lastState = n;
            ++states;
        }
    }
    EXPECT_TRUE(increasing);
    EXPECT_EQ(lastState, 200);  // the newest is never lost
    // How many states survive depends on how the polls fall between arrivals, so only the lower
    // bound is fixed.
    EXPECT_GE(states, 1);
    // The burst has one lobby message for every tenth state, 200 / 10 = 20, numbered from lobby 10
    // to lobby 200. None of them may be lost or moved.
    ASSERT_EQ(lobby.size(), 20u);
    for (size_t i = 0; i < lobby.size(); ++i) EXPECT_EQ(lobby[i], "lobby " + std::to_string((i + 1) * 10));
}

TEST_P(WebSocketClientTest, OversizedMessageEndsTheConnection) {
    WebSocketOptions options = Options();
    // The limit is inclusive: 1000 bytes are delivered, 1001 end the connection.
    options.maxMessageBytes = 1000;
    WebSocketClient small(options);
    Collector got(small);
    ASSERT_TRUE(small.Connect(Url(), kHeaders));
    ASSERT_TRUE(got.WaitFor(Kind::Opened));
    ASSERT_TRUE(small.Send("big 1000"));
    ASSERT_TRUE(got.WaitFor(Kind::Message));
    EXPECT_EQ(got.Messages()[0].size(), 1000u);
    ASSERT_TRUE(small.Send("big 1001"));
    ASSERT_TRUE(got.WaitFor(Kind::Closed));
    EXPECT_GE(got.Find(Kind::Error, "Message too large"), 0) << got.Events()[got.Events().size() - 2].text;
    // Still the one message from before, so no part of the oversized one reached the owner.
    EXPECT_EQ(got.Messages().size(), 1u);
}

TEST_P(WebSocketClientTest, RefusedConnectionIsAnErrorThenClosed) {
    const std::string scheme = GetParam() ? "wss" : "ws";
    ASSERT_TRUE(client.Connect(scheme + "://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/vex-ws", kHeaders));
    ASSERT_TRUE(events.WaitFor(Kind::Closed));
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].kind, Kind::Error);
    EXPECT_NE(events.Events()[0].text.find("refused"), std::string::npos) << events.Events()[0].text;
}

// Nothing is checked after the resets: the test passes by getting past them, since a destructor
// that waited for the server would stall the run.
TEST_P(WebSocketClientTest, DestroyingAnOpenClientDoesNotHang) {
    auto doomed = std::make_unique<WebSocketClient>(Options());
    Collector got(*doomed);
    ASSERT_TRUE(doomed->Connect(Url(), kHeaders));
    ASSERT_TRUE(got.WaitFor(Kind::Opened));
    // Leaves a reply outstanding, so the client is destroyed while the connection is still in use.
    ASSERT_TRUE(doomed->Send("later"));
    doomed.reset();
    // And one that is still opening against a server that never answers the upgrade.
    auto opening = std::make_unique<WebSocketClient>(Options());
    ASSERT_TRUE(opening->Connect(Server().WsBase() + "/hang", kHeaders));
    opening.reset();
}

TEST_P(WebSocketClientTest, UpgradeThatNeverComesTimesOut) {
    WebSocketOptions options = Options();
    // The server accepts the connection but never answers the upgrade, so this limit must cover
    // the handshake and not just connecting.
    options.connectTimeoutSeconds = 0.4;
    WebSocketClient impatient(options);
    Collector got(impatient);
    ASSERT_TRUE(impatient.Connect(Server().WsBase() + "/hang", kHeaders));
    ASSERT_TRUE(got.WaitFor(Kind::Closed));
    const int error = got.Find(Kind::Error);
    ASSERT_GE(error, 0);
    EXPECT_NE(got.Events()[error].text.find("timed out"), std::string::npos) << got.Events()[error].text;
    EXPECT_EQ(got.Find(Kind::Opened), -1);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, WebSocketClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// Bad input is refused by Connect itself, with the reason in LastError, so no event follows and
// there is no connection to send on.
TEST(WebSocketClientSetup, RefusesBadAddressesAndHeaders) {
    WebSocketClient client;
    const char* badUrls[] = {"", "http://127.0.0.1/x", "ws://", "wss://[::1/x", "ws://a b/"};
    for (const char* url : badUrls) {
        EXPECT_FALSE(client.Connect(url)) << url;
        EXPECT_FALSE(client.LastError().empty()) << url;
    }
    // The address in these three calls is well formed, so the refusal can only come from the
    // header: a line break in the value, or a field that belongs to the handshake itself.
    EXPECT_FALSE(client.Connect("ws://127.0.0.1:9/x", {{"Origin", "a\r\nX: b"}}));
    EXPECT_FALSE(client.Connect("ws://127.0.0.1:9/x", {{"Sec-WebSocket-Key", "x"}}));
    EXPECT_FALSE(client.Connect("ws://127.0.0.1:9/x", {{"Host", "x"}}));
    EXPECT_FALSE(client.Send("nobody to send to"));
    EXPECT_TRUE(client.Poll().empty());
}

TEST(WebSocketClientSetup, TlsRefusesUnknownAuthorityAndWrongHost) {
    ASSERT_TRUE(Shared().pki.Ok()) << Shared().pki.Error();
    struct Case {
        std::string url;
        bool withCa;
        const char* reason;
    };
    const std::string wrong = std::to_string(Shared().wrongName.Port());
    const Case cases[] = {
        {Shared().tls.WsBase() + "/vex-ws", false, "local issuer"},
        {"wss://localhost:" + wrong + "/vex-ws", true, "hostname mismatch"},
        {"wss://127.0.0.1:" + wrong + "/vex-ws", true, "IP address mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocketOptions options;
        // Without the CA file the test authority is unknown, so the first row fails on the chain.
        // The other two trust it and must fail on the name or the address.
        if (c.withCa) options.caFile = Shared().pki.CaFile();
        WebSocketClient client(options);
        Collector got(client);
        ASSERT_TRUE(client.Connect(c.url, kHeaders));
        ASSERT_TRUE(got.WaitFor(Kind::Closed));
        EXPECT_EQ(got.Find(Kind::Opened), -1);
        const int error = got.Find(Kind::Error);
        ASSERT_GE(error, 0);
        EXPECT_NE(got.Events()[error].text.find(c.reason), std::string::npos) << got.Events()[error].text;
    }
    // The right certificate by name is accepted.
    WebSocketClient client(Options());
    Collector got(client);
    ASSERT_TRUE(client.Connect("wss://localhost:" + std::to_string(Shared().tls.Port()) + "/vex-ws", kHeaders));
    EXPECT_TRUE(got.WaitFor(Kind::Opened));
}

}  // namespace
}  // namespace vex
