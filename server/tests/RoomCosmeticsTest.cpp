// The cosmetics signed-in commanders wear, in the room's and the match's player lists: what the
// account service gave with the ticket, for him alone; guests and bots wear none. And what the
// account service is told of a match for the collection: whether the room was public, and who
// still held his mother planet at the end.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "server/GameServer.h"
#include "server/tests/ServerFixture.h"

namespace vex {
namespace {

using test::CommandText;
using test::JoinText;
using test::TicketJoinText;

// An account service held in memory: the test issues tickets, the server redeems them, and the
// records it reports are kept for the test to read. The mutex covers the ticket map and the
// appends to both lists.
class WardrobeAccounts final : public TicketCheck {
public:
    // Issuing the same ticket text again replaces its holder.
    void Issue(const std::string& ticket, TicketHolder holder) {
        std::lock_guard lock(mutex_);
        tickets_[ticket] = std::move(holder);
    }
    // A ticket works once: redeeming erases it, so a second try gets nullopt, as an unknown ticket
    // does. A test that joins twice with one account has to issue two tickets.
    std::optional<TicketHolder> RedeemCommander(const std::string& ticket) override {
        std::lock_guard lock(mutex_);
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) return std::nullopt;
        // Copied out before the erase, which invalidates the iterator.
        TicketHolder holder = it->second;
        tickets_.erase(it);
        return holder;
    }
    void RecordMatch(const MatchRecord& match) override {
        std::lock_guard lock(mutex_);
        ended.push_back(match);
    }
    void RecordDeparture(const MatchRecord& match, const std::string&) override {
        std::lock_guard lock(mutex_);
        departures.push_back(match);
    }
    std::vector<MatchRecord> ended;
    std::vector<MatchRecord> departures;

private:
    std::mutex mutex_;
    std::map<std::string, TicketHolder> tickets_;
};

// Title and portrait are fixed, so a test can check all four fields while naming only two.
VexCosmeticLoadout Worn(const std::string& frame, const std::string& fleet) {
    VexCosmeticLoadout l;
    l.frame = frame;
    l.fleet = fleet;
    l.title = "title_captain";
    l.portrait = "portrait_2";
    return l;
}

// Drives GameServer directly, without sockets: connections are plain numbers, and time is now_,
// which moves only in Wait. A match of many minutes therefore needs no real waiting.
class RoomCosmeticsTest : public ::testing::Test {
protected:
    // Static, so the tests can also read timeScale from it to work out how long a countdown lasts.
    // The fixed seed keeps the match setup the same from run to run.
    static ServerSettings Settings() {
        ServerSettings s;
        s.resumeWindow = 5;
        s.timeScale = 30;
        s.matchSeed = 15838;
        return s;
    }
    void Connect(ConnectionId id) { server_.Connected(id, now_); }
    void Say(ConnectionId id, const std::string& text) { server_.Received(id, text, now_); }
    // Advances in steps of 0.05 s, so Wait(0.05) is a single step and Wait(1) about twenty.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) server_.Advance(now_ += 0.05);
    }
    // The pointer leads into m.players, so the message must outlive it; null when no player has
    // the name.
    static const NetPlayer* Named(const NetMessage& m, const std::string& name) {
        for (const NetPlayer& p : m.players)
            if (p.name == name) return &p;
        return nullptr;
    }

    test::RecordingOutput out_;
    WardrobeAccounts accounts_;
    // Built from out_ and accounts_, so it is declared after them and destroyed before them.
    GameServer server_{Settings(), out_, accounts_};
    double now_ = 100;
};

