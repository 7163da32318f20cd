// What a client can make the real server hold on its sockets, on loopback with small limits set
// here: connections in all and per address, the time to take a seat, the size and pace of a
// request, and a socket that stops reading. Then the drain, as an operator's SIGTERM starts it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "online/NetProtocol.h"
#include "server/GameServer.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/RawClient.h"
#include "server/tests/ServerFixture.h"
#include "server/tests/TestClient.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;
using test::Loopback;
using test::LoopbackServer;
using test::RawClient;
using test::TestClient;

HttpRoute Echo() {
    return {"/echo/", [](const ServiceRequest& r) {
                HttpReply reply;
                reply.contentType = "text/plain; charset=utf-8";
                reply.body = r.method + " " + r.target + " " + r.body;
                return reply;
            }};
}

// A connection the server took (it answers a request) or refused (503 and the reason).
std::string Knock(RawClient& c) {
    auto reply = c.Request("GET", "/echo/knock");
    if (reply && reply->status == 200) return "taken";
    return reply ? reply->body : c.ReadUntilClosed(2);
}

TEST(TransportLimitsTest, ConnectionsAreCappedInAllAndPerAddress) {
    ServerSettings s = Loopback();
    s.maxConnections = 4;
    s.maxConnectionsPerAddress = 2;
    LoopbackServer server(s, {Echo()});
    std::vector<std::unique_ptr<RawClient>> held;
    auto open = [&](const std::string& from) {
        held.push_back(std::make_unique<RawClient>());
        EXPECT_TRUE(held.back()->Connect(server.Port(), from)) << from;
        return held.back().get();
    };
    EXPECT_EQ(Knock(*open("127.0.0.1")), "taken");
    EXPECT_EQ(Knock(*open("127.0.0.1")), "taken");
    RawClient* third = open("127.0.0.1");
    const std::string refused = third->ReadUntilClosed(5);  // told before it asks
    EXPECT_NE(refused.find("503"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Zbyt wiele połączeń z tego adresu."), std::string::npos) << refused;
    EXPECT_TRUE(third->Closed());
    EXPECT_EQ(Knock(*open("127.0.0.2")), "taken");
    EXPECT_EQ(Knock(*open("127.0.0.3")), "taken");
    const std::string full = open("127.0.0.4")->ReadUntilClosed(5);
    EXPECT_NE(full.find("Serwer jest pełny."), std::string::npos) << full;

    // A connection that ends gives its place back.
    held[0].reset();
    bool admitted = false;
    for (int i = 0; i < 50 && !admitted; ++i) {
        RawClient again;
        ASSERT_TRUE(again.Connect(server.Port(), "127.0.0.4"));
        admitted = Knock(again) == "taken";
        if (!admitted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(admitted);
}

// However many connections are asked for, the cap stays below the descriptors the process may
// open (Start raises the soft limit to the hard one where it can).
TEST(TransportLimitsTest, TheCapStaysBelowTheDescriptorLimit) {
    ServerSettings s = Loopback();
    s.maxConnections = 1000000;
    LoopbackServer server(s);
    rlimit rl{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &rl), 0);
    EXPECT_EQ(rl.rlim_cur, rl.rlim_max);
    EXPECT_LT(static_cast<rlim_t>(server.Server().ConnectionCap()), rl.rlim_cur);
    EXPECT_GT(server.Server().ConnectionCap(), 0);
}

TEST(TransportLimitsTest, AnUpgradedSocketThatTakesNoSeatIsClosedWithAReason) {
    ServerSettings s = Loopback();
    s.joinDeadline = 0.5;
    LoopbackServer server(s);
    TestClient silent, player;
    ASSERT_TRUE(silent.Connect(server.Port()));
    ASSERT_TRUE(player.Connect(server.Port()));
    player.Send(JoinText("create", "ffa"));
    ASSERT_TRUE(player.Await("lobby", 5));
    EXPECT_FALSE(silent.Read(5));
    EXPECT_TRUE(silent.Closed());
    EXPECT_EQ(silent.CloseCode(), 1008);
    EXPECT_EQ(silent.CloseReason(), ServerText::CloseJoinDeadline);
    // The player who took his seat in time stays.
    player.Send(CommandText("ready", true));
    EXPECT_TRUE(player.Await("lobby", 5));
    EXPECT_FALSE(player.Closed());
}

// Requests are read within small limits: a head or a body past them, a body on the upgrade,
// or a request that never ends gets its answer (or the deadline) and the connection closed.
// The limits hold when the body comes in the packet that carries the head, whatever its
// framing: a declared length, chunks that pass it only together, a request behind another.
// n chunks of size bytes each, as a chunked body carries them.
std::string Chunks(int n, size_t size) {
    char head[32];
    std::snprintf(head, sizeof head, "%zx\r\n", size);
    std::string out;
    for (int i = 0; i < n; ++i) out += head + std::string(size, 'c') + "\r\n";
    return out;
}

TEST(TransportLimitsTest, RequestsAreReadWithinSmallLimits) {
    ServerSettings s = Loopback();
    s.httpHeaderLimit = 1024;
    s.httpBodyLimit = 2048;
    s.httpDeadline = 0.5;
    LoopbackServer server(s, {Echo()});
    const std::string upgrade =
        "GET /vex-ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    const std::string pad = "X-Pad: " + std::string(2000, 'p') + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* answer;  // empty: the connection just ends
        const char* then = "";  // the answer to a request behind it on the same connection
    } cases[] = {
        {"a head past the limit on the upgrade", upgrade + pad + "\r\n", "431"},
        {"a head past the limit on a route", "GET /echo/x HTTP/1.1\r\nHost: a\r\n" + pad + "\r\n", "431"},
        {"a body past the limit",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b'), "413"},
        {"a chunked body past the limit",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" + std::string(4096, 'c') +
             "\r\n0\r\n\r\n",
         "413"},
        {"a body on the upgrade", upgrade + "Content-Length: 10\r\n\r\n0123456789", "400"},
        // Everything of these in the very packet that carries the head.
        {"one byte past the limit",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nContent-Length: 2049\r\n\r\n" + std::string(2049, 'b'), "413"},
        {"small chunks past the limit together",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunks(5, 512) + "0\r\n\r\n", "413"},
        {"a second request past the limit behind a first",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nok"
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nContent-Length: 4000\r\n\r\n" + std::string(4000, 'b'), "200", "413"},
        {"a chunk extension past every limit",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(60000, 'e') + "\r\nx\r\n0\r\n\r\n", "431"},
        {"trailers past every limit",
         "POST /echo/x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX-T: " + std::string(60000, 't') + "\r\n\r\n", "431"},
        {"a request that is not HTTP", "HELLO THERE\r\n\r\n", "400"},
        {"an unknown path", "GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n", "404"},
        {"half a head, then silence", upgrade, ""},
        {"nothing at all", "", ""},
    };
    for (const Case& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        client.Write(c.bytes);
        const std::string got = client.ReadUntilClosed(10);
        EXPECT_TRUE(client.Closed()) << c.name;
        if (*c.answer)
            EXPECT_EQ(got.rfind(std::string("HTTP/1.1 ") + c.answer, 0), 0u) << c.name << ": " << got.substr(0, 80);
        else
            EXPECT_TRUE(got.empty()) << c.name << ": " << got.substr(0, 80);
        if (*c.then) EXPECT_NE(got.find(std::string("HTTP/1.1 ") + c.then, 1), std::string::npos) << c.name << ": " << got;
    }
    // Within the limits the same route answers.
    RawClient ok;
    ASSERT_TRUE(ok.Connect(server.Port()));
    auto reply = ok.Request("POST", "/echo/x", std::string(2048, 'b'));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "POST /echo/x " + std::string(2048, 'b'));
}

// A client that stops reading: its snapshots pile up in the socket, and once one has waited
// past the write deadline the server drops the connection (the seat keeps its resume window).
// The other player's snapshots keep coming, every round of them.
TEST(TransportLimitsTest, AClientThatNeverReadsIsDroppedAtTheWriteDeadline) {
    ServerSettings s = Loopback();
    s.writeDeadline = 1;
    s.sendBuffer = 4096;  // a few kilobytes fill it, not the megabytes of the default
    LoopbackServer server(s);
    TestClient host;
    ASSERT_TRUE(host.Connect(server.Port()));
    host.Send(JoinText("create", "ffa", "Host"));
    auto lobby = host.Await("lobby", 5);
    ASSERT_TRUE(lobby);
    // The one who never reads joins by the code, readies, and from then on only writes.
    RawClient mute;
    mute.SmallReceiveBuffer();
    ASSERT_TRUE(mute.Connect(server.Port()));
    mute.Write("GET /vex-ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // Client frames are masked; a zero mask leaves the text as it is.
    auto frame = [](const std::string& text) {
        std::string f;
        f += static_cast<char>(0x81);
        if (text.size() < 126) {
            f += static_cast<char>(0x80 | text.size());
        } else {
            f += static_cast<char>(0x80 | 126);
            f += static_cast<char>(text.size() >> 8);
            f += static_cast<char>(text.size() & 0xff);
        }
        f += std::string(4, '\0');
        return f + text;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mute.Write(frame(JoinText("code", "", "Mute", lobby->room)));
    mute.Write(frame(CommandText("ready", true)));
    ASSERT_TRUE(host.Await("lobby", 5, [](const NetMessage& m, const std::string&) {
        return m.players.size() == 2 && m.players[1].ready;
    }));
    host.Send(CommandText("ready", true));

    double last = -1, widest = 0;
    auto dropped = host.Await("state", 60, [&](const NetMessage& m, const std::string&) {
        if (last >= 0) widest = std::max(widest, m.time - last);
        last = m.time;
        return m.players.size() == 2 && !m.players[1].connected;
    });
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->players[1].bot);  // still his seat: the resume window runs
    EXPECT_LE(widest, 0.25);                // not one round of the host's snapshots was lost
    auto after = host.Await("state", 5);
    ASSERT_TRUE(after);
    EXPECT_GT(after->time, dropped->time);
}

TEST(TransportLimitsTest, ASeatTakenOverEndsTheOldSocketWithItsReason) {
    LoopbackServer server(Loopback());
    TestClient first, second;
    ASSERT_TRUE(first.Connect(server.Port()));
    first.Send(JoinText("create", "ffa"));
    auto welcome = first.Await("welcome", 5);
    ASSERT_TRUE(welcome);
    NetCommand resume;
    resume.type = "join";
    resume.token = welcome->token;
    ASSERT_TRUE(second.Connect(server.Port()));
    second.Send(NetProtocol::Encode(resume));
    EXPECT_TRUE(second.Await("welcome", 5));
    EXPECT_FALSE(first.Await("lobby", 5, [](const NetMessage&, const std::string&) { return false; }));
    EXPECT_TRUE(first.Closed());
    EXPECT_EQ(first.CloseCode(), CloseCode(CloseWhy::TakenOver));
    EXPECT_EQ(first.CloseReason(), ServerText::CloseTakenOver);
}

// The drain as SIGTERM starts it: the port is let go at once, the waiting player is told, the
// running match plays to its end and shows its result, then both get a close frame with the
// reason and Run returns.
TEST(TransportLimitsTest, TheDrainFinishesRunningMatchesThenClosesEveryone) {
    ServerSettings s = Loopback(60);
    s.matchSeed = 15838;  // a lone bot breaks an idle mother within minutes of match time
    LoopbackServer server(s);
    TestClient playing, waiting;
    ASSERT_TRUE(playing.Connect(server.Port()));
    playing.Send(JoinText("create", "ffa", "Playing"));
    ASSERT_TRUE(playing.Await("lobby", 5));
    playing.Send(CommandText("bot", false, "add"));
    playing.Send(CommandText("ready", true));
    ASSERT_TRUE(playing.Await("state", 10));
    ASSERT_TRUE(waiting.Connect(server.Port()));
    waiting.Send(JoinText("create", "ffa", "Waiting"));
    ASSERT_TRUE(waiting.Await("lobby", 5));

    server.Server().Drain();
    auto told = waiting.Await("error", 5);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->message, ServerText::Draining);
    RawClient late;
    EXPECT_FALSE(late.Connect(server.Port()));  // a new server may take the port now

    auto end = playing.Await("state", 120, [](const NetMessage& m, const std::string&) { return m.done; });
    ASSERT_TRUE(end);
    EXPECT_FALSE(server.Finished(0));
    // The result stays on screen for its seconds; then the close frames.
    EXPECT_FALSE(playing.Await("lobby", 30));
    EXPECT_TRUE(playing.Closed());
    EXPECT_EQ(playing.CloseCode(), CloseCode(CloseWhy::Draining));
    EXPECT_EQ(playing.CloseReason(), ServerText::CloseDraining);
    EXPECT_FALSE(waiting.Read(10));
    EXPECT_TRUE(waiting.Closed());
    EXPECT_EQ(waiting.CloseCode(), CloseCode(CloseWhy::Draining));
    EXPECT_TRUE(server.Finished(10));
}

}  // namespace
}  // namespace vex
