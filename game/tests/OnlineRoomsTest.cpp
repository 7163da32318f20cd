// Players' programs against one game server, each played only through its screen, the way a
// player would: nicknames, a private 2v2 room made by one and joined by the other through its
// code typed loosely, the room arranged and filled with bots, orders that come back in the
// mirror, a cut line resumed into the same match, the 2v2 results and the way back to the room;
// a quick invasion with its objective box and results; and a place that expired while the line
// was down. Every screen on the way is photographed and checked where its dump says its key
// elements are, in both control schemes.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "engine/render/Image.h"
#include "game/testing/DumpValues.h"
#include "game/testing/DiscColor.h"
#include "game/testing/LiveRun.h"
#include "game/testing/ServerProcess.h"
#include "game/testing/ShotColors.h"
#include "game/testing/TcpRelay.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::Cyanish;
using test::Golden;
using test::Lettering;
using test::MeanIn;
using test::Reddish;

constexpr int kSplashFrames = 160;  // the 3 s splash at the fixed 0.02 s step, and a little

using test::Flag;
using test::Has;
using test::Int;
using test::Str;

size_t LobbyPlayers(element app) {
    simdjson::dom::array players;
    return app["frontEnd"]["lobby"]["players"].get_array().get(players) ? 0 : players.size();
}
bool InMatch(element app) { return Has(app["match"]) && Has(app["online"]) && Flag(app["online"]["onlineMatch"]); }
bool FinalResults(element app) {
    return Flag(app["frontEnd"]["resultsOpen"]) && Flag(app["frontEnd"]["results"]["finished"]);
}

int64_t MotherOf(element app, int64_t player) {
    for (element p : app["match"]["planets"].get_array())
        if (Int(p["owner"]) == player && Flag(p["mother"])) return Int(p["id"]);
    return 0;
}
bool FleetOf(element app, int64_t owner) {
    for (element f : app["match"]["fleets"].get_array())
        if (Int(f["owner"]) == owner) return true;
    return false;
}
std::vector<int64_t> NetPlanets(element app) {
    std::vector<int64_t> ids;
    for (element id : app["online"]["netPlanets"].get_array()) ids.push_back(Int(id));
    return ids;
}

// Letters are drawn at the element: more than a few bright pixels inside its rectangle.
int LettersOf(const std::string& png, element e) {
    int n = 0;
    Lettering(png, e, &n);
    return n;
}

// A planet on the shot where the dump says it is: lit, not the dark of space.
double Brightness(const std::string& png, double x, double y, double radius) {
    Image shot;
    std::string error;
    EXPECT_TRUE(LoadImageFile(png, shot, &error)) << error;
    const Color c = test::MeanColor(shot, x, y, radius);
    return (c.r + c.g + c.b) / 3;
}

class LivePlayers : public ::testing::Test {
protected:
    test::ServerProcess server;

    void StartServer(const std::string& dataDir) {
        std::string error;
        ASSERT_TRUE(server.Start(VEX_SERVER_PROGRAM, dataDir, 10, error)) << error;
    }

    // Past the splash onto the home screen, then the nickname through the account overlay: typed
    // into its field on the desktop, through the nickname editor in the touch scheme.
    static void Nickname(test::LiveRun& run, const std::string& nick) {
        run.Look(kSplashFrames);
        auto home = [](element a) { return Flag(a["frontEnd"]["mainMenu"]) && !Flag(a["splash"]["active"]); };
        ASSERT_TRUE(run.LookUntil(home, "the home screen", 30));
        ASSERT_TRUE(run.Press("account"));
        run.Look();
        if (!run.Touch()) {
            ASSERT_TRUE(run.Press("CommanderNick"));
            run.Type(nick);
            run.Look();
            ASSERT_TRUE(run.Find("CommanderNick"));
            EXPECT_EQ(Str((*run.Find("CommanderNick"))["text"]), nick);
        } else {
            ASSERT_TRUE(run.Press("nickEditor"));
            run.Look();
            ASSERT_TRUE(run.Find("MobileNick")) << "the nickname editor takes the keys";
            // The editor starts from the default name: clear it first, as a player would.
            for (size_t i = Str((*run.Find("MobileNick"))["text"]).size(); i > 0; --i) run.Send("next key press Backspace\n");
            run.Type(nick);
            run.Look();
            EXPECT_EQ(Str((*run.Find("MobileNick"))["text"]), nick);
            ASSERT_TRUE(run.Press("saveName"));
            run.Look();
        }
        ASSERT_TRUE(run.Press("saveNick"));
        element app = run.Look();
        EXPECT_EQ(Str(app["frontEnd"]["playerName"]), nick);
        EXPECT_EQ(Int(app["frontEnd"]["homeOverlay"]), 0) << run.Name() << ": the overlay closes on saving";
    }

