// Two players' programs against one game server, each played only through its screen: both
// choose a nickname, one opens a private 2v2 room and the other joins it by its code typed
// loosely, the host arranges the room and fills it with bots, both get ready, each player's order
// comes back in his mirror from the server's snapshots, the match runs to its results (the bots
// beat the idle pair) and "ZAGRAJ PONOWNIE" brings both back to the room.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "game/testing/LiveRun.h"
#include "game/testing/ServerProcess.h"

namespace vex {
namespace {

using simdjson::dom::element;

constexpr int kSplashFrames = 160;  // the 3 s splash at the fixed 0.02 s step, and a little

std::string Str(element e) {
    std::string_view v;
    return e.get_string().get(v) ? std::string() : std::string(v);
}
int64_t Int(element e) {
    int64_t v = -1;
    return e.get_int64().get(v) ? -1 : v;
}
bool Has(simdjson::simdjson_result<element> e) { return !e.error(); }

size_t LobbyPlayers(element app) {
    simdjson::dom::array players;
    return app["frontEnd"]["lobby"]["players"].get_array().get(players) ? 0 : players.size();
}
bool InMatch(element app) { return Has(app["match"]) && Has(app["online"]) && bool(app["online"]["onlineMatch"]); }

// The planets a player owns and the fleets of one owner, as his mirror has them.
int64_t MotherOf(element app, int64_t player) {
    for (element p : app["match"]["planets"].get_array())
        if (Int(p["owner"]) == player && bool(p["mother"])) return Int(p["id"]);
    return 0;
}
bool FleetOf(element app, int64_t owner) {
    for (element f : app["match"]["fleets"].get_array())
        if (Int(f["owner"]) == owner) return true;
    return false;
}
std::string ResultsTitle(element app) { return Str(app["frontEnd"]["results"]["title"]); }

class OnlineRooms : public ::testing::Test {
protected:
    test::ServerProcess server;
    test::LiveRun host{VEX_GAME_PROGRAM, "host"}, guest{VEX_GAME_PROGRAM, "guest"};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(VEX_SERVER_PROGRAM, host.Path("server"), 10, error)) << error;
        ASSERT_TRUE(host.Start(server.Url(), error)) << error;
        ASSERT_TRUE(guest.Start(server.Url(), error)) << error;
    }

    // Past the splash onto the home screen, then the nickname through the account overlay.
    void Nickname(test::LiveRun& run, const std::string& nick) {
        element app = run.Look(kSplashFrames);
        auto home = [](element a) { return bool(a["frontEnd"]["mainMenu"]) && !bool(a["splash"]["active"]); };
        ASSERT_TRUE(run.LookUntil(home, "the home screen", 30));
        ASSERT_TRUE(run.Press("account"));
        run.Look();
        ASSERT_TRUE(run.Press("CommanderNick"));
        run.Type(nick);
        app = run.Look();
        ASSERT_TRUE(run.Find("CommanderNick"));
        EXPECT_EQ(Str((*run.Find("CommanderNick"))["text"]), nick);
        ASSERT_TRUE(run.Press("saveNick"));
        app = run.Look();
        EXPECT_EQ(Str(app["frontEnd"]["playerName"]), nick);
        EXPECT_EQ(Int(app["frontEnd"]["homeOverlay"]), 0) << run.Name() << ": the overlay closes on saving";
    }
};