// Seats a commander with a loadout, one without, a guest and a bot in one room, then compares the
// lobby list and the match snapshot.
TEST_F(RoomCosmeticsTest, SignedInPlayersWearTheirLoadoutInTheLobbyAndTheMatch) {
    accounts_.Issue("t-ala", {"google:ala", "Ala", Worn("frame_pilot", "fleet_steel")});
    accounts_.Issue("t-ola", {"google:ola", "Ola", std::nullopt});  // no collection to read
    Connect(1);
    Say(1, TicketJoinText("create", "ffa", "Ala", "t-ala"));
    const std::string code = out_.Last(1, "lobby").room;
    Connect(2);
    Say(2, TicketJoinText("code", "ffa", "Ola", "t-ola", code));
    Connect(3);
    Say(3, JoinText("code", "ffa", "Gość", code));
    Say(1, CommandText("bot", false, "add"));

    // Read from the guest's connection, which shows that others see Ala's loadout, not just Ala.
    const NetMessage lobby = out_.Last(3, "lobby");
    ASSERT_EQ(lobby.players.size(), 4u);
    const NetPlayer* ala = Named(lobby, "Ala");
    ASSERT_TRUE(ala && ala->cosmetics);
    EXPECT_EQ(ala->cosmetics->frame, "frame_pilot");
    EXPECT_EQ(ala->cosmetics->fleet, "fleet_steel");
    EXPECT_EQ(ala->cosmetics->title, "title_captain");
    EXPECT_EQ(ala->cosmetics->portrait, "portrait_2");
    ASSERT_TRUE(Named(lobby, "Ola"));
    EXPECT_FALSE(Named(lobby, "Ola")->cosmetics);
    ASSERT_TRUE(Named(lobby, "Gość"));
    EXPECT_FALSE(Named(lobby, "Gość")->cosmetics);
    // Goes over the whole list to include the bot, whose name the test does not know.
    for (const NetPlayer& p : lobby.players) EXPECT_EQ(p.cosmetics.has_value(), p.name == "Ala") << p.name;

    for (ConnectionId id : {1, 2, 3}) Say(id, CommandText("ready", true));
    // The countdown is divided by the time scale; the extra half second leaves room for a first
    // snapshot.
    Wait(GameServer::StartCountdown / Settings().timeScale + 0.5);
    const NetMessage state = out_.Last(2, "state");
    ASSERT_FALSE(state.players.empty());
    // Looked up again, because the earlier pointer leads into the lobby message.
    ala = Named(state, "Ala");
    ASSERT_TRUE(ala && ala->cosmetics);
    EXPECT_EQ(ala->cosmetics->fleet, "fleet_steel");
    EXPECT_FALSE(Named(state, "Gość")->cosmetics);
}

// Plays one match to its end and leaves another midway, since the two outcomes reach the account
// service through different calls.
TEST_F(RoomCosmeticsTest, TheRecordSaysWhetherTheRoomWasPublicAndWhoHeldHisMother) {
    // A private room played to its end against a bot.
    accounts_.Issue("t-ala", {"google:ala", "Ala", std::nullopt});
    Connect(1);
    Say(1, TicketJoinText("create", "ffa", "Ala", "t-ala"));
    const std::string code = out_.Last(1, "lobby").room;
    Say(1, CommandText("bot", false, "add"));
    Say(1, CommandText("ready", true));
    Wait(GameServer::StartCountdown / Settings().timeScale + 0.2);
    const MatchRunner* match = server_.MatchOf(code);
    ASSERT_TRUE(match);
    // At most 12,000 steps of 0.05 s, which is 600 s on the test's clock, so a match that never
    // ends fails the next check instead of looping forever. Ala gives no orders meanwhile.
    for (int i = 0; i < 20 * 60 * 10 && !match->Done(); ++i) Wait(0.05);
    ASSERT_TRUE(match->Done());
    ASSERT_EQ(accounts_.ended.size(), 1u);
    const MatchRecord& r = accounts_.ended[0];
    EXPECT_FALSE(r.publicRoom);
    ASSERT_EQ(r.seats.size(), 2u);
    for (size_t i = 0; i < r.seats.size(); ++i) {
        // Seats are indexed from 0 but players are numbered from 1, so seats[0] is compared with
        // alive[1].
        const int32_t number = static_cast<int32_t>(i) + 1;
        EXPECT_EQ(r.seats[i].motherHeld, match->Rules().alive[number]) << r.seats[i].name;
    }
    // Exactly one of the two still holds his mother: the winner.
    EXPECT_NE(r.seats[0].motherHeld, r.seats[1].motherHeld);
    EXPECT_EQ(r.seats[0].motherHeld, r.seats[0].result == "win");
    Say(1, CommandText("leave"));

    // A room found by quick search, left while its match runs: the departure says public.
    accounts_.Issue("t-ala2", {"google:ala", "Ala", std::nullopt});
    Connect(2);
    Say(2, TicketJoinText("quick", "ffa", "Ala", "t-ala2"));
    const std::string quick = out_.Last(2, "lobby").room;
    Connect(3);
    Say(3, JoinText("quick", "ffa", "Ola"));
    // Both seats are taken by people here, so both have to report ready.
    for (ConnectionId id : {2, 3}) Say(id, CommandText("ready", true));
    Wait(GameServer::StartCountdown / Settings().timeScale + 0.2);
    ASSERT_TRUE(server_.MatchOf(quick));
    Wait(1);
    Say(2, CommandText("leave"));
    // The count of one also shows that leaving the finished private match above recorded no
    // departure.
    ASSERT_EQ(accounts_.departures.size(), 1u);
    EXPECT_TRUE(accounts_.departures[0].publicRoom);
    // The match had not ended when this was recorded, so the flag is false for each seat,
    // including that of the player who stayed.
    for (const RecordedSeat& s : accounts_.departures[0].seats) EXPECT_FALSE(s.motherHeld) << s.name;
}

}  // namespace
}  // namespace vex
