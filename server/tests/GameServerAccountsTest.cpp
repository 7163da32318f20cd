// Signed-in players in the rooms: the account's nickname instead of the claimed one, the account
// kept with the seat, and what the account service is told when a match ends or a signed-in
// player walks out of it. The account service here is a fake that keeps what it is handed.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

#include "server/GameServer.h"
#include "server/tests/ServerFixture.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;
using test::TicketJoinText;

class FakeAccounts final : public TicketCheck {
public:
    void Issue(const std::string& ticket, const std::string& account, const std::string& nick) {
        std::lock_guard lock(mutex_);
        tickets_[ticket] = {account, nick};
    }
    std::optional<TicketHolder> RedeemCommander(const std::string& ticket) override {
        std::lock_guard lock(mutex_);
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) return std::nullopt;
        TicketHolder holder = it->second;
        tickets_.erase(it);  // one use
        return holder;
    }
    void RecordMatch(const MatchRecord& match) override {
        std::lock_guard lock(mutex_);
        ended.push_back(match);
    }
    void RecordDeparture(const MatchRecord& match, const std::string& account) override {
        std::lock_guard lock(mutex_);
        departures.emplace_back(match, account);
    }

    std::vector<MatchRecord> ended;
    std::vector<std::pair<MatchRecord, std::string>> departures;

private:
    std::mutex mutex_;
    std::map<std::string, TicketHolder> tickets_;
};

const RecordedSeat* SeatNamed(const MatchRecord& r, const std::string& name) {
    for (const RecordedSeat& s : r.seats)
        if (s.name == name) return &s;
    return nullptr;
}

class GameServerAccountsTest : public ::testing::Test {
protected:
    static ServerSettings Settings() {
        ServerSettings s;
        s.resumeWindow = 5;
        s.emptyMatchGrace = 2;
        s.timeScale = 30;
        s.matchSeed = 15838;  // a lone bot breaks an idle mother within minutes
        return s;
    }
    void Connect(ConnectionId id) { server_.Connected(id, now_); }
    void Say(ConnectionId id, const std::string& text) { server_.Received(id, text, now_); }
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) server_.Advance(now_ += 0.05);
    }
    NetMessage Lobby(ConnectionId id) { return out_.Last(id, "lobby"); }
    // Ala (signed in as "google:ala", claiming another name), the guest Ola and a bot, all ready.
    std::string StartThree() {
        accounts_.Issue("t-ala", "google:ala", "Komandor Ala");
        Connect(1);
        Say(1, TicketJoinText("create", "ffa", "Ktokolwiek", "t-ala"));
        const std::string code = Lobby(1).room;
        Connect(2);
        Say(2, JoinText("code", "ffa", "Ola", code));
        Say(1, CommandText("bot", false, "add"));
        for (ConnectionId id : {1, 2}) Say(id, CommandText("ready", true));
        Wait(GameServer::StartCountdown / Settings().timeScale + 0.2);
        return code;
    }

    test::RecordingOutput out_;
    FakeAccounts accounts_;
    GameServer server_{Settings(), out_, accounts_};
    double now_ = 100;
};

TEST_F(GameServerAccountsTest, ASignedInPlayerPlaysUnderHisAccountsNickname) {
    accounts_.Issue("t-ala", "google:ala", "Komandor Ala");
    Connect(1);
    Say(1, TicketJoinText("quick", "ffa", "Podszywacz", "t-ala"));
    ASSERT_EQ(out_.Count(1, "welcome"), 1u);
    NetMessage lobby = Lobby(1);
    ASSERT_EQ(lobby.players.size(), 1u);
    EXPECT_EQ(lobby.players[0].name, "Komandor Ala");
    // The same ticket again is spent: refused, and nobody else is seated with it.
    Connect(2);
    Say(2, TicketJoinText("quick", "ffa", "Komandor Ala", "t-ala"));
    EXPECT_EQ(out_.Last(2, "error").message, ServerText::Ticket);
    EXPECT_EQ(out_.Count(2, "welcome"), 0u);
    // A guest beside him keeps the name he chose.
    Connect(3);
    Say(3, JoinText("quick", "ffa", "Ola"));
    lobby = Lobby(3);
    ASSERT_EQ(lobby.players.size(), 2u);
    EXPECT_EQ(lobby.players[1].name, "Ola");
}