    // The mode screen, photographed: the chosen card and the gold quick-match button.
    static void ModeScreen(test::LiveRun& run, const std::string& card, const std::string& mode) {
        ASSERT_TRUE(run.Press(card));
        const std::string shot = run.Path("modes.png");
        element app = run.LookAndShoot(shot);
        ASSERT_EQ(Str(app["frontEnd"]["gameMode"]), mode);
        EXPECT_TRUE(Flag(app["frontEnd"]["lobbyOpen"]));
        ASSERT_TRUE(run.Find("connectQuick") && run.Find("createRoom") && run.Find(card));
        EXPECT_TRUE(Golden(MeanIn(shot, *run.Find("connectQuick")))) << run.Name() << ": the quick match is the accent";
        EXPECT_FALSE(Golden(MeanIn(shot, *run.Find("createRoom"))));
        EXPECT_GT(LettersOf(shot, *run.Find(card)), 50) << run.Name() << ": the chosen card is drawn";
    }

    // A running match on the shot: the player's mother is lit where the dump puts it, and the
    // status line has its letters.
    static void MatchShot(test::LiveRun& run, int64_t me) {
        const std::string shot = run.Path("match.png");
        element app = run.LookAndShoot(shot);
        const int64_t mother = MotherOf(app, me);
        bool found = false;
        for (element p : app["screenPlanets"].get_array())
            if (Int(p["id"]) == mother) {
                found = true;
                const double lit = Brightness(shot, double(p["x"]), double(p["y"]), double(p["radius"]) * 0.85);
                EXPECT_GT(lit, 0.2) << run.Name() << ": the mother";
                EXPECT_GT(LettersOf(shot, p["badge"]), 20) << run.Name() << ": the mother's ship count";
            }
        EXPECT_TRUE(found) << run.Name() << ": the mother is not on screen";
        ASSERT_TRUE(run.Find("status")) << run.Name() << ": no status line";
        EXPECT_GT(LettersOf(shot, *run.Find("status")), 20) << run.Name() << ": the status line";
    }

    // The final results on the shot: the title in gold for a victory and red for a defeat, and
    // the way back to the room.
    static std::string ResultsShot(test::LiveRun& run) {
        const std::string shot = run.Path("results.png");
        element app = run.LookAndShoot(shot);
        EXPECT_TRUE(Flag(app["frontEnd"]["results"]["online"]));
        const std::string title = Str(app["frontEnd"]["results"]["title"]);
        const auto outcome = run.Find("outcome");
        EXPECT_TRUE(outcome.has_value()) << run.Name() << ": no outcome on the results";
        if (outcome) {
            int letters = 0;
            const Color c = Lettering(shot, *outcome, &letters);
            EXPECT_GT(letters, 50) << run.Name() << ": " << title;
            const bool won = title.find("ZWYCIĘSTWO") != std::string::npos;
            EXPECT_TRUE(won ? Golden(c) : Reddish(c)) << run.Name() << ": " << title << " reads " << c.r << "," << c.g
                                                       << "," << c.b;
        }
        EXPECT_TRUE(run.Find("rematch").has_value()) << run.Name() << ": no \"ZAGRAJ PONOWNIE\"";
        return title;
    }
};

