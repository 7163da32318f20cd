// The server on loopback, started inside the test, talked to over real WebSockets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/NetProtocol.h"
#include "server/WebSocketServer.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/ServerFixture.h"
#include "server/tests/TestClient.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;
using test::Loopback;
using test::LoopbackServer;
using test::TestClient;

// Plays whole client sessions against a real server: joining rooms, a match against a bot, a drop
// and resume, and input the server must refuse. Each test starts its own LoopbackServer on a port
// the system picks (port 0) and reads that port back, so no room or setting carries over between
// tests. JoinRoom takes a client as far as its first lobby, and the two messages kept here supply
// the seat, token and room code that later steps compare against. From there commands go out as
// text, and AwaitState reads the match back until a condition holds.
struct Joined {
    NetMessage welcome, lobby;
};

// Empty if the connection fails or either message does not arrive within its five seconds, so
// callers assert on the result before using it. The welcome is awaited before the lobby, which
// fixes the order a join must be answered in.
std::optional<Joined> JoinRoom(TestClient& c, uint16_t port, const std::string& text) {
    if (!c.Connect(port)) return std::nullopt;
    c.Send(text);
    auto welcome = c.Await("welcome", 5);
    auto lobby = c.Await("lobby", 5);
    if (!welcome || !lobby) return std::nullopt;
    return Joined{*welcome, *lobby};
}

// Reads states until one passes done; every state on the way must keep the protocol's promises.
std::optional<NetMessage> AwaitState(TestClient& c, double timeout, const std::function<bool(const NetMessage&)>& done) {
    // The checks run inside the predicate, so states that do not satisfy done are tested too. They
    // are EXPECTs because a fatal ASSERT cannot return from a lambda that yields bool.
    return c.Await("state", timeout, [&](const NetMessage& m, const std::string& text) {
        EXPECT_EQ(text.rfind("{\"type\":\"state\"", 0), 0u);
        EXPECT_LE(text.size(), NetProtocol::MaxMessageChars);
        return done(m);
    });
}

// One server carries all four modes. In each, two quick joins must share a public room, while a
// created room stays apart and is entered only with its code.
TEST(ServerIntegration, QuickAndPrivateRoomsInEveryMode) {
    LoopbackServer server(Loopback());
    for (const std::string mode : {"ffa", "2v2", "domination", "invasion"}) {
        TestClient a, b, host, friendClient;
        auto ja = JoinRoom(a, server.Port(), JoinText("quick", mode, "Ala"));
        auto jb = JoinRoom(b, server.Port(), JoinText("quick", mode, "Bartek"));
        ASSERT_TRUE(ja && jb) << mode;
        EXPECT_EQ(ja->lobby.room, jb->lobby.room) << mode;
        EXPECT_EQ(jb->lobby.gameMode, mode);
        // Seats are numbered from 1 in order of joining, so the second quick player is 2.
        EXPECT_EQ(jb->welcome.self, 2);
        EXPECT_FALSE(jb->lobby.privateRoom);
        EXPECT_GE(jb->lobby.autoFillCountdown, 0);

        auto jh = JoinRoom(host, server.Port(), JoinText("create", mode, "Gospodarz"));
        ASSERT_TRUE(jh) << mode;
        EXPECT_TRUE(jh->lobby.privateRoom);
        EXPECT_NE(jh->lobby.room, ja->lobby.room);
        // The room name from the host's lobby is the code the friend joins with.
        auto jf = JoinRoom(friendClient, server.Port(), JoinText("code", mode, "Przyjaciel", jh->lobby.room));
        ASSERT_TRUE(jf) << mode;
        EXPECT_EQ(jf->lobby.room, jh->lobby.room);
        EXPECT_EQ(jf->lobby.host, jh->welcome.self);
        if (mode == "2v2") {
            // Teams alternate by seat in 2v2, so host and friend are opponents; in invasion the
            // friend is on team 1.
            EXPECT_EQ(jf->lobby.players[0].team, 1);
            EXPECT_EQ(jf->lobby.players[1].team, 2);
        }
        if (mode == "invasion") {
            EXPECT_EQ(jf->lobby.players[1].team, 1);
        }
    }
}

TEST(ServerIntegration, BotMatchRunsToItsEndAndRematchReturnsToTheRoom) {
    // A map where the computer breaks an idle player's mother in about five minutes of match
    // time (on many maps a mother nobody empties outgrows a lone bot for good).
    ServerSettings settings = Loopback(60);
    // At a time scale of 60, five minutes of match take about five seconds, well inside the 90
    // allowed below for the end.
    settings.matchSeed = 15838;
    LoopbackServer server(settings);
    TestClient c;
    auto joined = JoinRoom(c, server.Port(), JoinText("create", "ffa", "Kelda"));
    ASSERT_TRUE(joined);
    c.Send(CommandText("bot", false, "add"));
    // Waits for the lobby that lists two players, so the bot is seated before the player reports
    // ready.
    ASSERT_TRUE(c.Await("lobby", 5, [](const NetMessage& m, const std::string&) { return m.players.size() == 2; }));
    c.Send(CommandText("ready", true));
    auto first = AwaitState(c, 10, [](const NetMessage&) { return true; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->self, joined->welcome.self);
    EXPECT_FALSE(first->planets.empty());
    ASSERT_EQ(first->players.size(), 2u);
    EXPECT_TRUE(first->players[1].bot);
    EXPECT_TRUE(first->troopVision && first->events && first->interceptions);

    // The player idles; the bot takes his mother and the match ends.
    auto last = AwaitState(c, 90, [](const NetMessage& m) { return m.done; });
    ASSERT_TRUE(last);
    // The human created the room and holds seat 1, so the bot's seat is 2.
    EXPECT_EQ(last->winner, 2);
    EXPECT_FALSE(last->players[0].alive);

    c.Send(CommandText("rematch"));
    auto lobby = c.Await("lobby", 5);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->room, joined->lobby.room);
    // The ready flag is cleared on return, so the old one does not count towards the next match.
    EXPECT_FALSE(lobby->players[0].ready);
}

