#include <gtest/gtest.h>

#include <thread>

#include "server/GameServer.h"
#include "server/tests/ServerFixture.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;

class GameServerTest : public ::testing::Test {
protected:
    GameServerTest() : server_(Settings(), out_, tickets_) {}
    static ServerSettings Settings() {
        ServerSettings s;
        s.resumeWindow = 60;
        return s;
    }
    void Connect(ConnectionId id) { server_.Connected(id, now_); }
    void Say(ConnectionId id, const std::string& text) { server_.Received(id, text, now_); }
    void Wait(double seconds) {
        // In small steps, as the transport's 30 Hz clock would.
        for (double t = 0; t < seconds; t += 0.05) {
            now_ += 0.05;
            server_.Advance(now_);
        }
    }
    NetMessage Lobby(ConnectionId id) { return out_.Last(id, "lobby"); }
    NetMessage Error(ConnectionId id) { return out_.Last(id, "error"); }

    test::RecordingOutput out_;
    NoAccountTickets tickets_;
    GameServer server_;
    double now_ = 100;
};

TEST_F(GameServerTest, QuickJoinFillsTheRoomWithTheMostHumans) {
    Connect(1);
    Say(1, JoinText("quick", "ffa", "  Kelda\t\x01 "));
    const NetMessage welcome = out_.Last(1, "welcome");
    EXPECT_EQ(welcome.self, 1);
    EXPECT_EQ(welcome.token.size(), 32u);
    NetMessage lobby = Lobby(1);
    ASSERT_EQ(lobby.room.size(), 6u);
    for (char ch : lobby.room) EXPECT_NE(std::string("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").find(ch), std::string::npos);
    EXPECT_FALSE(lobby.privateRoom);
    EXPECT_EQ(lobby.host, 1);
    EXPECT_EQ(lobby.countdown, -1);
    EXPECT_EQ(lobby.autoFillCountdown, 20);
    ASSERT_EQ(lobby.players.size(), 1u);
    EXPECT_EQ(lobby.players[0].name, "Kelda");

    Connect(2);
    Say(2, JoinText("quick", "ffa"));
    EXPECT_EQ(Lobby(2).room, lobby.room);
    EXPECT_EQ(Lobby(2).self, 2);
    EXPECT_EQ(Lobby(2).players[1].name, "Gracz");
    // Another mode never shares the room.
    Connect(3);
    Say(3, JoinText("quick", "domination"));
    EXPECT_NE(Lobby(3).room, lobby.room);
    EXPECT_EQ(server_.RoomCount(), 2u);
}

TEST_F(GameServerTest, JoinRefusals) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {JoinText("quick", "deathmatch"), ServerText::UnknownMode},
        {JoinText("solo", "ffa"), ServerText::UnknownJoin},
        {JoinText("code", "ffa", "A", "ZZZZZZ"), ServerText::NoRoom},
        {"{\"type\":\"join\"", ServerText::Malformed},
        {"{\"type\":\"fly\"}", ServerText::Malformed},
        {CommandText("ready", true), ServerText::NotInRoom},
    };
    ConnectionId id = 10;
    for (const Case& c : cases) {
        Connect(++id);
        Say(id, c.text);
        EXPECT_EQ(Error(id).message, c.message) << c.text;
    }
    // A ticket is never taken on trust while no account service checks it.
    NetCommand withTicket;
    withTicket.type = "join";
    withTicket.mode = "quick";
    withTicket.gameMode = "ffa";
    withTicket.authTicket = "forged";
    Connect(99);
    Say(99, NetProtocol::Encode(withTicket));
    EXPECT_EQ(Error(99).message, ServerText::Ticket);
    EXPECT_EQ(server_.RoomCount(), 0u);
}