// A private 2v2 room, its host in one control scheme and the guest in the other (the parameter:
// the host plays the touch scheme), the guest's line through a relay the test can cut.
class OnlineRooms : public LivePlayers, public ::testing::WithParamInterface<bool> {
protected:
    test::TcpRelay relay;
    test::LiveRun host{VEX_GAME_PROGRAM, "host", GetParam()}, guest{VEX_GAME_PROGRAM, "guest", !GetParam()};

    void SetUp() override {
        // One map every run, so the flights and the match's length are alike from run to run.
        server.flags = {"--match-seed", "7"};
        StartServer(host.Path("server"));
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(relay.Start(server.Url(), error)) << error;
        ASSERT_TRUE(host.Start(server.Url(), error)) << error;
        ASSERT_TRUE(guest.Start(relay.Url(), error)) << error;
    }

    // The code into the mode screen's code card, typed key by key: on the desktop into its field,
    // in the touch scheme through the code editor.
    void EnterCode(test::LiveRun& run, const std::string& typed, const std::string& code) {
        if (!run.Touch()) {
            ASSERT_TRUE(run.Press("RoomCode"));
            for (char c : typed) run.Type(std::string(1, c));
        } else {
            ASSERT_TRUE(run.Press("codeEditor"));
            run.Look();
            ASSERT_TRUE(run.Find("MobileCode")) << "the code editor takes the keys";
            for (char c : typed) run.Type(std::string(1, c));
            const std::string shot = run.Path("code-editor.png");
            run.LookAndShoot(shot);
            ASSERT_TRUE(run.Find("codeDone"));
            EXPECT_TRUE(Golden(MeanIn(shot, *run.Find("codeDone")))) << "\"GOTOWE\" is the accent";
            EXPECT_GT(LettersOf(shot, *run.Find("MobileCode")), 30) << "the typed code is shown";
            ASSERT_TRUE(run.Press("codeDone"));
        }
        element app = run.Look();
        EXPECT_EQ(Str(app["frontEnd"]["joinCode"]), code) << "typed: '" << typed << "'";
    }

    // The room on the shot: its code in cyan letters, the ready button in gold until pressed.
    void RoomShot(test::LiveRun& run, const std::string& code) {
        const std::string shot = run.Path("room.png");
        run.LookAndShoot(shot);
        const auto shown = run.Find("roomCode");
        ASSERT_TRUE(shown) << run.Name() << ": no room code on the room screen";
        EXPECT_EQ(Str((*shown)["text"]), code);
        int letters = 0;
        const Color c = Lettering(shot, *shown, &letters);
        EXPECT_GT(letters, 50) << run.Name();
        EXPECT_TRUE(Cyanish(c)) << run.Name() << ": the code reads " << c.r << "," << c.g << "," << c.b;
        ASSERT_TRUE(run.Find("ready"));
        EXPECT_TRUE(Golden(MeanIn(shot, *run.Find("ready")))) << run.Name() << ": \"JESTEM GOTOWY\" is the accent";
    }