// The ticket is redeemed off the rooms' thread: until the answer is back the rooms go on, the
// connection holds no seat and cannot ask for a second one, and a connection gone meanwhile, or
// a drain begun meanwhile, is handled when the answer comes.
TEST_F(GameServerAccountsTest, TheRoomsGoOnWhileATicketIsRedeemed) {
    out_.holdAside = true;
    accounts_.Issue("t-ala", "google:ala", "Komandor Ala");
    accounts_.Issue("t-ola", "google:ola", "Ola");
    accounts_.Issue("t-ela", "google:ela", "Ela");
    Connect(1);
    Say(1, TicketJoinText("create", "ffa", "Ala", "t-ala"));
    EXPECT_EQ(out_.Count(1, "welcome"), 0u);
    EXPECT_EQ(server_.RoomCount(), 0u);
    Say(1, JoinText("create", "ffa", "Ala"));
    EXPECT_EQ(out_.Last(1, "error").message, ServerText::AlreadyIn);
    Connect(2);
    Say(2, JoinText("create", "ffa", "Gość"));  // a guest needs no answer
    EXPECT_EQ(out_.Count(2, "welcome"), 1u);
    Wait(1);
    Connect(3);
    Say(3, TicketJoinText("create", "ffa", "Ola", "t-ola"));
    server_.Disconnected(3, now_);
    out_.RunHeld();
    EXPECT_EQ(out_.Count(1, "welcome"), 1u);
    EXPECT_EQ(Lobby(1).players.at(0).name, "Komandor Ala");
    EXPECT_EQ(out_.Count(3, "welcome"), 0u);
    EXPECT_EQ(server_.RoomCount(), 2u);

    Connect(4);
    Say(4, TicketJoinText("create", "ffa", "Ela", "t-ela"));
    server_.Drain(now_);
    out_.RunHeld();
    EXPECT_EQ(out_.Last(4, "error").message, ServerText::Draining);
    EXPECT_EQ(out_.Count(4, "welcome"), 0u);
}

// The end of a match goes to the accounts once, with every seat, its figures from the match and
// its result; leaving a match that is already over is not abandoning it.
TEST_F(GameServerAccountsTest, TheEndOfAMatchIsRecordedOnceWithEverySeat) {
    const std::string code = StartThree();
    const MatchRunner* match = server_.MatchOf(code);
    ASSERT_TRUE(match);
    // The guest walks out: the computer plays her seat on, and nobody's history hears of it.
    Say(2, CommandText("leave"));
    EXPECT_TRUE(accounts_.departures.empty());
    for (int i = 0; i < 20 * 60 * 10 && !match->Done(); ++i) Wait(0.05);
    ASSERT_TRUE(match->Done());
    ASSERT_EQ(accounts_.ended.size(), 1u);
    const MatchRecord& r = accounts_.ended[0];
    EXPECT_EQ(r.id.size(), 32u);
    EXPECT_EQ(r.mode, "ffa");
    EXPECT_GT(r.endedMs, 0);
    EXPECT_TRUE(CheckMatchRecord(r).empty()) << CheckMatchRecord(r);
    ASSERT_EQ(r.seats.size(), 3u);
    const RecordedSeat* ala = SeatNamed(r, "Komandor Ala");
    const RecordedSeat* ola = SeatNamed(r, "Ola");
    const RecordedSeat* bot = SeatNamed(r, "Bot 3");
    ASSERT_TRUE(ala && ola && bot);
    EXPECT_EQ(ala->account, "google:ala");
    EXPECT_TRUE(ola->account.empty());
    EXPECT_EQ(ola->result, "abandoned");
    EXPECT_FALSE(ola->bot);  // a human who left, whoever played her seat since
    EXPECT_TRUE(bot->bot);
    EXPECT_FALSE(ala->bot);
    EXPECT_EQ(bot->result, match->Winner() == 3 ? "win" : "loss");
    EXPECT_EQ(ala->result, match->Winner() == 1 ? "win" : "loss");
    EXPECT_EQ(ala->seconds, static_cast<int64_t>(match->Time()));
    EXPECT_GT(ala->seconds, 0);
    for (const auto& [seat, number] : {std::pair{ala, 1}, std::pair{ola, 2}, std::pair{bot, 3}}) {
        EXPECT_EQ(seat->kills, match->Rules().kills[number]) << seat->name;
        EXPECT_EQ(seat->captures, match->Rules().captures[number]) << seat->name;
        EXPECT_EQ(seat->produced, match->Rules().produced[number]) << seat->name;
        EXPECT_EQ(seat->eliminations, match->Rules().eliminations[number]) << seat->name;
    }
    EXPECT_GT(bot->captures, 0);
    EXPECT_GT(bot->produced, 0);

    Say(1, CommandText("leave"));
    Wait(GameServer::EndedSnapshots + 1);
    EXPECT_EQ(accounts_.ended.size(), 1u);
    EXPECT_TRUE(accounts_.departures.empty());
}

