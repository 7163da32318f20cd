// The real game component on a laid-out map, heard through the generated clips: a send, the
// battle it starts, the mother alarm under an enemy attack and the music ducked under it.
#include "audio/GameSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "audio/MotherAlarm.h"
#include "audio/VexMusic.h"
#include "audio/VexSfx.h"
#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "engine/settings/Settings.h"
#include "game/VexmoraGame.h"
#include "ui/VexMenuUi.h"
#include "game/testing/HeadlessGame.h"

namespace vex {
namespace {

TEST(GameSound, MatchEventsAlarmAndMusicInTheRunningGame) {
    // The player's stored settings live in a folder of this test's own.
    const auto data = std::filesystem::temp_directory_path() / ("vex-game-sound-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    setenv("VEX_DATA_DIR", data.c_str(), 1);
    test::HeadlessGame headless;
    std::string error;
    // Start builds the scene, the alarm and the music.
    ASSERT_TRUE(headless.Start({.width = 640, .height = 360, .fixedDt = 1.0 / 60, .gui = false}, error)) << error;
    App& app = *headless.app;
    VexmoraGame* game = headless.game;
    auto* alarm = game->GetNode().GetComponent<MotherAlarm>();
    auto* music = game->GetNode().GetComponent<VexMusic>();
    ASSERT_NE(alarm, nullptr);
    ASSERT_NE(music, nullptr);

    game->StartCustomMatch([](Match& m) {
        m.AddPlanet({0, 0, 0}, 2, 1, true, false, 40);
        m.AddPlanet({5, 0, 0}, 2, 0, false, false, 12);
        m.AddPlanet({-8, 0, 3}, 2, 2, true, false, 30);
        m.alive[1] = m.alive[2] = true;
        m.homeworlds[1] = m.homeworlds[2] = 1;
        for (auto& p : m.planets) p->rate = 0;
    });
    Match& m = game->Session()->match;
    m.botCount = 1;
    m.botPlayers.clear();  // the enemy does only what the test does
    for (int i = 0; i < 5; ++i) app.Frame();
    ASSERT_TRUE(m.Send(m.PlanetById(1), m.PlanetById(2), true, 1));
    for (int i = 0; i < 150; ++i) app.Frame();

    VexSfx* sfx = VexSfx::Instance();
    ASSERT_NE(sfx, nullptr) << "the first effect made the shared player";
    EXPECT_TRUE(sfx->Problems().empty());
    EXPECT_EQ(sfx->PlayedCount(Cue::Dispatch), 1);
    EXPECT_GE(sfx->PlayedCount(Cue::Battle), 1);
    // The battle is heard from where the neutral planet is on screen.
    const glm::vec3 seen = game->cam->WorldToViewportPoint({5, 0, 0});
    bool battleVoice = false;
    for (int i = 0; i < VexSfx::kVoiceCount; ++i)
        if (sfx->Voice(i).Priority() == Info(Cue::Battle).priority) {
            battleVoice = true;
            EXPECT_NEAR(sfx->Voice(i).Pan(), VexSfx::PanFor(seen.x), 1e-4f);
        }
    EXPECT_TRUE(battleVoice);

    EXPECT_FALSE(alarm->Active());
    EXPECT_NEAR(music->Target(), music->Level() * 0.5f, 1e-6f) << "in a match";
    // An enemy fleet heads for the mother: the alarm sounds and the music ducks under it.
    m.PlaceFleet(2, m.PlanetById(3), m.PlanetById(1), {-6, 0, 2}, 25, 0);
    for (int i = 0; i < 3; ++i) app.Frame();
    EXPECT_TRUE(alarm->Active());
    EXPECT_GT(alarm->ThreatCount(), 0);
    EXPECT_EQ(alarm->Beeps(), 1);
    EXPECT_NEAR(music->Target(), music->Level() * 0.5f * 0.25f, 1e-6f);
    EXPECT_FALSE(music->Started()) << "no key or touch yet";
    const std::string dump = game->DumpJson();
    EXPECT_NE(dump.find("\"sound\":{\"effectsPlayed\":" + std::to_string(sfx->PlayedCount())), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Dispatch\":1,"), std::string::npos);
    EXPECT_NE(dump.find("\"alarmActive\":true,\"alarmBeeps\":1,"), std::string::npos);

    // Buttons of the toolkit click on the menu voice; the music level button stores the level.
    VexMenuUi::Click(true);
    EXPECT_EQ(sfx->ClickCount(), 1);
    EXPECT_FLOAT_EQ(sfx->UiVoice().Pitch(), 1.04f);
    ASSERT_FLOAT_EQ(music->Level(), 0.7f) << "a fresh player starts at the default";
    music->CycleLevel();
    EXPECT_FLOAT_EQ(Settings(Settings::DefaultPath()).GetFloat("VexMusicLevel", -1), 0.75f);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vex
