// The client's connection, the real VexNetwork code, against the real server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "online/NetProtocol.h"
#include "online/VexNetwork.h"
#include "server/tests/LoopbackServer.h"
#include "server/tests/OnlineGame.h"
#include "server/tests/TestClient.h"

namespace vex {
namespace {

using test::Loopback;
using test::LoopbackServer;

using Game = test::OnlineGame;
using test::Now;

TEST(VexNetworkTest, JoinsThroughTheServerUrlAndHandsOverMessages) {
    LoopbackServer server(Loopback());
    Game game(server.Port());
    game.network->Connect("Kelda", "quick", "", "2v2", 1);
    EXPECT_TRUE(game.network->Wanted());
    EXPECT_EQ(game.network->Error, "Łączenie z serwerem…");
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("lobby"); }, 10));
    EXPECT_EQ(game.network->Url(), game.url);
    EXPECT_TRUE(game.network->Connected);
    EXPECT_EQ(game.network->Error, "");
    EXPECT_EQ(game.network->Token.size(), 32u);
    EXPECT_EQ(game.received.front().type, "welcome");
    EXPECT_EQ(game.received.back().gameMode, "2v2");
    EXPECT_EQ(game.received.back().players.at(0).name, "Kelda");
    EXPECT_EQ(game.received.back().players.at(0).commander, 1);

    game.network->Leave();
    EXPECT_FALSE(game.network->Connected);
    EXPECT_FALSE(game.network->Wanted());
    EXPECT_TRUE(game.network->Token.empty());
    // Nothing reaches the game after leaving.
    const size_t before = game.received.size();
    game.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(game.received.size(), before);
}

TEST(VexNetworkTest, OnlyTheNewestSnapshotOfAFrameIsHandled) {
    LoopbackServer server(Loopback(10));
    Game game(server.Port());
    game.network->Connect("Kelda", "create", "", "ffa", 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("lobby"); }, 10));
    NetCommand bot;
    bot.type = "bot";
    bot.action = "add";
    game.network->Send(bot);
    NetCommand ready;
    ready.type = "ready";
    ready.ready = true;
    game.network->Send(ready);
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("state"); }, 10));
    // A second without frames: ten snapshots arrive, one is handed over.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const size_t states = game.Count("state");
    game.network->Update(Now());
    EXPECT_EQ(game.Count("state"), states + 1);
    EXPECT_GT(game.received.back().time, 0.5);
}

TEST(VexNetworkTest, ReconnectsAfterALossAndResumesWithItsToken) {
    auto server = std::make_unique<LoopbackServer>(Loopback());
    const uint16_t port = server->Port();
    Game game(port);
    game.network->Connect("Kelda", "quick", "", "ffa", 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("lobby"); }, 10));
    const std::string token = game.network->Token;

    server.reset();  // the server goes away
    ASSERT_TRUE(game.RunUntil([&] { return !game.network->Connected; }, 10));
    const double lost = Now();
    EXPECT_EQ(game.network->Error, "Utracono połączenie. Próba powrotu do meczu…");
    EXPECT_NEAR(game.network->Retry(), lost + VexNetwork::FirstRetry, 0.2);

    // A new server on the same port does not know the token: the resume ends in "expired".
    ServerSettings again = Loopback();
    again.port = port;
    server = std::make_unique<LoopbackServer>(again);
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("error"); }, 15));
    EXPECT_GE(Now() - lost, VexNetwork::FirstRetry - 0.1);
    EXPECT_TRUE(game.network->Connected);
    EXPECT_EQ(game.received.back().code, "expired");
    EXPECT_EQ(game.network->Error, "Twoje miejsce w meczu wygasło.");
    EXPECT_EQ(game.network->Token, token);  // resuming does not clear it; the game leaves on "expired"
}

