/*
 * Checks which colour each player number gets, first by default and then after Configure is given
 * a game mode and a table of player and team pairs. Configure overwrites entries of the same
 * palette, so what an earlier call or the test itself stored can show through. Of the modes tried
 * here, the table matters only in 2v2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayerPalette.h"

namespace vex {
namespace {

// Also requires full opacity. The label tells apart the many calls made from one test.
void ExpectColor(const Color& c, float r, float g, float b, const std::string& what) {
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, 1.0f) << what;
}

TEST(PlayerPaletteTest, DefaultColours) {
    const PlayerPalette palette;
    ExpectColor(palette[0], 0.5f, 0.5f, 0.5f, "neutral");
    ExpectColor(palette[1], 0.1f, 0.65f, 1, "1");
    ExpectColor(palette[5], 1, 0.8f, 0.1f, "5");
    ExpectColor(palette[8], 0.7f, 0.6f, 1, "8");
    // Owners outside the table read the nearest entry, never past it.
    ExpectColor(palette[-1], 0.5f, 0.5f, 0.5f, "below");
    ExpectColor(palette[9], 0.7f, 0.6f, 1, "above");
}

TEST(PlayerPaletteTest, FreeForAllResetsTheFirstFourAndRedsTheEighth) {
    PlayerPalette palette;
    // Blackening the entries first exposes what Configure really writes: 1 to 4 and 8 get their
    // colours back, while 5 stays black.
    for (int i = 1; i <= 8; ++i) palette.colors[i] = {0, 0, 0, 1};
    palette.Configure(GameMode::Ffa, {});
    ExpectColor(palette[1], 0.1f, 0.65f, 1, "1");
    ExpectColor(palette[2], 0, 1, 0, "2");
    ExpectColor(palette[3], 1, 0.3f, 0.2f, "3");
    ExpectColor(palette[4], 1, 0, 1, "4");
    ExpectColor(palette[8], 1, 0.2f, 0.1f, "8");
    ExpectColor(palette[5], 0, 0, 0, "5 untouched");
    // A team table changes nothing outside 2v2.
    for (GameMode mode : {GameMode::Ffa, GameMode::Domination}) {
        palette.Configure(mode, {{1, 2}, {2, 1}});
        ExpectColor(palette[1], 0.1f, 0.65f, 1, GameModeWord(mode));
        ExpectColor(palette[2], 0, 1, 0, GameModeWord(mode));
    }
}

TEST(PlayerPaletteTest, TwoVersusTwoFollowsTheTableOrder) {
    PlayerPalette palette;
    // Each pair is a player and his team, and the order within a team picks the shade. Player 1
    // comes first for team 2 and gets its red, player 4 comes second and gets its orange.
    palette.Configure(GameMode::Teams2v2, {{1, 2}, {2, 1}, {3, 1}, {4, 2}});
    ExpectColor(palette[1], 1, 0.3f, 0.2f, "first of team 2");
    ExpectColor(palette[2], 0.1f, 0.65f, 1, "first of team 1");
    ExpectColor(palette[3], 0.2f, 1, 1, "second of team 1");
    ExpectColor(palette[4], 1, 0.7f, 0.2f, "second of team 2");
    ExpectColor(palette[8], 1, 0.2f, 0.1f, "8");

    // Without a table the 2v2 colours are the plain first four.
    palette.Configure(GameMode::Teams2v2, {});
    ExpectColor(palette[1], 0.1f, 0.65f, 1, "1");
    ExpectColor(palette[4], 1, 0, 1, "4");
}

TEST(PlayerPaletteTest, InvasionGivesTheDefendersBlues) {
    PlayerPalette palette;
    // The table puts the two players in different teams, yet both get defender colours by player
    // number.
    palette.Configure(GameMode::Invasion, {{1, 2}, {2, 1}});
    ExpectColor(palette[1], 0.1f, 0.65f, 1, "1");
    ExpectColor(palette[2], 0.2f, 1, 1, "2");
    ExpectColor(palette[3], 0.2f, 1, 0.6f, "3");
    ExpectColor(palette[4], 0.6f, 0.7f, 1, "4");
    ExpectColor(palette[8], 1, 0.2f, 0.1f, "8");
}

}  // namespace
}  // namespace vex