// The same token is tried twice: at once after the first drop, when it must give back the same
// seat, and again after the second drop once the 1.5 second window has run out.
TEST(ServerIntegration, ResumeAfterADropAndExpiredAfterTheWindow) {
    LoopbackServer server(Loopback(10, 1.5));  // countdowns run ten times faster
    TestClient c;
    auto joined = JoinRoom(c, server.Port(), JoinText("create", "ffa", "Kelda"));
    ASSERT_TRUE(joined);
    c.Send(CommandText("bot", false, "add"));
    c.Send(CommandText("ready", true));
    ASSERT_TRUE(AwaitState(c, 10, [](const NetMessage&) { return true; }));
    c.Drop();

    NetCommand resume;
    // A resume is a join carrying just the token from the first welcome; no room or name is sent.
    resume.type = "join";
    resume.token = joined->welcome.token;
    TestClient back;
    ASSERT_TRUE(back.Connect(server.Port()));
    back.Send(NetProtocol::Encode(resume));
    auto welcome = back.Await("welcome", 5);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->self, joined->welcome.self);
    auto state = AwaitState(back, 5, [](const NetMessage&) { return true; });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->self, joined->welcome.self);
    back.Drop();

    // 2.5 seconds outlasts the 1.5 second window, with a second to spare for the server to notice
    // the drop.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    TestClient late;
    ASSERT_TRUE(late.Connect(server.Port()));
    late.Send(NetProtocol::Encode(resume));
    auto expired = late.Await("error", 5);
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->code, "expired");
    EXPECT_EQ(expired->message, "Twoje miejsce w meczu wygasło.");
}

TEST(ServerIntegration, MalformedOversizedAndForeignAreRefused) {
    LoopbackServer server(Loopback(10));
    TestClient c;
    ASSERT_TRUE(c.Connect(server.Port()));
    c.Send("{\"type\":");
    auto error = c.Await("error", 5);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, ServerText::Malformed);

    // The connection stays usable after a refusal.
    c.Send(JoinText("quick", "ffa", "Kelda"));
    EXPECT_TRUE(c.Await("welcome", 5));
    TestClient player;
    auto j = JoinRoom(player, server.Port(), JoinText("create", "ffa", "Kelda"));
    ASSERT_TRUE(j);
    player.Send(CommandText("bot", false, "add"));
    player.Send(CommandText("ready", true));
    auto state = AwaitState(player, 10, [](const NetMessage&) { return true; });
    ASSERT_TRUE(state);
    const NetPlanet* foreign = nullptr;
    const NetPlanet* own = nullptr;
    for (const NetPlanet& p : state->planets) {
        // Own planets other than the mother match neither branch. Both pointers point into
        // state->planets, so state must outlive them.
        if (p.owner == state->self && p.mother) own = &p;
        else if (p.owner != state->self) foreign = &p;
    }
    ASSERT_TRUE(own && foreign);
    NetCommand order;
    order.type = "command";
    order.action = "send";
    order.source = foreign->id;
    order.target = own->id;
    order.half = false;
    player.Send(NetProtocol::Encode(order));
    // A refused order is shown by absence, so half a second of match time must pass first; a state
    // from before the order was handled would prove nothing.
    auto later = AwaitState(player, 5, [&](const NetMessage& m) { return m.time > state->time + 0.5; });
    ASSERT_TRUE(later);
    for (const NetFleet& f : later->fleets) EXPECT_NE(f.source, foreign->id);

    TestClient big;
    ASSERT_TRUE(big.Connect(server.Port()));
    // A 5000-character name makes the message too long. Unlike malformed text, this costs the
    // client its connection: no message comes back and the socket closes.
    big.Send(JoinText("quick", "ffa", std::string(5000, 'x')));
    EXPECT_FALSE(big.Read(5));
    EXPECT_TRUE(big.Closed());
}

TEST(ServerIntegration, OnlyTheMatchPathAndAllowedOriginsOpen) {
    ServerSettings s = Loopback();
    s.allowedOrigins = {"https://vexmora.example"};
    LoopbackServer server(s);
    // Each refused client gets one thing wrong: the first has an allowed origin but the wrong
    // path, the third the right path but a foreign origin. The last has both right and must get
    // in, so the refusals cannot come from a server that refuses everyone.
    TestClient wrongPath, noOrigin, foreignOrigin, good;
    EXPECT_FALSE(wrongPath.Connect(server.Port(), "/other", "https://vexmora.example"));
    EXPECT_FALSE(noOrigin.Connect(server.Port()));
    EXPECT_FALSE(foreignOrigin.Connect(server.Port(), "/vex-ws", "https://evil.example"));
    ASSERT_TRUE(good.Connect(server.Port(), "/vex-ws", "https://vexmora.example"));
    good.Send(JoinText("quick", "ffa"));
    EXPECT_TRUE(good.Await("welcome", 5));
}

}  // namespace
}  // namespace vex