TEST_F(GameServerTest, PrivateRoomByCodeWithHostBotsAndTeams) {
    Connect(1);
    Say(1, JoinText("create", "2v2", "Host"));
    const std::string code = Lobby(1).room;
    EXPECT_TRUE(Lobby(1).privateRoom);
    EXPECT_EQ(Lobby(1).autoFillCountdown, -1);  // private rooms are never filled by bots
    Connect(2);
    std::string lower = "  " + code + " ";
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Say(2, JoinText("code", "", "Guest", lower));
    NetMessage lobby = Lobby(2);
    ASSERT_EQ(lobby.room, code);
    ASSERT_EQ(lobby.players.size(), 2u);
    EXPECT_EQ(lobby.players[0].team, 1);
    EXPECT_EQ(lobby.players[1].team, 2);

    // Only the host adds bots, moves players and removes bots.
    Say(2, CommandText("bot", false, "add"));
    EXPECT_EQ(Error(2).message, ServerText::HostOnly);
    Say(1, CommandText("bot", false, "add"));
    Say(1, CommandText("bot", false, "add"));
    lobby = Lobby(1);
    ASSERT_EQ(lobby.players.size(), 4u);
    EXPECT_TRUE(lobby.players[2].bot);
    EXPECT_EQ(lobby.players[2].team, 1);
    EXPECT_EQ(lobby.players[3].team, 2);
    Say(1, CommandText("bot", false, "add"));
    EXPECT_EQ(Error(1).message, ServerText::RoomFull);
    Say(1, CommandText("team", false, "", 2));  // team 1 is full
    EXPECT_EQ(Error(1).message, ServerText::NotNow);
    Say(1, CommandText("bot", false, "remove", 3));
    Say(1, CommandText("team", false, "", 2));
    lobby = Lobby(1);
    ASSERT_EQ(lobby.players.size(), 3u);
    EXPECT_EQ(lobby.players[1].team, 1);
    Say(1, CommandText("bot", false, "remove", 2));  // not a bot
    EXPECT_EQ(Error(1).message, ServerText::NotNow);
    Say(1, CommandText("bot", false, "fly"));
    EXPECT_EQ(Error(1).message, ServerText::Malformed);
    // A full private room refuses a third human by code.
    Say(1, CommandText("bot", false, "add"));
    Connect(3);
    Say(3, JoinText("code", "2v2", "Late", code));
    EXPECT_EQ(Error(3).message, ServerText::RoomFull);
}

TEST_F(GameServerTest, ReadyCountdownStartsAndCancels) {
    Connect(1);
    Say(1, JoinText("create", "ffa"));
    Say(1, CommandText("bot", false, "add"));
    Say(1, CommandText("ready", true));
    EXPECT_EQ(Lobby(1).countdown, 5);
    Wait(2.1);
    EXPECT_EQ(Lobby(1).countdown, 3);
    Say(1, CommandText("ready", false));
    EXPECT_EQ(Lobby(1).countdown, -1);
    Say(1, CommandText("ready", true));
    Wait(5.2);
    const NetMessage state = out_.Last(1, "state");
    EXPECT_EQ(state.self, 1);
    EXPECT_EQ(state.gameMode, "ffa");
    ASSERT_EQ(state.players.size(), 2u);
    EXPECT_FALSE(state.planets.empty());
    EXPECT_NE(server_.MatchOf(Lobby(1).room), nullptr);
    // A room whose match runs is no longer joined by code.
    Connect(2);
    Say(2, JoinText("code", "ffa", "X", Lobby(1).room));
    EXPECT_EQ(Error(2).message, ServerText::RoomPlaying);
}

TEST_F(GameServerTest, AutoFillBringsThreeBotsAndHumansTakeTheirSeats) {
    Connect(1);
    Say(1, JoinText("quick", "2v2"));
    Wait(20.1);
    NetMessage lobby = Lobby(1);
    ASSERT_EQ(lobby.players.size(), 4u);
    EXPECT_EQ(lobby.autoFillCountdown, -1);
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(lobby.players[i].bot && lobby.players[i].ready);
    Connect(2);
    Say(2, JoinText("quick", "2v2", "Second"));
    lobby = Lobby(2);
    EXPECT_EQ(lobby.room, Lobby(1).room);
    ASSERT_EQ(lobby.players.size(), 4u);
    EXPECT_EQ(std::count_if(lobby.players.begin(), lobby.players.end(), [](const NetPlayer& p) { return p.bot; }), 2);
}