    // An order from the player's mother to the farthest planet on his screen: a tap sends half
    // the ships, a second tap on the same target the rest (`all`). The server's next snapshots
    // show it in his mirror: the fleet in flight, or the mother's ships gone when the flight fell
    // between two snapshots. The other player's mirror may not: the fog keeps the two mothers
    // apart.
    void OrderComesBack(test::LiveRun& giver, int64_t me, bool all) {
        ASSERT_TRUE(giver.LookUntil([&](element a) { return MotherOf(a, me) != 0; }, "the first snapshot's map", 20));
        // The camera settles on the home planet before the planets are clicked where they show.
        giver.Look(30);
        element app = giver.Look();
        EXPECT_EQ(Int(app["online"]["localPlayer"]), me);
        const int64_t mother = MotherOf(app, me);
        auto shipsAt = [](element a, int64_t id) {
            for (element p : a["match"]["planets"].get_array())
                if (Int(p["id"]) == id) return Int(p["ships"]);
            return int64_t(-1);
        };
        // A player who sees nothing leave sends again, and so does the test, up to three times.
        bool seen = false;
        std::string tried;
        for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
            app = giver.Look();
            const int64_t before = shipsAt(app, mother);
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
            ASSERT_NE(target, 0) << giver.Name() << ": no planet to send to on screen: "
                                 << simdjson::minify(app["screenPlanets"]);
            ASSERT_TRUE(giver.PressPlanet(mother));
            ASSERT_TRUE(giver.PressPlanet(target));
            if (all) ASSERT_TRUE(giver.PressPlanet(target));
            // Half leaves, or all of it; the mother goes on producing meanwhile.
            auto left = [&](element a) {
                const int64_t now = shipsAt(a, mother);
                return FleetOf(a, me) || (before > 4 && now >= 0 && now * (all ? 3 : 10) < before * (all ? 1 : 7));
            };
            seen = giver.LookUntil(left, "", 3, 1, true);
            tried += " " + std::to_string(mother) + "→" + std::to_string(target) + " (" + std::to_string(before) +
                     " ships; " + Str(giver.Look()["match"]["status"]) + ")";
        }
        EXPECT_TRUE(seen) << giver.Name() << ": no fleet after three orders:" << tried << "\nserver:\n"
                          << server.Process().OutputTail() << "\n" << giver.Name() << ":\n" << giver.OutputTail();
    }

    // The guest's line is cut and stays down a moment: the HUD tells him it reconnects, the
    // match goes on; when the line is back he is in the same match, its map not rebuilt.
    void CutAndResume(test::LiveRun& run) {
        element app = run.Look();
        const int64_t built = Int(app["online"]["mapsBuilt"]);
        const std::vector<int64_t> known = NetPlanets(app);
        const int relayed = relay.Relayed();
        relay.Refuse(true);
        relay.Cut();
        ASSERT_TRUE(run.LookUntil([](element a) { return !Flag(a["online"]["connected"]); }, "the cut", 10));
        ASSERT_TRUE(run.LookUntil([&](element) { return run.Find("reconnect").has_value(); }, "the reconnect notice", 5));
        EXPECT_TRUE(InMatch(run.Look())) << "the match stays on screen while the line is down";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        relay.Refuse(false);
        ASSERT_TRUE(run.LookUntil([](element a) { return Flag(a["online"]["connected"]); }, "the way back", 20));
        EXPECT_GT(relay.Relayed(), relayed) << "a new connection";
        const double before = double(run.Look()["online"]["lastServerTime"]);
        ASSERT_TRUE(run.LookUntil([&](element a) { return double(a["online"]["lastServerTime"]) > before; },
                                  "snapshots after the resume", 10));
        app = run.Look();
        EXPECT_TRUE(InMatch(app));
        EXPECT_EQ(Int(app["online"]["mapsBuilt"]), built) << "the resumed match rebuilt its map";
        const std::vector<int64_t> now = NetPlanets(app);
        ASSERT_GE(now.size(), known.size());
        EXPECT_TRUE(std::equal(known.begin(), known.end(), now.begin())) << "the known planets keep their records";
        EXPECT_FALSE(run.Find("reconnect").has_value());
    }
};

