// The settings overlay: the stored switches, the music level and the links to other overlays.
#include <gtest/gtest.h>

#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

using SettingsOverlay = FrontEndTest;

TEST_F(SettingsOverlay, SoundSwitchSetsTheVolumeAndStoresIt) {
    front->OpenOverlay(4);
    Frame();
    EXPECT_EQ(Find("sound")->text, "Dźwięk: włączony");
    ASSERT_TRUE(Click("sound"));
    EXPECT_FALSE(host->sound);
    // The fallback of -1 matches neither 0 nor 1, so a key that was never written fails the check.
    EXPECT_EQ(Stored().GetInt("VexSound", -1), 0);  // saved at once
    Frame();
    EXPECT_EQ(Find("sound")->text, "Dźwięk: wyłączony");
    EXPECT_EQ(Find("sound")->value, 0);
    ASSERT_TRUE(Click("sound"));
    EXPECT_TRUE(host->sound);
    EXPECT_EQ(Stored().GetInt("VexSound", -1), 1);
    // Both calls are compared in order, so a click that sets the sound twice or not at all fails
    // here.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"SetSoundOn 0", "SetSoundOn 1"}));
}

TEST_F(SettingsOverlay, VibrationSwitchOnlyInTheTouchScheme) {
    front->OpenOverlay(4);
    Frame();
    // The element list is asked directly because null is the expected answer, while Find's result
    // is dereferenced elsewhere in the test.
    EXPECT_EQ(front->Elements().Find("vibrate"), nullptr);
    bool keyHelp = false;
    for (size_t i = 0; i < front->Elements().Count(); ++i)
        keyHelp |= front->Elements()[i].text == "WASD · mapa     Home · matka     1–4 · umiejętności";
    EXPECT_TRUE(keyHelp);

    // The overlay stays open while the scheme changes, so the next Frame() alone has to bring the
    // switch in.
    host->touch = true;
    Frame();
    EXPECT_EQ(Find("vibrate")->text, "Wibracje: włączone");
    ASSERT_TRUE(Click("vibrate"));
    EXPECT_FALSE(front->mobileVibrate);
    EXPECT_EQ(Stored().GetInt("VexVibrate", -1), 0);
    Frame();
    EXPECT_EQ(Find("vibrate")->text, "Wibracje: wyłączone");
    ASSERT_TRUE(Click("vibrate"));
    EXPECT_EQ(Stored().GetInt("VexVibrate", -1), 1);
}

TEST_F(SettingsOverlay, MusicButtonOnlyWithAMusicComponent) {
    front->OpenOverlay(4);
    ASSERT_TRUE(Click("music"));
    EXPECT_EQ(Find("music")->text, "Muzyka: 70%");
    EXPECT_EQ(host->calls, std::vector<std::string>{"CycleMusic"});
    // Emptying the music line under an open overlay must take the button away on the next frame.
    host->music.clear();
    Frame();
    EXPECT_EQ(front->Elements().Find("music"), nullptr);
}

TEST_F(SettingsOverlay, LinksLeadToAccountAndTraining) {
    front->OpenOverlay(4);
    ASSERT_TRUE(Click("accountNick"));
    EXPECT_EQ(front->homeOverlay, 1);
    // The first link has replaced overlay 4 with overlay 1, so the settings must be opened again
    // before the second link can be clicked.
    front->OpenOverlay(4);
    ASSERT_TRUE(Click("howToPlay"));
    EXPECT_EQ(front->homeOverlay, 3);
}

}  // namespace
}  // namespace vex::test