TEST_F(GameServerTest, ResumeWithinTheWindowAndExpiredAfterIt) {
    Connect(1);
    Say(1, JoinText("create", "ffa", "Ala"));
    Connect(2);
    Say(2, JoinText("code", "ffa", "Ola", Lobby(1).room));
    const std::string token = out_.Last(2, "welcome").token;
    server_.Disconnected(2, now_);
    EXPECT_FALSE(Lobby(1).players[1].connected);
    // A waiting room keeps a dropped seat for the lobby's grace (a match's seat, the whole
    // resume window).
    Wait(Settings().lobbyGrace / 2);
    Connect(3);
    NetCommand resume;
    resume.type = "join";
    resume.token = token;
    Say(3, NetProtocol::Encode(resume));
    EXPECT_EQ(out_.Last(3, "welcome").self, 2);
    EXPECT_EQ(Lobby(3).players.size(), 2u);
    EXPECT_TRUE(Lobby(1).players[1].connected);

    server_.Disconnected(3, now_);
    Wait(Settings().lobbyGrace + 1);
    EXPECT_EQ(Lobby(1).players.size(), 1u);  // the seat in the waiting room is freed
    Connect(4);
    Say(4, NetProtocol::Encode(resume));
    EXPECT_EQ(Error(4).code, "expired");
    EXPECT_EQ(Error(4).message, ServerText::Expired);
    resume.token = "0123456789abcdef0123456789abcdef";
    Connect(5);
    Say(5, NetProtocol::Encode(resume));
    EXPECT_EQ(Error(5).code, "expired");
}

TEST_F(GameServerTest, FloodsAreCutAndOversizedMessagesClose) {
    Connect(1);
    Say(1, JoinText("create", "ffa"));
    for (int i = 0; i < 30; ++i) Say(1, CommandText("ready", i % 2 == 0));
    EXPECT_EQ(Error(1).message, ServerText::TooMany);
    EXPECT_EQ(out_.Count(1, "error"), 1u);
    EXPECT_TRUE(out_.closed.empty());

    Connect(2);
    std::string longName(4000, 'a');
    Say(2, JoinText("quick", "ffa", longName));  // with its keys past the limit
    EXPECT_EQ(out_.closed.count(2), 1u);
    Connect(3);
    Say(3, JoinText("quick", "ffa", std::string(3000, 'b')));
    EXPECT_EQ(out_.closed.count(3), 0u);
    EXPECT_EQ(Lobby(3).players.back().name, std::string(24, 'b'));
    // 4,096 characters, not bytes: two-byte letters count once.
    std::string polish;
    for (int i = 0; i < 1500; ++i) polish += "ł";
    Connect(4);
    Say(4, JoinText("quick", "ffa", polish));
    EXPECT_EQ(out_.closed.count(4), 0u);
}

TEST_F(GameServerTest, LeavingEmptiesTheRoomAndPassesTheHost) {
    Connect(1);
    Say(1, JoinText("create", "ffa"));
    Connect(2);
    Say(2, JoinText("code", "ffa", "B", Lobby(1).room));
    Say(1, CommandText("leave"));
    EXPECT_EQ(Lobby(2).host, 2);
    EXPECT_EQ(Lobby(2).players.size(), 1u);
    Say(2, CommandText("leave"));
    EXPECT_EQ(server_.RoomCount(), 0u);
}

// In a running match a seat is never emptied: whoever leaves, or stays away past the window,
// is played by the computer from then on, and the others see a bot in his place.
TEST_F(GameServerTest, InAMatchLeaversAndExpiredSeatsArePlayedByTheComputer) {
    Connect(1);
    Say(1, JoinText("create", "ffa", "Ala"));
    const std::string code = Lobby(1).room;
    Connect(2);
    Say(2, JoinText("code", "ffa", "Ola", code));
    Connect(3);
    Say(3, JoinText("code", "ffa", "Ela", code));
    for (ConnectionId id : {1, 2, 3}) Say(id, CommandText("ready", true));
    Wait(GameServer::StartCountdown + 0.5);
    const MatchRunner* match = server_.MatchOf(code);
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->Rules().IsBot(2));
    EXPECT_FALSE(match->Rules().IsBot(3));

    Say(2, CommandText("leave"));
    server_.Disconnected(3, now_);
    Wait(1);
    EXPECT_TRUE(match->Rules().IsBot(2));   // at once
    EXPECT_FALSE(match->Rules().IsBot(3));  // still his while the window is open
    Wait(Settings().resumeWindow + 1);
    EXPECT_TRUE(match->Rules().IsBot(3));
    EXPECT_EQ(server_.MatchOf(code), match);  // the match plays on
    const NetMessage state = out_.Last(1, "state");
    ASSERT_EQ(state.players.size(), 3u);
    EXPECT_FALSE(state.players[0].bot);
    EXPECT_TRUE(state.players[1].bot);
    EXPECT_TRUE(state.players[2].bot);
}

