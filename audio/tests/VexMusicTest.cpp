/*
 * Runs the soundtrack player through fixed frames of 1/60 s and checks how loud it is and when it
 * plays. The stored level times a factor for the situation gives the target, and the volume
 * actually heard moves towards that target a little with each Step. Playback begins only with a
 * soundtrack, outside the intro, after a first input and at an audible level. Settings live in a
 * scratch file, so a test can write a value before the player is made, or make a second player to
 * imitate a restart.
 */
#include "audio/VexMusic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio/tests/SfxFixture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/settings/Settings.h"

namespace vex::test {
namespace {

class VexMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder("music");
        settingsFile = dir / "settings.json";
        ASSERT_FALSE(device.IsSilent());
    }
    void TearDown() override {
        // The player goes first, while the settings and device it points to still exist.
        music.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Twenty seconds of a quiet mono tone of about 105 Hz, 441000 samples in all.
    AudioClip Loop() {
        std::vector<float> s(22050 * 20);
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(0.03f * float(i));
        auto clip = AudioClip::FromSamples(device, s, 22050, 1, "Soundtrack");
        EXPECT_TRUE(clip.Ok()) << clip.error;
        return clip.value;
    }
    // The settings are read from settingsFile at this point, so a test that needs another path or
    // a stored value must arrange it before the call.
    VexMusic& Make(bool withClip = true) {
        settings = std::make_unique<Settings>(settingsFile);
        music = std::make_unique<VexMusic>(settings.get(), &device);
        if (withClip) music->SetSoundtrack(Loop());
        return *music;
    }
    // Runs frames of 1/60 s until `seconds` have passed.
    void Run(double seconds, bool input = false) {
        // Input is reported on the first frame only, like a single key press. Rounding matters
        // because a product such as 0.1 * 60 need not be exact, and truncation could lose a frame.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) music->Step(1.0 / 60, input && i == 0);
    }

    AudioDevice device;
    std::filesystem::path dir, settingsFile;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<VexMusic> music;
};

TEST_F(VexMusicTest, LevelDefaultsStoresAndSurvivesARestart) {
    VexMusic& m = Make();
    EXPECT_FLOAT_EQ(m.Level(), 0.7f);
    EXPECT_EQ(m.Caption(), "Muzyka: 70%");
    EXPECT_TRUE(m.SetLevel(0.4f));
    EXPECT_FLOAT_EQ(settings->GetFloat("VexMusicLevel", -1), 0.4f);
    Settings reread(settingsFile);  // saved at once, not at exit
    EXPECT_FLOAT_EQ(reread.GetFloat("VexMusicLevel", -1), 0.4f);
    // This replaces the player and leaves `m` dangling, so the check below goes through `music`.
    Make();
    EXPECT_FLOAT_EQ(music->Level(), 0.4f);
}

struct LevelCase {
    float stored;
    float level;
    const char* caption;
};

class MusicLevelRead : public VexMusicTest, public ::testing::WithParamInterface<LevelCase> {};

// The inner block closes its Settings before Make opens the same file, so the player sees the
// value from disk.
TEST_P(MusicLevelRead, StoredLevelIsClampedWhenRead) {
    {
        Settings s(settingsFile);
        ASSERT_TRUE(s.SetFloat("VexMusicLevel", GetParam().stored));
        ASSERT_TRUE(s.Save().Ok());
    }
    VexMusic& m = Make();
    EXPECT_FLOAT_EQ(m.Level(), GetParam().level);
    EXPECT_EQ(m.Caption(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Table, MusicLevelRead, ::testing::Values(
    LevelCase{2.5f, 1.0f, "Muzyka: 100%"}, LevelCase{-1.0f, 0.0f, "Muzyka: wyłączona"},
    LevelCase{0.001f, 0.001f, "Muzyka: wyłączona"}, LevelCase{0.0011f, 0.0011f, "Muzyka: 0%"},
    LevelCase{0.125f, 0.125f, "Muzyka: 12%"}, LevelCase{0.375f, 0.375f, "Muzyka: 38%"},
    LevelCase{0.625f, 0.625f, "Muzyka: 62%"}));

TEST_F(VexMusicTest, CycleStepsThroughFiveLevels) {
    VexMusic& m = Make();
    // Each step goes to the next quarter above the present level, starting from the default: 0.7
    // becomes 0.75, not 1.0. After full level it wraps to 0. A level between quarters works the
    // same way, so 0.3 below becomes 0.5.
    const float expected[] = {0.75f, 1.0f, 0.0f, 0.25f, 0.5f, 0.75f};
    for (float e : expected) {
        EXPECT_TRUE(m.CycleLevel());
        EXPECT_FLOAT_EQ(m.Level(), e);
    }
    m.SetLevel(0.99f);
    m.CycleLevel();
    EXPECT_FLOAT_EQ(m.Level(), 0.0f) << "0.99 or more wraps to off";
    m.SetLevel(0.98f);
    m.CycleLevel();
    EXPECT_FLOAT_EQ(m.Level(), 1.0f);
    m.SetLevel(0.3f);
    m.CycleLevel();
    EXPECT_FLOAT_EQ(m.Level(), 0.5f);
    EXPECT_FLOAT_EQ(Settings(settingsFile).GetFloat("VexMusicLevel", -1), 0.5f);
}

TEST_F(VexMusicTest, UnsavableSettingsKeepTheLevelAndSayWhy) {
    ASSERT_TRUE(WriteFileAtomic(dir / "plain-file", std::string("x")).Ok());
    settingsFile = dir / "plain-file" / "settings.json";  // its folder is a file: cannot be written
    VexMusic& m = Make();
    // The result tells whether the level was saved, not whether it was applied: the player keeps
    // the new level for this run even when the file cannot be written.
    EXPECT_FALSE(m.SetLevel(0.25f));
    EXPECT_FLOAT_EQ(m.Level(), 0.25f);
    EXPECT_FALSE(m.Error().empty());
}

struct TargetCase {
    const char* name;
    bool match, alarm, intro, narration, paused;
    float factor;  // of the level
};

class MusicTarget : public VexMusicTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MusicTarget, ContextScalesTheLevel) {
    const TargetCase& c = GetParam();
    VexMusic& m = Make();
    m.SetLevel(0.8f);
    m.SetContext(c.match, c.alarm, c.intro);
    m.SetNarration(c.narration);
    m.OnPause(c.paused);
    // The factors multiply: a match with alarm and narration gives 0.8 * 0.5 * 0.25 * 0.18 =
    // 0.018. The intro and a pause bring the target to 0 whatever the level.
    EXPECT_NEAR(m.Target(), 0.8f * c.factor, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, MusicTarget, ::testing::Values(
    TargetCase{"Menu", false, false, false, false, false, 0.65f},
    TargetCase{"Match", true, false, false, false, false, 0.5f},
    TargetCase{"MatchWithAlarm", true, true, false, false, false, 0.5f * 0.25f},
    TargetCase{"MatchWithAlarmAndNarration", true, true, false, true, false, 0.5f * 0.25f * 0.18f},
    TargetCase{"MenuWithNarration", false, false, false, true, false, 0.65f * 0.18f},
    TargetCase{"Intro", false, false, true, false, false, 0.0f},
    TargetCase{"Paused", true, false, false, false, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VexMusicTest, StartsOnlyOnceUnlockedOutOfTheIntroAndAudible) {
    VexMusic& m = Make();
    // A new player counts as being in the intro until SetContext says otherwise.
    Run(1.0);
    EXPECT_FALSE(m.Started()) << "the intro splash is showing";
    m.SetContext(false, false, false);
    Run(1.0);
    EXPECT_FALSE(m.Started()) << "no key or touch yet";
    m.SetLevel(0);
    // The key press is remembered although the music is off: the later run without input starts as
    // soon as the level is audible.
    Run(0.5, true);
    EXPECT_FALSE(m.Started()) << "music switched off";
    m.SetLevel(0.5f);
    Run(0.5);
    EXPECT_TRUE(m.Started());
    EXPECT_TRUE(m.Playing());
    EXPECT_TRUE(m.Source().Loop());
    EXPECT_EQ(m.Source().Priority(), 220);
}

TEST_F(VexMusicTest, DucksFastAndRecoversSlowly) {
    VexMusic& m = Make();
    m.SetLevel(1.0f);
    m.SetContext(false, false, false);
    EXPECT_FLOAT_EQ(m.CurrentVolume(), 0.0f) << "starts silent";
    Run(0.5, true);
    EXPECT_NEAR(m.CurrentVolume(), 0.35f * 0.5f, 0.01f) << "rises by 0.35 a second";
    // From 0 to the menu's 0.65 takes about 1.9 s at this rate, so 2.5 s in all is enough to
    // arrive and stay there.
    Run(2.0);
    EXPECT_NEAR(m.CurrentVolume(), 0.65f, 1e-5f) << "and stops at the target";
    m.SetContext(true, true, false);  // a match with the mother alarm: 1 * 0.5 * 0.25
    Run(0.1);
    EXPECT_NEAR(m.CurrentVolume(), 0.65f - 0.25f, 0.01f) << "falls by 2.5 a second";
    // After the first 0.1 s the volume is 0.4, and the remaining 0.275 down to the target needs
    // another 0.11 s.
    Run(0.2);
    EXPECT_NEAR(m.CurrentVolume(), 0.125f, 1e-5f);
    m.SetNarration(true);
    Run(0.5);
    EXPECT_NEAR(m.CurrentVolume(), 0.125f * 0.18f, 1e-5f);
    m.SetNarration(false);
    m.SetContext(true, false, false);
    // The rise starts from 0.0225, so one second brings it to 0.3725; the match target of 0.5 is
    // reached within the second after that.
    Run(1.0);
    EXPECT_NEAR(m.CurrentVolume(), 0.125f * 0.18f + 0.35f, 0.01f);
    Run(1.0);
    EXPECT_NEAR(m.CurrentVolume(), 0.5f, 1e-5f);
}

TEST_F(VexMusicTest, PauseHoldsTheSoundtrackAndDisableStopsIt) {
    VexMusic& m = Make();
    m.SetContext(false, false, false);
    Run(0.2, true);
    ASSERT_TRUE(m.Playing());
    m.OnPause(true);
    EXPECT_FALSE(m.Playing());
    EXPECT_TRUE(m.Source().IsPaused());
    Run(0.5);
    EXPECT_FLOAT_EQ(m.Target(), 0.0f);
    m.OnPause(false);
    EXPECT_TRUE(m.Playing()) << "resumes where it was";
    m.OnDisable();
    EXPECT_FALSE(m.Playing());
    EXPECT_FALSE(m.Started());
    // No input is passed here: the first key press still counts after OnDisable, so the next
    // frames start the soundtrack by themselves.
    Run(0.1);
    EXPECT_TRUE(m.Playing()) << "counts as not started, so it starts again";
}

TEST_F(VexMusicTest, NoSoundtrackStaysSilentButTheLevelStillChanges) {
    VexMusic& m = Make(false);
    m.SetContext(true, false, false);
    // Context, input and level would all allow a start, so the missing clip is the only thing
    // holding it back.
    Run(1.0, true);
    EXPECT_FALSE(m.Started());
    EXPECT_FALSE(m.Playing());
    EXPECT_FLOAT_EQ(m.CurrentVolume(), 0.0f);
    EXPECT_TRUE(m.CycleLevel());
    EXPECT_FLOAT_EQ(Settings(settingsFile).GetFloat("VexMusicLevel", -1), 0.75f);
}

}  // namespace
}  // namespace vex::test
