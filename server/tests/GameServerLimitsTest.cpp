// What an anonymous client can make the rooms hold, with small limits and the clock driven by
// the test: rooms and joins per address, the time to take a seat, dropped seats in waiting
// rooms, matches nobody watches, and the drain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/GameServer.h"
#include "server/tests/ServerFixture.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;

class Rooms {
public:
    explicit Rooms(ServerSettings s) : settings(s), server(std::make_unique<GameServer>(settings, out, tickets)) {}

    void Connect(ConnectionId id, const std::string& address = "10.0.0.1") { server->Connected(id, now, address); }
    void Say(ConnectionId id, const std::string& text) { server->Received(id, text, now); }
    void Drop(ConnectionId id) { server->Disconnected(id, now); }
    // In small steps, as the transport's 30 Hz clock would.
    void Wait(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            now += 0.05;
            server->Advance(now);
        }
    }
    NetMessage Lobby(ConnectionId id) const { return out.Last(id, "lobby"); }
    NetMessage Error(ConnectionId id) const { return out.Last(id, "error"); }
    // A private room of one human and seven bots, ready: the countdown runs.
    std::string ReadyWithBots(ConnectionId host, const std::string& address = "10.0.0.1") {
        Connect(host, address);
        Say(host, JoinText("create", "ffa", "Host"));
        for (int i = 0; i < 7; ++i) Say(host, CommandText("bot", false, "add"));
        Say(host, CommandText("ready", true));
        return Lobby(host).room;
    }
    std::string Resume(const std::string& token) const {
        NetCommand c;
        c.type = "join";
        c.token = token;
        return NetProtocol::Encode(c);
    }

    ServerSettings settings;
    test::RecordingOutput out;
    NoAccountTickets tickets;
    std::unique_ptr<GameServer> server;
    double now = 100;
};

ServerSettings Small() {
    ServerSettings s;
    s.resumeWindow = 60;
    s.maxRoomsPerAddress = 3;
    s.joinsPerMinute = 6;
    s.joinDeadline = 3;
    s.lobbyGrace = 4;
    s.emptyMatchGrace = 2;
    s.drainLimit = 120;
    return s;
}

// One script opening rooms from one address gets as many as the limit, and a clear refusal
// after it; other addresses are untouched, and a room that closes gives its place back.
TEST(GameServerLimitsTest, RoomsPerAddressAreCappedAndGivenBackWhenTheyClose) {
    ServerSettings s = Small();
    s.joinsPerMinute = 0;  // this test counts rooms only
    Rooms r(s);
    // Two private rooms and a public one, which a quick join opened.
    for (ConnectionId id = 1; id <= 3; ++id) {
        r.Connect(id);
        r.Say(id, JoinText(id == 2 ? "quick" : "create", "ffa"));
        EXPECT_EQ(r.Lobby(id).room.size(), 6u) << id;
    }
    struct Case {
        const char* way;
        const char* mode;
    } refused[] = {{"create", "ffa"}, {"create", "2v2"}, {"quick", "invasion"}};  // a quick join that must open one too
    ConnectionId id = 10;
    for (const Case& c : refused) {
        r.Connect(++id);
        r.Say(id, JoinText(c.way, c.mode));
        EXPECT_EQ(r.Error(id).message, ServerText::TooManyRooms) << c.way << " " << c.mode;
        EXPECT_TRUE(r.Lobby(id).room.empty());
    }
    EXPECT_EQ(r.server->RoomCount(), 3u);
    // A quick join that finds a room needs no new one.
    r.Connect(20);
    r.Say(20, JoinText("quick", "ffa"));
    EXPECT_EQ(r.Lobby(20).room, r.Lobby(2).room);
    r.Connect(30, "10.0.0.2");
    r.Say(30, JoinText("create", "ffa"));
    EXPECT_FALSE(r.Lobby(30).room.empty());

    r.Say(1, CommandText("leave"));
    EXPECT_EQ(r.server->RoomCount(), 3u);
    r.Connect(40);
    r.Say(40, JoinText("create", "ffa"));
    EXPECT_FALSE(r.Lobby(40).room.empty());
}