TEST_P(OnlineRooms, APrivate2v2RoomFromCodeToResultsAndBackToTheRoom) {
    Nickname(host, "Kelda");
    if (HasFatalFailure()) return;
    Nickname(guest, "Oren");
    if (HasFatalFailure()) return;

    // The host: home → "POKÓJ PRYWATNY" → "Drużyny 2v2" → "UTWÓRZ PRYWATNY POKÓJ".
    ASSERT_TRUE(host.Press("privateRoom"));
    host.Look();
    ModeScreen(host, "lobbyMode1", "2v2");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(host.Press("createRoom"));
    auto inRoom = [](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); };
    ASSERT_TRUE(host.LookUntil(inRoom, "a room", 30)) << host.OutputTail();
    element app = host.Look();
    const std::string code = Str(app["frontEnd"]["lobby"]["roomCode"]);
    EXPECT_TRUE(Flag(app["frontEnd"]["lobby"]["privateRoom"]));
    EXPECT_EQ(Str(app["frontEnd"]["lobby"]["gameMode"]), "2v2");
    const int64_t hostPlayer = Int(app["frontEnd"]["lobby"]["localPlayer"]);

    // The guest types the code key by key, in lower case, with spaces before and after.
    std::string loose = "  ";
    for (char c : code) loose += char(std::tolower(static_cast<unsigned char>(c)));
    loose += " ";
    ASSERT_TRUE(guest.Press("privateRoom"));
    guest.Look();
    EnterCode(guest, loose, code);
    if (HasFatalFailure()) return;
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
        EXPECT_EQ(Int(p["team"]), Flag(p["bot"]) ? 3 - teamOf(app, hostPlayer) : teamOf(app, hostPlayer));
    ASSERT_TRUE(guest.LookUntil([](element a) { return LobbyPlayers(a) == 4; }, "the full room", 20));
    RoomShot(host, code);
    RoomShot(guest, code);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(host.Press("ready"));
    ASSERT_TRUE(guest.Press("ready"));
    ASSERT_TRUE(host.LookUntil(InMatch, "the match", 60)) << host.OutputTail();
    ASSERT_TRUE(guest.LookUntil(InMatch, "the match", 60)) << guest.OutputTail();
    OrderComesBack(host, hostPlayer, false);
    OrderComesBack(guest, guestPlayer, false);
    if (HasFatalFailure()) return;
    MatchShot(host, hostPlayer);
    MatchShot(guest, guestPlayer);
    CutAndResume(guest);
    if (HasFatalFailure()) return;

    // The match runs on to its end (the bots against the idle humans) and both see the 2v2 titles.
    std::string titles[2];
    for (test::LiveRun* run : {&host, &guest}) {
        if (!run->LookUntil(FinalResults, "the final results", run == &host ? 240 : 30)) {
            app = run->Look();
            FAIL() << run->Name() << " at the end: online " << simdjson::minify(app["online"]) << "\nresults "
                   << simdjson::minify(app["frontEnd"]["results"]) << "\nserver:\n" << server.Process().OutputTail();
        }
        const std::string title = ResultsShot(*run);
        EXPECT_TRUE(title == "ZWYCIĘSTWO DRUŻYNY A" || title == "ZWYCIĘSTWO DRUŻYNY B" || title == "PRZEGRANA DRUŻYNY")
            << title;
        titles[run == &guest] = title;
    }
    EXPECT_EQ(titles[0], titles[1]) << "one team, one outcome";
    for (test::LiveRun* run : {&host, &guest}) ASSERT_TRUE(run->Press("rematch"));
    for (test::LiveRun* run : {&host, &guest}) {
        auto backInRoom = [&](element a) { return Flag(a["frontEnd"]["lobbyOpen"]) && inTheRoom(a); };
        ASSERT_TRUE(run->LookUntil(backInRoom, "the way back to the room", 30));
        EXPECT_EQ(LobbyPlayers(run->Look()), 4u);
    }
    EXPECT_EQ(host.Quit(), 0) << host.OutputTail();
    EXPECT_EQ(guest.Quit(), 0) << guest.OutputTail();
}

