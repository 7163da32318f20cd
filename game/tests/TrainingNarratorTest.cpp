// The narrator in the built game, with the clips the build rendered: each lesson state handed
// to him with its speech key, its clip loaded and spoken after the short pause, the music ducked
// under him, the voice switch and the replay, and the pause menu and the application's pause
// holding him where he is. Through the screen, reading the dump's "training"."voice".
#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/testing/LessonScreen.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::LessonScreen;

std::filesystem::path CatalogFile() {
    return std::filesystem::path(VEX_GAME_PROGRAM).parent_path() / "assets" / "Audio" / "Training" / "catalog.json";
}

class TrainingNarrator : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(CatalogFile()))
            GTEST_SKIP() << "no narration in this build's assets (" << CatalogFile().string()
                         << "): build the target vex_narration_assets (espeak-ng and vorbis-tools, tools/deps)";
        simdjson::dom::element root;
        ASSERT_FALSE(catalogParser.load(CatalogFile().string()).get(root));
        for (element e : root["entries"].get_array())
            clips[std::string(std::string_view(e["text"].get_string()))] = std::string(std::string_view(e["clip"].get_string()));
    }
    element Voice() const { return s.Training()["voice"]; }
    bool VoiceFlag(const char* key) const { return bool(Voice()[key].get_bool()); }
    int64_t Plays() const { return int64_t(Voice()["plays"]); }
    std::string VoiceText(const char* key) const { return std::string(std::string_view(Voice()[key].get_string())); }
    element Sound() const { return s.App()["sound"]; }

    simdjson::dom::parser catalogParser;
    std::map<std::string, std::string> clips;
    LessonScreen s{VEX_GAME_PROGRAM, "vexmora-narrator", false};
};

TEST_F(TrainingNarrator, SpeaksEachStateAfterThePauseDucksTheMusicAndHoldsWithThePauses) {
    s.StoredSettings({}, /*voice=*/true);
    s.Start();
    ASSERT_TRUE(s.Active());
    const std::string instruction(std::string_view(s.Training()["instruction"].get_string()));
    // Presented at once, spoken a moment later.
    EXPECT_EQ(VoiceText("token"), s.Identity());
    EXPECT_EQ(VoiceText("key"), instruction);
    ASSERT_TRUE(clips.count(instruction)) << "the catalog speaks every instruction";
    EXPECT_EQ(VoiceText("clip"), clips[instruction]);
    EXPECT_TRUE(VoiceFlag("clipLoaded"));
    EXPECT_TRUE(VoiceFlag("pending")) << "the pause before the first word";
    EXPECT_EQ(Plays(), 0);
    EXPECT_GT(int64_t(Voice()["lines"]), 40);
    s.Look(12);
    EXPECT_EQ(Plays(), 1);
    EXPECT_TRUE(VoiceFlag("speaking"));
    const auto narrator = s.Hud("trainingNarrator");
    ASSERT_TRUE(narrator);
    EXPECT_EQ(int64_t((*narrator)["value"]), 1) << "the portrait's frame shows him speaking";
    EXPECT_TRUE(s.Hud("trainingLevels"));
    EXPECT_TRUE(bool(Sound()["musicNarration"].get_bool())) << "the music ducks under the narrator";
    EXPECT_NEAR(double(Sound()["musicTarget"]), double(Sound()["musicLevel"]) * 0.5 * 0.18, 1e-4);

    // The switch off: silence, stored.
    ASSERT_TRUE(s.Press("trainingVoice"));
    s.Look();
    EXPECT_FALSE(VoiceFlag("enabled"));
    EXPECT_FALSE(VoiceFlag("speaking"));
    EXPECT_FALSE(VoiceFlag("pending"));
    EXPECT_EQ(s.StoredInt("VexTrainingVoiceEnabled"), 0);
    EXPECT_FALSE(bool(Sound()["musicNarration"].get_bool()));
    EXPECT_EQ(std::string_view((*s.Hud("trainingVoice"))["text"].get_string()), "off");
    // And on: the same line again from its start, without the pause (it plays the next frame).
    ASSERT_TRUE(s.Press("trainingVoice"));
    s.Look();
    EXPECT_TRUE(VoiceFlag("enabled"));
    EXPECT_EQ(s.StoredInt("VexTrainingVoiceEnabled"), 1);
    EXPECT_EQ(Plays(), 2) << "replayed at once";
    EXPECT_TRUE(VoiceFlag("speaking"));
    // The replay button does the same.
    ASSERT_TRUE(s.Press("trainingReplay"));
    s.Look();
    EXPECT_EQ(Plays(), 3);

    // The pause menu holds him; back in the game he goes on where he stopped.
    ASSERT_TRUE(s.Press("menuButton"));
    s.Look();
    EXPECT_TRUE(VoiceFlag("contextPaused"));
    EXPECT_TRUE(VoiceFlag("held"));
    EXPECT_FALSE(VoiceFlag("speaking"));
    EXPECT_FALSE(s.Hud("trainingPanel")) << "no guide under the pause menu";
    ASSERT_TRUE(s.Press("resume"));
    s.Look();
    EXPECT_FALSE(VoiceFlag("contextPaused"));
    EXPECT_TRUE(VoiceFlag("speaking"));
    EXPECT_EQ(Plays(), 3) << "resumed, not started again";
    // The same for the application going to the background.
    s.screen.Pause(true);
    s.Look();
    EXPECT_TRUE(VoiceFlag("appPaused"));
    EXPECT_FALSE(VoiceFlag("speaking"));
    s.screen.Pause(false);
    s.Look();
    EXPECT_FALSE(VoiceFlag("appPaused"));
    EXPECT_TRUE(VoiceFlag("speaking"));
    EXPECT_EQ(Plays(), 3);

    // A new step is a new line.
    s.Tap(s.Id("home"));
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    const std::string next(std::string_view(s.Training()["instruction"].get_string()));
    EXPECT_EQ(VoiceText("token"), "0:1:False:False");
    EXPECT_EQ(VoiceText("key"), next);
    EXPECT_EQ(VoiceText("clip"), clips[next]);
    EXPECT_TRUE(VoiceFlag("pending"));

    // Home: the narrator falls silent and the music comes back up.
    ASSERT_TRUE(s.Press("trainingMenu"));
    s.Look(2);
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(VoiceText("token"), "");
    EXPECT_FALSE(VoiceFlag("speaking"));
    EXPECT_FALSE(bool(Sound()["musicNarration"].get_bool()));
}

}  // namespace
}  // namespace vex