TEST_F(OnlineRooms, APrivate2v2RoomFromCodeToResultsAndBackToTheRoom) {
    Nickname(host, "Kelda");
    if (HasFatalFailure()) return;
    Nickname(guest, "Oren");
    if (HasFatalFailure()) return;

    // The host: home → "POKÓJ PRYWATNY" → "Drużyny 2v2" → "UTWÓRZ PRYWATNY POKÓJ".
    ASSERT_TRUE(host.Press("privateRoom"));
    host.Look();
    ASSERT_TRUE(host.Press("lobbyMode1"));
    element app = host.Look();
    ASSERT_EQ(Str(app["frontEnd"]["gameMode"]), "2v2");
    ASSERT_TRUE(host.Press("createRoom"));
    auto inRoom = [](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); };
    ASSERT_TRUE(host.LookUntil(inRoom, "a room", 30)) << host.OutputTail();
    app = host.Look();
    const std::string code = Str(app["frontEnd"]["lobby"]["roomCode"]);
    EXPECT_TRUE(bool(app["frontEnd"]["lobby"]["privateRoom"]));
    EXPECT_EQ(Str(app["frontEnd"]["lobby"]["gameMode"]), "2v2");
    const int64_t hostPlayer = Int(app["frontEnd"]["lobby"]["localPlayer"]);

    // The guest types the code key by key, in lower case, with spaces before and after.
    std::string loose = "  ";
    for (char c : code) loose += char(std::tolower(static_cast<unsigned char>(c)));
    loose += " ";
    ASSERT_TRUE(guest.Press("privateRoom"));
    guest.Look();
    ASSERT_TRUE(guest.Press("RoomCode"));
    for (char c : loose) guest.Type(std::string(1, c));
    app = guest.Look();
    EXPECT_EQ(Str(app["frontEnd"]["joinCode"]), code) << "typed: '" << loose << "'";
    ASSERT_TRUE(guest.Press("joinCode"));
    auto inTheRoom = [&](element a) { return Str(a["frontEnd"]["lobby"]["roomCode"]) == code; };
    ASSERT_TRUE(guest.LookUntil(inTheRoom, "joining", 30)) << guest.OutputTail();
    app = guest.Look();
    const int64_t guestPlayer = Int(app["frontEnd"]["lobby"]["localPlayer"]);
    ASSERT_NE(guestPlayer, hostPlayer);

    // The host brings the guest to his own team, then two bots make the other.
    ASSERT_TRUE(host.LookUntil([](element a) { return LobbyPlayers(a) == 2; }, "the guest in the room", 20));
    ASSERT_TRUE(host.Press("swapTeam" + std::to_string(guestPlayer)));
    auto teamOf = [](element a, int64_t id) {
        for (element p : a["frontEnd"]["lobby"]["players"].get_array())
            if (Int(p["id"]) == id) return Int(p["team"]);
        return int64_t(-1);
    };
    ASSERT_TRUE(host.LookUntil([&](element a) { return teamOf(a, guestPlayer) == teamOf(a, hostPlayer); },
                               "the swap", 20));
    for (size_t bots = 1; bots <= 2; ++bots) {
        ASSERT_TRUE(host.Press("addBot"));
        ASSERT_TRUE(host.LookUntil([&](element a) { return LobbyPlayers(a) == 2 + bots; }, "a bot", 20));
    }
    app = host.Look();
    for (element p : app["frontEnd"]["lobby"]["players"].get_array())
        EXPECT_EQ(Int(p["team"]), bool(p["bot"]) ? 3 - teamOf(app, hostPlayer) : teamOf(app, hostPlayer));
    ASSERT_TRUE(guest.LookUntil([](element a) { return LobbyPlayers(a) == 4; }, "the full room", 20));

    ASSERT_TRUE(host.Press("ready"));
    ASSERT_TRUE(guest.Press("ready"));
    ASSERT_TRUE(host.LookUntil(InMatch, "the match", 60)) << host.OutputTail();
    ASSERT_TRUE(guest.LookUntil(InMatch, "the match", 60)) << guest.OutputTail();
    // Each gives an order from his mother to the farthest planet on his screen (a flight long
    // enough to outlast a few snapshots), and the server's next snapshots show the fleet in his
    // mirror. The other player's mirror does not show it: the fog keeps the two mothers apart.
    for (test::LiveRun* giver : {&host, &guest}) {
        const int64_t me = giver == &host ? hostPlayer : guestPlayer;
        ASSERT_TRUE(giver->LookUntil([&](element a) { return MotherOf(a, me) != 0; }, "the first snapshot's map", 20));
        app = giver->Look();
        EXPECT_EQ(Int(app["online"]["localPlayer"]), me);
        EXPECT_FALSE(FleetOf(app, me)) << giver->Name() << ": a fleet before any order";
        const int64_t mother = MotherOf(app, me);
        double mx = 0, my = 0;
        for (element p : app["screenPlanets"].get_array())
            if (Int(p["id"]) == mother) mx = double(p["x"]), my = double(p["y"]);
        int64_t target = 0;
        double best = 0;
        for (element p : app["screenPlanets"].get_array()) {
            const double x = double(p["x"]), y = double(p["y"]), d = (x - mx) * (x - mx) + (y - my) * (y - my);
            // Clear of the HUD's bars and corners, where a click would land on them instead.
            const bool clear = x > 200 && x < 1080 && y > 150 && y < 570;
            if (clear && Int(p["id"]) != mother && Int(p["displayOwner"]) != me && d > best)
                best = d, target = Int(p["id"]);
        }
        ASSERT_NE(target, 0) << giver->Name() << ": no planet to send to on screen";
        // The mirror only holds what the snapshots caught in flight: a player who sees nothing
        // leave sends again, and so does the test, up to three times.
        bool seen = false;
        for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
            ASSERT_TRUE(giver->PressPlanet(mother));
            ASSERT_TRUE(giver->PressPlanet(target));
            seen = giver->LookUntil([&](element a) { return FleetOf(a, me); }, "", 3, 1, true);
            if (!seen) app = giver->Look();  // where the planets are now
        }
        EXPECT_TRUE(seen) << giver->Name() << ": no fleet from " << mother << " to " << target
                          << " after three orders; status: " << Str(app["match"]["status"]);
    }

    // The match runs on to its end (the bots against the idle humans) and both see the 2v2 titles.
    std::string titles[2];
    for (test::LiveRun* run : {&host, &guest}) {
        auto final = [](element a) {
            return bool(a["frontEnd"]["resultsOpen"]) && bool(a["frontEnd"]["results"]["finished"]);
        };
        ASSERT_TRUE(run->LookUntil(final, "the final results", run == &host ? 200 : 30));
        app = run->Look();
        const std::string title = ResultsTitle(app);
        EXPECT_TRUE(title == "ZWYCIĘSTWO DRUŻYNY A" || title == "ZWYCIĘSTWO DRUŻYNY B" || title == "PRZEGRANA DRUŻYNY")
            << title;
        EXPECT_TRUE(bool(app["frontEnd"]["results"]["online"]));
        titles[run == &guest] = title;
    }
    EXPECT_EQ(titles[0], titles[1]) << "one team, one outcome";
    for (test::LiveRun* run : {&host, &guest}) ASSERT_TRUE(run->Press("rematch"));
    for (test::LiveRun* run : {&host, &guest}) {
        auto backInRoom = [&](element a) { return bool(a["frontEnd"]["lobbyOpen"]) && inTheRoom(a); };
        ASSERT_TRUE(run->LookUntil(backInRoom, "the way back to the room", 30));
        EXPECT_EQ(LobbyPlayers(run->Look()), 4u);
    }
    EXPECT_EQ(host.Quit(), 0) << host.OutputTail();
    EXPECT_EQ(guest.Quit(), 0) << guest.OutputTail();
}

}  // namespace
}  // namespace vex