INSTANTIATE_TEST_SUITE_P(HostDesktopAndHostTouch, OnlineRooms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HostTouch" : "HostDesktop"; });

// One player in a quick match of his own (the bots fill the room), in either control scheme.
class QuickMatch : public LivePlayers, public ::testing::WithParamInterface<bool> {
protected:
    test::TcpRelay relay;
    test::LiveRun player{VEX_GAME_PROGRAM, "player", GetParam()};

    // Home → the mode choice → `card` → "DO BITWY": the server finds a room, the player is ready,
    // the bots fill the room and the match starts.
    void Join(const std::string& card, const std::string& mode) {
        std::string error;
        ASSERT_TRUE(relay.Start(server.Url(), error)) << error;
        ASSERT_TRUE(player.Start(relay.Url(), error)) << error;
        Nickname(player, "Obrońca");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(player.Press("mode"));
        player.Look();
        ASSERT_TRUE(player.Press(card));
        element app = player.Look();
        ASSERT_EQ(Str(app["frontEnd"]["gameMode"]), mode);
        ASSERT_TRUE(player.Press("battle"));
        ASSERT_TRUE(player.LookUntil([](element a) { return !Str(a["frontEnd"]["lobby"]["roomCode"]).empty(); },
                                     "a room", 30))
            << player.OutputTail();
        ASSERT_TRUE(player.Press("ready"));
        ASSERT_TRUE(player.LookUntil(InMatch, "the match", 60)) << player.OutputTail();
        ASSERT_TRUE(player.LookUntil([](element a) { return a["match"]["planets"].get_array().size() > 0; },
                                     "the first snapshot's map", 20));
    }
};

// An invasion defence: the objective box tells the waves, and the idle defender's results read
// as the invasion's own titles.
TEST_P(QuickMatch, AnInvasionShowsItsWavesAndEndsWithTheInvasionsTitles) {
    StartServer(player.Path("server"));
    if (HasFatalFailure()) return;
    Join("modeCard3", "invasion");
    if (HasFatalFailure()) return;
    element app = player.Look();
    EXPECT_EQ(Str(app["online"]["gameMode"]), "invasion");
    ASSERT_TRUE(player.LookUntil([&](element) { return player.Find("objective").has_value(); }, "the objective box", 10));
    const std::string shot = player.Path("invasion.png");
    player.LookAndShoot(shot);
    const auto objective = player.Find("objective");
    ASSERT_TRUE(objective);
    EXPECT_NE(Str((*objective)["text"]).find("INWAZJ"), std::string::npos) << Str((*objective)["text"]);
    EXPECT_GT(LettersOf(shot, *objective), 50) << "the objective box is drawn";
    MatchShot(player, Int(app["online"]["localPlayer"]));

    ASSERT_TRUE(player.LookUntil(FinalResults, "the final results", 240));
    const std::string title = ResultsShot(player);
    EXPECT_TRUE(title == "OBRONA UPADŁA — PRZEGRANA" || title == "INWAZJA ODPARTA — ZWYCIĘSTWO") << title;
    EXPECT_EQ(player.Quit(), 0) << player.OutputTail();
}

// The line goes down for longer than the server keeps a seat: when it is back the server says
// the place expired, and the player lands on the mode screen with its words in the footer.
TEST_P(QuickMatch, APlaceThatExpiredWhileTheLineWasDownLandsInTheLobby) {
    server.flags = {"--resume-window", "3"};
    StartServer(player.Path("server"));
    if (HasFatalFailure()) return;
    Join("modeCard0", "ffa");
    if (HasFatalFailure()) return;
    relay.Refuse(true);
    relay.Cut();
    ASSERT_TRUE(player.LookUntil([](element a) { return !Flag(a["online"]["connected"]); }, "the cut", 10));
    std::this_thread::sleep_for(std::chrono::seconds(5));  // past the 3 s the server keeps the seat
    relay.Refuse(false);
    auto landed = [](element a) { return !Has(a["match"]) && Flag(a["frontEnd"]["lobbyOpen"]); };
    ASSERT_TRUE(player.LookUntil(landed, "the way to the lobby", 30)) << player.OutputTail();
    const auto footer = player.Find("footer");
    ASSERT_TRUE(footer) << "no footer on the mode screen";
    EXPECT_EQ(Str((*footer)["text"]), "Twoje miejsce w meczu wygasło.");
    EXPECT_TRUE(player.Find("connectQuick").has_value()) << "the mode screen, ready for another match";
    EXPECT_EQ(player.Quit(), 0) << player.OutputTail();
}

INSTANTIATE_TEST_SUITE_P(DesktopAndTouch, QuickMatch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Desktop"; });

}  // namespace
}  // namespace vex
