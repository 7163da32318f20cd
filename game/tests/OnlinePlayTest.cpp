// Online play in the running game, against the real game server on loopback: the home screen's
// quick match joins a room, the ready player's match starts and the first snapshot builds the
// mirrored map, the match runs in a session of its own, and the way home leaves online play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/render/Image.h"
#include "game/VexmoraGame.h"
#include "game/testing/HeadlessGame.h"
#include "server/tests/LoopbackServer.h"

namespace vex {
namespace {

class OnlinePlay : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() / ("vex-online-play-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        setenv("VEX_DATA_DIR", data.c_str(), 1);
        // Twenty times faster rooms: bots fill a public room after a second, the countdown is short.
        server.emplace(test::Loopback(20));
        const std::string url = "ws://127.0.0.1:" + std::to_string(server->Port()) + "/vex-ws";
        setenv("VEX_SERVER_URL", url.c_str(), 1);
        std::string error;
        ASSERT_TRUE(headless.Start({.width = 1280, .height = 720, .practice = false}, error)) << error;
        game = headless.game;
        headless.Frames(160);  // past the splash
    }
    void TearDown() override {
        headless.app.reset();
        server.reset();
        unsetenv("VEX_SERVER_URL");
        std::filesystem::remove_all(data);
    }
    // Frames until `done` holds, with the network's replies given real time to arrive.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            headless.Frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path data;
    std::optional<test::LoopbackServer> server;
    test::HeadlessGame headless;
    VexmoraGame* game = nullptr;
};

TEST_F(OnlinePlay, AQuickMatchFromTheHomeScreenIsMirroredAndTheWayHomeLeavesIt) {
    FrontEnd& front = game->Front();
    FrontEndHost& host = *game;  // what the front end sees of the game
    ASSERT_TRUE(front.mainMenu);
    front.playerName = "Testowy";
    front.MenuConnect(JoinMode::Quick);
    ASSERT_TRUE(FramesUntil([&] { return !front.Lobby().roomCode.empty(); })) << "no room: " << host.NetworkError();
    EXPECT_TRUE(front.lobbyOpen);
    EXPECT_TRUE(host.NetworkConnected());

    // Ready: the bots fill the room and the match starts.
    NetCommand ready;
    ready.type = "ready";
    ready.ready = true;
    host.SendLobby(ready);
    ASSERT_TRUE(FramesUntil([&] { return game->Session() && game->Session()->Mirror() && !game->Session()->match.planets.empty(); }))
        << "no snapshot";
    MatchSession& s = *game->Session();
    EXPECT_TRUE(s.view.online);
    EXPECT_FALSE(front.lobbyOpen);
    EXPECT_FALSE(front.mainMenu);
    EXPECT_GE(s.view.roster.size(), 2u) << "the server's players";
    const size_t planets = s.match.planets.size();
    // The match goes on: the bots' fleets show up in the mirror, the planets stay the same records.
    const Planet* first = s.match.planets.front().get();
    EXPECT_TRUE(FramesUntil([&] { return !s.match.fleets.empty(); }, 30)) << "no fleet ever flew";
    // Planets coming into sight are added; the ones already known stay the same records.
    EXPECT_GE(s.match.planets.size(), planets);
    EXPECT_EQ(s.match.planets.front().get(), first) << "a snapshot rebuilt the map";
    const std::string dump = game->DumpJson();
    EXPECT_NE(dump.find("\"online\""), std::string::npos);
    // The mirrored match on screen, kept for a look by eye.
    const std::string shot = ::testing::TempDir() + "/vex-online-match-" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(WritePng(shot, headless.Shot()));
    std::printf("online match: %s\n", shot.c_str());

    game->ReturnToMobileMainMenu();
    EXPECT_EQ(game->Session(), nullptr);
    EXPECT_TRUE(front.mainMenu);
    EXPECT_FALSE(host.NetworkWanted());
}

// An invasion defence from the mode choice: the objective box tells the waves, and the results
// read as the invasion's own titles.
TEST_F(OnlinePlay, AnInvasionShowsItsWavesAndEndsWithTheInvasionsTitles) {
    FrontEnd& front = game->Front();
    FrontEndHost& host = *game;
    front.playerName = "Obrońca";
    front.SelectMode(3);
    ASSERT_EQ(front.gameMode, GameMode::Invasion);
    front.MenuConnect(JoinMode::Quick);
    ASSERT_TRUE(FramesUntil([&] { return !front.Lobby().roomCode.empty(); })) << "no room: " << host.NetworkError();
    NetCommand ready;
    ready.type = "ready";
    ready.ready = true;
    host.SendLobby(ready);
    ASSERT_TRUE(FramesUntil([&] { return game->Session() && game->Session()->Mirror() && !game->Session()->match.planets.empty(); }))
        << "no snapshot";
    MatchSession& s = *game->Session();
    EXPECT_EQ(s.view.mode, GameMode::Invasion);
    // The objective box is drawn with the invasion's progress.
    auto objective = [&]() -> std::string {
        for (const auto& e : s.Hud().Elements())
            if (std::string_view(e.kind) == "objective") return e.text;
        return {};
    };
    ASSERT_TRUE(FramesUntil([&] { return !objective().empty(); }, 10)) << "no objective box";
    EXPECT_NE(objective().find("INWAZJ"), std::string::npos) << objective();
    // The waves of the server's snapshot, not a blank box: "INWAZJA · FALA w / limit".
    EXPECT_EQ(objective().find(" / 0"), std::string::npos) << objective();
    // The idle defender falls to the waves sooner or later; his results name the invasion.
    ASSERT_TRUE(FramesUntil([&] { return front.resultsOpen; }, 90)) << "the results never opened";
    const std::string title = front.Results().title;
    EXPECT_TRUE(title == "TWOJA MATKA UPADŁA — SOJUSZNICY WALCZĄ DALEJ" || title == "OBRONA UPADŁA — PRZEGRANA" ||
                title == "INWAZJA ODPARTA — ZWYCIĘSTWO")
        << title;
    EXPECT_TRUE(front.Results().online);
    game->ReturnToMobileMainMenu();
    EXPECT_EQ(game->Session(), nullptr);
}

}  // namespace
}  // namespace vex