TEST(GameServerLimitsTest, JoinsPerMinuteArePerAddressAndComeBackAfterTheMinute) {
    Rooms r(Small());
    r.Connect(1);
    for (int i = 0; i < 6; ++i) {
        r.Say(1, JoinText("quick", "ffa"));
        EXPECT_FALSE(r.Lobby(1).room.empty()) << i;
        r.Say(1, CommandText("leave"));
        r.out.Clear();
    }
    r.Say(1, JoinText("quick", "ffa"));
    EXPECT_EQ(r.Error(1).message, ServerText::TooManyJoins);
    // A resume is a join too: the flood cannot go around the limit with made-up tokens.
    r.Say(1, r.Resume("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(r.Error(1).message, ServerText::TooManyJoins);
    r.Connect(2, "10.0.0.2");
    r.Say(2, JoinText("quick", "ffa"));
    EXPECT_FALSE(r.Lobby(2).room.empty());
    r.Wait(60);
    r.out.Clear();
    r.Say(1, JoinText("quick", "ffa"));
    EXPECT_FALSE(r.Lobby(1).room.empty());
}

// An upgraded socket that never takes a seat is closed at the deadline, whatever else it
// sends; one that took a seat in time is never closed for it, even after leaving.
TEST(GameServerLimitsTest, AConnectionWithoutASeatIsClosedAtTheJoinDeadline) {
    Rooms r(Small());
    r.Connect(1);
    r.Connect(2);
    r.Connect(3);
    r.Say(2, "{\"type\":\"ready\",\"ready\":true}");  // refused: not in a room
    r.Wait(1);
    r.Say(3, JoinText("quick", "ffa"));
    r.Say(3, CommandText("leave"));
    r.Wait(1.9);
    EXPECT_TRUE(r.out.closed.empty());
    r.Wait(0.2);
    ASSERT_EQ(r.out.closed.size(), 2u);
    EXPECT_EQ(r.out.closed.at(1), CloseWhy::JoinDeadline);
    EXPECT_EQ(r.out.closed.at(2), CloseWhy::JoinDeadline);
    EXPECT_EQ(r.server->ConnectionCount(), 1u);
    r.Wait(30);
    EXPECT_EQ(r.out.closed.count(3), 0u);
}

// The ghost match: a host with seven bots readies and drops his socket. The countdown stops
// at once (no match starts for nobody), and the dropped seat is freed after the lobby grace.
TEST(GameServerLimitsTest, AHostWhoDropsStopsTheCountdownAndHisSeatIsFreed) {
    ServerSettings s = Small();
    s.lobbyGrace = 8;  // longer than the countdown would have run
    Rooms r(s);
    const std::string code = r.ReadyWithBots(1);
    EXPECT_EQ(r.Lobby(1).countdown, 5);
    r.Wait(2);
    r.Drop(1);
    r.Wait(GameServer::StartCountdown);
    EXPECT_EQ(r.server->MatchOf(code), nullptr);
    EXPECT_EQ(r.server->RoomCount(), 1u);  // within the grace he may come back
    r.Wait(s.lobbyGrace - GameServer::StartCountdown + 0.1);
    EXPECT_EQ(r.server->RoomCount(), 0u);
}

// A match whose humans have all dropped ends after the empty-match grace and frees its room;
// a human back within the grace keeps it going.
TEST(GameServerLimitsTest, AMatchWithNoConnectedHumanEnds) {
    Rooms r(Small());
    const std::string code = r.ReadyWithBots(1);
    const std::string token = r.out.Last(1, "welcome").token;
    r.Wait(GameServer::StartCountdown + 0.1);
    ASSERT_NE(r.server->MatchOf(code), nullptr);

    r.Drop(1);
    r.Wait(r.settings.emptyMatchGrace - 0.5);
    r.Connect(2);
    r.Say(2, r.Resume(token));
    EXPECT_EQ(r.out.Last(2, "welcome").self, 1);
    r.Wait(r.settings.emptyMatchGrace + 1);
    EXPECT_NE(r.server->MatchOf(code), nullptr);

    r.Drop(2);
    r.Wait(r.settings.emptyMatchGrace + 0.1);
    EXPECT_EQ(r.server->MatchOf(code), nullptr);
    EXPECT_EQ(r.server->RoomCount(), 0u);
    r.Connect(3);
    r.Say(3, r.Resume(token));
    EXPECT_EQ(r.Error(3).code, "expired");
}

// Quick join ranks rooms by the humans who are there: a room of three seats, two of them
// dropped, is worth less than one of two connected players.
TEST(GameServerLimitsTest, QuickJoinRanksRoomsByTheHumansWhoAreThere) {
    ServerSettings s = Small();
    s.joinsPerMinute = 0;
    Rooms r(s);
    for (ConnectionId id = 1; id <= 8; ++id) {
        r.Connect(id);
        r.Say(id, JoinText("quick", "ffa"));
    }
    const std::string roomA = r.Lobby(1).room;
    ASSERT_EQ(r.Lobby(8).players.size(), 8u);
    for (ConnectionId id : {9, 10}) {  // A is full: these two open and share room B
        r.Connect(id);
        r.Say(id, JoinText("quick", "ffa"));
    }
    const std::string roomB = r.Lobby(9).room;
    ASSERT_NE(roomB, roomA);
    ASSERT_EQ(r.Lobby(10).room, roomB);
    for (ConnectionId id = 3; id <= 7; ++id) r.Say(id, CommandText("leave"));
    r.Drop(1);
    r.Drop(2);
    ASSERT_EQ(r.Lobby(8).players.size(), 3u);  // A: three seats, one human there

    r.Connect(11);
    r.Say(11, JoinText("quick", "ffa"));
    EXPECT_EQ(r.Lobby(11).room, roomB);
}

// A real player comes to a public room whose only other seat dropped without readying. The
// dropped seat neither holds back the countdown nor counts for the auto-fill: the bots come at
// 20 s and the match starts at 25 s, not when the seat's window runs out. Taken into the
// match, the seat keeps its whole resume window there.
TEST(GameServerLimitsTest, ADroppedSeatDoesNotHoldBackAWaitingRoom) {
    ServerSettings s = Small();
    s.lobbyGrace = 60;  // still there when the match starts
    s.resumeWindow = 150;
    Rooms r(s);
    r.Connect(1);
    r.Say(1, JoinText("quick", "ffa", "Gone"));
    const std::string code = r.Lobby(1).room;
    const std::string token = r.out.Last(1, "welcome").token;
    r.Drop(1);
    r.Wait(GameServer::AutoFillDelay + 1);

    r.Connect(2);
    r.Say(2, JoinText("quick", "ffa", "Real"));
    ASSERT_EQ(r.Lobby(2).room, code);
    EXPECT_EQ(r.Lobby(2).players.size(), 2u);  // nobody was there: no bots were brought for nobody
    EXPECT_EQ(r.Lobby(2).autoFillCountdown, 20);
    r.Say(2, CommandText("ready", true));
    EXPECT_EQ(r.Lobby(2).countdown, 5);  // two seats, every human there is ready
    r.Say(2, CommandText("ready", false));
    r.Wait(GameServer::AutoFillDelay + 0.1);
    ASSERT_EQ(r.Lobby(2).players.size(), 5u);
    r.Say(2, CommandText("ready", true));
    r.Wait(GameServer::StartCountdown + 0.1);
    const MatchRunner* match = r.server->MatchOf(code);
    ASSERT_NE(match, nullptr);
    EXPECT_FALSE(match->Rules().IsBot(1));

    r.Wait(s.lobbyGrace + 1);  // past the lobby's grace, within the match's window
    r.Connect(3);
    r.Say(3, r.Resume(token));
    EXPECT_EQ(r.out.Last(3, "welcome").self, 1);
    EXPECT_EQ(r.out.Last(3, "state").self, 1);
}

// In a waiting room the dropped seat is freed after the lobby grace, and its token with it.
TEST(GameServerLimitsTest, AWaitingRoomFreesADroppedSeatAfterTheGrace) {
    Rooms r(Small());
    r.Connect(1);
    r.Say(1, JoinText("create", "ffa", "Host"));
    r.Connect(2);
    r.Say(2, JoinText("code", "", "Guest", r.Lobby(1).room));
    const std::string token = r.out.Last(2, "welcome").token;
    r.Drop(2);
    r.Wait(r.settings.lobbyGrace - 0.5);
    EXPECT_EQ(r.Lobby(1).players.size(), 2u);
    r.Wait(1);
    EXPECT_EQ(r.Lobby(1).players.size(), 1u);
    r.Connect(3);
    r.Say(3, r.Resume(token));
    EXPECT_EQ(r.Error(3).code, "expired");
}

// The same player on a new socket takes his seat over; the old socket is closed with a reason
// its client can show.
TEST(GameServerLimitsTest, ASeatTakenOverClosesTheOldConnectionWithAReason) {
    Rooms r(Small());
    r.Connect(1);
    r.Say(1, JoinText("create", "ffa"));
    r.Connect(2);
    r.Say(2, r.Resume(r.out.Last(1, "welcome").token));
    EXPECT_EQ(r.out.Last(2, "welcome").self, 1);
    ASSERT_EQ(r.out.closed.count(1), 1u);
    EXPECT_EQ(r.out.closed.at(1), CloseWhy::TakenOver);
    EXPECT_STREQ(CloseText(CloseWhy::TakenOver), ServerText::CloseTakenOver);
    for (CloseWhy why : {CloseWhy::TooLong, CloseWhy::TakenOver, CloseWhy::JoinDeadline, CloseWhy::Draining})
        EXPECT_LE(std::string(CloseText(why)).size(), 123u);  // what a close frame can carry
}

TEST(GameServerLimitsTest, RepeatedKeysAreRefused) {
    struct Case {
        std::string text;
        bool refused;
    } cases[] = {
        {R"({"type":"ready","type":"join","mode":"quick","gameMode":"ffa"})", true},
        {R"({"type":"join","mode":"quick","gameMode":"ffa","mode":"create"})", true},
        {R"({"type":"join","mode":"code","code":"A","code":"B"})", true},
        {R"({"type":"leave","extra":{"a":1,"b":{"c":1,"c":2}}})", true},  // nested, in what is ignored
        {R"({"type":"leave","extra":[{"a":1},{"a":2}]})", false},       // one key in two objects
        {R"({"type":"leave","extra":{"a":1},"other":{"a":1}})", false},
    };
    Rooms r(Small());
    ConnectionId id = 0;
    for (const Case& c : cases) {
        r.Connect(++id);
        r.Say(id, c.text);
        EXPECT_EQ(r.Error(id).message, c.refused ? ServerText::Malformed : "") << c.text;
    }
    EXPECT_EQ(r.server->RoomCount(), 0u);
}

// The drain: no new rooms or joins; waiting players are told and lose their rooms; a running
// match plays to its end, its players see the result and are told too; then nothing is left.
TEST(GameServerLimitsTest, DrainLetsRunningMatchesFinishAndTellsWaitingPlayers) {
    ServerSettings s = Small();
    s.joinsPerMinute = 0;
    s.timeScale = 30;
    s.matchSeed = 15838;  // a lone bot breaks an idle mother within minutes
    Rooms r(s);
    r.Connect(1);
    r.Say(1, JoinText("create", "ffa", "Playing"));
    const std::string playing = r.Lobby(1).room;
    r.Say(1, CommandText("bot", false, "add"));
    r.Say(1, CommandText("ready", true));
    r.Wait(0.5);
    ASSERT_NE(r.server->MatchOf(playing), nullptr);
    r.Connect(2);
    r.Say(2, JoinText("quick", "ffa", "Waiting"));
    const std::string token = r.out.Last(2, "welcome").token;

    r.server->Drain(r.now);
    EXPECT_TRUE(r.server->Draining());
    EXPECT_FALSE(r.server->Drained());
    EXPECT_EQ(r.Error(2).message, ServerText::Draining);
    EXPECT_EQ(r.server->RoomCount(), 1u);
    r.Say(2, CommandText("ready", true));
    EXPECT_EQ(r.Error(2).message, ServerText::NotInRoom);
    for (const std::string& join : {JoinText("quick", "ffa"), JoinText("create", "2v2"), JoinText("code", "", "X", playing)}) {
        r.out.Clear();
        r.Say(2, join);
        EXPECT_EQ(r.Error(2).message, ServerText::Draining) << join;
    }
    r.out.Clear();
    r.Say(2, r.Resume(token));  // his waiting room is gone with the drain
    EXPECT_EQ(r.Error(2).message, ServerText::Draining);

    const MatchRunner* match = r.server->MatchOf(playing);
    for (int i = 0; i < 20 * 60 && !match->Done(); ++i) r.Wait(0.05);
    ASSERT_TRUE(match->Done());
    EXPECT_TRUE(r.out.Last(1, "state").done);
    r.Say(1, CommandText("rematch"));
    EXPECT_EQ(r.Error(1).message, ServerText::Draining);
    r.out.Clear();
    r.Wait(GameServer::EndedSnapshots + 0.1);
    EXPECT_TRUE(r.server->Drained());
    EXPECT_EQ(r.server->RoomCount(), 0u);
    EXPECT_EQ(r.Error(1).message, ServerText::Draining);
    EXPECT_EQ(r.out.Count(1, "lobby"), 0u);  // no lobby that could start another match
}

TEST(GameServerLimitsTest, DrainCutsMatchesAtItsLimit) {
    ServerSettings s = Small();
    s.drainLimit = 3;
    Rooms r(s);
    const std::string code = r.ReadyWithBots(1);
    r.Wait(GameServer::StartCountdown + 0.1);
    ASSERT_NE(r.server->MatchOf(code), nullptr);
    r.server->Drain(r.now);
    r.Wait(2.9);
    EXPECT_NE(r.server->MatchOf(code), nullptr);
    EXPECT_FALSE(r.server->Drained());
    r.Wait(0.2);
    EXPECT_TRUE(r.server->Drained());
    // With nothing running, a drain is over at once.
    Rooms idle(Small());
    idle.Connect(1);
    idle.server->Drain(idle.now);
    EXPECT_TRUE(idle.server->Drained());
}

}  // namespace
}  // namespace vex