// A finished match is still shown for ten seconds of real time, whatever the room clock's
// speed; then whoever did not ask for a rematch is done with the room.
TEST_F(GameServerTest, AFinishedMatchIsShownForTenSecondsThenTheRoomLetsGo) {
    ServerSettings settings = Settings();
    settings.timeScale = 30;
    settings.matchSeed = 15838;  // a lone bot breaks an idle mother within minutes
    test::RecordingOutput out;
    GameServer server(settings, out, tickets_);
    double now = 0;
    server.Connected(1, now);
    server.Received(1, JoinText("create", "ffa", "Ala"), now);
    server.Received(1, CommandText("bot", false, "add"), now);
    server.Received(1, CommandText("ready", true), now);
    const std::string code = out.Last(1, "lobby").room;
    auto wait = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.05) server.Advance(now += 0.05);
    };
    const MatchRunner* match = nullptr;
    for (int i = 0; i < 20 * 60 && !(match && match->Done()); ++i) {
        wait(0.05);
        match = server.MatchOf(code);
    }
    ASSERT_TRUE(match && match->Done());
    wait(GameServer::EndedSnapshots - 0.5);
    EXPECT_TRUE(out.Last(1, "state").done);
    EXPECT_EQ(server.MatchOf(code), match);
    EXPECT_EQ(server.RoomCount(), 1u);
    wait(1);
    EXPECT_EQ(server.RoomCount(), 0u);
}

// Rooms belong to the thread that serves them: it is the first to call in (here a helper
// thread, as the network thread in the server), and a call from any other thread afterwards
// stops the program rather than racing with it.
TEST_F(GameServerTest, RoomsAreTouchedOnlyOnTheThreadThatServesThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread serving([&] {
                server_.Connected(1, now_);
                server_.Received(1, JoinText("create", "ffa"), now_);
            });
            serving.join();
            server_.Advance(now_ + 1);
        },
        "GameServer::Advance: called off its owner's thread");
    // The same calls all on one thread, other than the one that built the server, are fine.
    std::thread serving([&] {
        server_.Connected(1, now_);
        server_.Received(1, JoinText("create", "ffa"), now_);
        server_.Advance(now_ + 1);
        server_.Disconnected(1, now_ + 1);
    });
    serving.join();
    EXPECT_EQ(Lobby(1).players.size(), 1u);
}

TEST(CleanNameTest, Cases) {
    struct Case {
        std::string raw, clean;
    } cases[] = {
        {"", "Gracz"},
        {"   ", "Gracz"},
        {"\x01\x02", "Gracz"},
        {"  Kelda  ", "Kelda"},
        {"Ke\nl\tda", "Kelda"},
        {"Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
        {std::string(30, 'x'), std::string(24, 'x')},
        {"a\xff\xfe" "b", "ab"},
        {"Łukasz Łukasz Łukasz Łukasz", "Łukasz Łukasz Łukasz Łuk"},
        {std::string(23, 'x') + " y", std::string(23, 'x')},
        {"\xEF\xBF\xBD" "a", "\xEF\xBF\xBD" "a"},  // a real replacement character stays
        {"a\xF5\x80\x80" "b", "ab"},              // no lead byte past F4
        {"\xE0\x80\x80" "Ola", "Ola"},            // overlong
    };
    for (const Case& c : cases) EXPECT_EQ(CleanName(c.raw), c.clean) << c.raw;
}

}  // namespace
}  // namespace vex