// The two closes after which coming back is wrong: the seat taken over by a newer connection
// (coming back with the token would take it back, and so on) and a server going down for a
// restart. The player reads the server's reason, and no connection is opened again.
TEST(VexNetworkTest, ASeatTakenOverOrARestartIsToldAndNotRetried) {
    for (const bool takenOver : {true, false}) {
        SCOPED_TRACE(takenOver ? "taken over" : "restart");
        LoopbackServer server(Loopback());
        Game game(server.Port());
        game.network->Connect("Kelda", "create", "", "ffa", 0);
        ASSERT_TRUE(game.RunUntil([&] { return game.Has("lobby"); }, 10));
        test::TestClient other;
        if (takenOver) {
            ASSERT_TRUE(other.Connect(server.Port()));
            NetCommand resume;
            resume.type = "join";
            resume.token = game.network->Token;
            other.Send(NetProtocol::Encode(resume));
            ASSERT_TRUE(other.Await("welcome", 5));
        } else {
            server.Server().Drain();
        }
        ASSERT_TRUE(game.RunUntil([&] { return !game.network->Connected; }, 10));
        EXPECT_EQ(game.network->Error, takenOver ? "Twoje miejsce przejęło nowe połączenie."
                                                 : "Serwer został zamknięty na czas aktualizacji.");
        EXPECT_EQ(game.network->Retry(), 0);
        // Past the first retry nothing has been opened: the new connection keeps its seat.
        const size_t before = game.received.size();
        game.RunUntil([] { return false; }, VexNetwork::FirstRetry + 1);
        EXPECT_FALSE(game.network->Connected);
        EXPECT_EQ(game.received.size(), before);
        if (takenOver) {
            other.Read(0.5);
            EXPECT_FALSE(other.Closed());
        }
    }
}

// A close with a reason that still allows coming back: the reason is shown, and the retry runs.
TEST(VexNetworkTest, AClosesReasonIsShownWhileItTriesAgain) {
    ServerSettings s = Loopback();
    s.joinDeadline = 0.5;
    LoopbackServer server(s);
    Game game(server.Port());
    // Connected, but the join goes unanswered by a seat: a room code nobody has.
    game.network->Connect("Kelda", "code", "ZZZZZZ", "ffa", 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("error"); }, 10));
    ASSERT_TRUE(game.RunUntil([&] { return !game.network->Connected; }, 10));
    EXPECT_EQ(game.network->Error, "Nie dołączono do meczu na czas. Próba powrotu do meczu…");
    EXPECT_GT(game.network->Retry(), 0);
}

TEST(VexNetworkTest, AFailedConnectKeepsRetrying) {
    uint16_t port = 0;
    { LoopbackServer probe(Loopback()); port = probe.Port(); }  // a port nobody listens on now
    Game game(port);
    game.network->Connect("Kelda", "quick", "", "ffa", 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.network->Retry() > 0; }, 10));
    EXPECT_FALSE(game.network->Connected);
    EXPECT_EQ(game.network->Error, "Utracono połączenie. Próba powrotu do meczu…");
    EXPECT_TRUE(game.network->Wanted());
    game.network->Leave();
    EXPECT_EQ(game.network->Retry(), 0);
}

// An account whose ticket requests the test answers by hand.
struct FakeAccount final : MatchTickets {
    bool SignedIn() const override { return true; }
    void Ticket(std::function<void(std::optional<std::string>)> done) override { pending.push_back(std::move(done)); }
    std::string Status() const override { return "Nie udało się pobrać biletu meczu."; }
    void Answer(std::optional<std::string> ticket) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(ticket));
    }
    std::vector<std::function<void(std::optional<std::string>)>> pending;
};

TEST(VexNetworkTest, SignedInPlayersJoinWithAFreshTicketPerSocket) {
    LoopbackServer server(Loopback());
    FakeAccount account;
    Game game(server.Port(), &account);
    game.network->Connect("Kelda", "quick", "", "ffa", 0);
    game.network->Connect("Kelda", "quick", "", "ffa", 0);  // ignored while the first waits
    ASSERT_EQ(account.pending.size(), 1u);
    EXPECT_FALSE(game.network->Wanted());
    account.Answer("ticket-for-connect");
    EXPECT_TRUE(game.network->Wanted());
    // The open socket asks for its own ticket; the server cannot check tickets yet and says so.
    ASSERT_TRUE(game.RunUntil([&] { return account.pending.size() == 1; }, 10));
    account.Answer("ticket-for-socket");
    ASSERT_TRUE(game.RunUntil([&] { return game.Has("error"); }, 10));
    EXPECT_EQ(game.network->Error, "Zaloguj się ponownie przed dołączeniem do meczu.");
    EXPECT_FALSE(game.Has("welcome"));
}

TEST(VexNetworkTest, NoTicketOrALeaveWhileWaitingOpensNothing) {
    FakeAccount account;
    Game game(1, &account);
    game.network->Connect("Kelda", "quick", "", "ffa", 0);
    account.Answer(std::nullopt);
    EXPECT_EQ(game.network->Error, "Nie udało się pobrać biletu meczu.");
    EXPECT_FALSE(game.network->Wanted());

    game.network->Connect("Kelda", "quick", "", "ffa", 0);
    game.network->Leave();
    account.Answer("late-ticket");
    EXPECT_FALSE(game.network->Wanted());
    EXPECT_TRUE(game.network->Url().empty());  // no socket was ever opened
}

}  // namespace
}  // namespace vex