// A signed-in player who leaves a running match is recorded at once as having abandoned it, with
// his figures so far and no other account in the record; one who drops and comes back keeps his
// account, and is recorded when his place expires.
TEST_F(GameServerAccountsTest, LeavingOrExpiringFromARunningMatchIsAbandoningIt) {
    accounts_.Issue("t-bolek", "google:bolek", "Bolek");
    accounts_.Issue("t-ala", "google:ala", "Komandor Ala");
    Connect(1);
    Say(1, TicketJoinText("create", "ffa", "Ala", "t-ala"));
    const std::string code = Lobby(1).room;
    Connect(2);
    Say(2, TicketJoinText("code", "ffa", "B", "t-bolek", code));
    Connect(3);
    Say(3, JoinText("code", "ffa", "Ola", code));  // a guest stays connected throughout
    for (ConnectionId id : {1, 2, 3}) Say(id, CommandText("ready", true));
    Wait(GameServer::StartCountdown / Settings().timeScale + 0.2);
    const MatchRunner* match = server_.MatchOf(code);
    ASSERT_TRUE(match);
    Wait(1);

    Say(1, CommandText("leave"));
    ASSERT_EQ(accounts_.departures.size(), 1u);
    {
        const auto& [r, account] = accounts_.departures[0];
        EXPECT_EQ(account, "google:ala");
        EXPECT_TRUE(CheckMatchRecord(r).empty()) << CheckMatchRecord(r);
        const RecordedSeat* ala = SeatNamed(r, "Komandor Ala");
        ASSERT_TRUE(ala);
        EXPECT_EQ(ala->account, "google:ala");
        EXPECT_EQ(ala->result, "abandoned");
        EXPECT_EQ(ala->seconds, static_cast<int64_t>(match->Time()));
        EXPECT_TRUE(SeatNamed(r, "Bolek")->account.empty());
    }

    // Bolek drops and comes back with his token: still himself, nothing recorded.
    const std::string token = out_.Last(2, "welcome").token;
    server_.Disconnected(2, now_);
    Wait(2);
    Connect(4);
    NetCommand resume;
    resume.type = "join";
    resume.token = token;
    Say(4, NetProtocol::Encode(resume));
    EXPECT_EQ(out_.Count(4, "welcome"), 1u);
    EXPECT_EQ(accounts_.departures.size(), 1u);
    // Then drops for good: his place expires, and the record is his.
    server_.Disconnected(4, now_);
    Wait(Settings().resumeWindow + 1);
    ASSERT_FALSE(match->Done());
    ASSERT_EQ(accounts_.departures.size(), 2u);
    const auto& [r, account] = accounts_.departures[1];
    EXPECT_EQ(account, "google:bolek");
    EXPECT_EQ(r.id, accounts_.departures[0].first.id);
    EXPECT_EQ(SeatNamed(r, "Bolek")->account, "google:bolek");
    EXPECT_EQ(SeatNamed(r, "Bolek")->result, "abandoned");
}

// A match everybody walked away from ends; the signed-in among them abandoned it.
TEST_F(GameServerAccountsTest, AMatchLeftWithNobodyConnectedIsAbandonedByItsSignedInPlayers) {
    const std::string code = StartThree();
    ASSERT_TRUE(server_.MatchOf(code));
    server_.Disconnected(1, now_);
    server_.Disconnected(2, now_);
    Wait(Settings().emptyMatchGrace + 1);
    EXPECT_EQ(server_.RoomCount(), 0u);
    ASSERT_EQ(accounts_.departures.size(), 1u);
    EXPECT_EQ(accounts_.departures[0].second, "google:ala");
    EXPECT_TRUE(accounts_.ended.empty());
}

}  // namespace
}  // namespace vex
