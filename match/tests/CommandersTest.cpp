#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Commanders.h"
#include "match/GameMode.h"
#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

TEST(CommandersTest, NamesAndBonuses) {
    EXPECT_STREQ(VexCommanders::Names[0], "ADMIRAŁ");
    EXPECT_STREQ(VexCommanders::Names[1], "STRAŻNICZKA");
    EXPECT_STREQ(VexCommanders::Names[2], "INŻYNIER");
    EXPECT_STREQ(VexCommanders::Names[3], "ZWIADOWCZYNI");
    EXPECT_STREQ(VexCommanders::Bonuses[0], "Floty lecą o 10% szybciej");
    EXPECT_STREQ(VexCommanders::Bonuses[3], "Skan utrzymuje się o 3 s dłużej");
}

// The host puts the local player's own choice over his seat after the start.
TEST(CommandersTest, DefaultTable) {
    Match m;
    m.matchCommanders[1] = 3;  // a choice left from the last match is not kept
    m.StartMatch(1);
    const int expected[] = {-1, 0, 1, 2, 3, 0, 1, 2, 3};
    for (int i = 0; i <= kMaxPlayers; ++i) EXPECT_EQ(m.matchCommanders[i], expected[i]) << "player " << i;
}

TEST(CommandersTest, AChoiceIsClampedToTheFourCommanders) {
    struct Case {
        int chosen, used;
    };
    for (Case c : {Case{7, 3}, Case{-2, 0}, Case{4, 3}, Case{0, 0}, Case{3, 3}, Case{2, 2}})
        EXPECT_EQ(VexCommanders::Clamp(c.chosen), c.used) << c.chosen;
}

TEST(CommandersTest, CommanderForAndItsBonuses) {
    Match m;
    m.StartMatch(1);
    EXPECT_EQ(m.CommanderFor(0), -1);
    EXPECT_EQ(m.CommanderFor(-3), -1);
    EXPECT_EQ(m.CommanderFor(9), -1);
    EXPECT_EQ(m.CommanderFor(5), 0);
    struct Case {
        int32_t owner;
        float speed, cooldown, scan;
    };
    // Player 1 (admiral by default), 2 guardian, 3 engineer, 4 scout, 0 nobody.
    const Case cases[] = {
        {1, 2.75f, 20, 5}, {2, 2.5f, 20, 5}, {3, 2.5f, 18, 5}, {4, 2.5f, 20, 8}, {0, 2.5f, 20, 5}, {5, 2.75f, 20, 5},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(m.TravelSpeed(c.owner), c.speed) << c.owner;
        EXPECT_FLOAT_EQ(m.SkillCooldownFor(c.owner, 20), c.cooldown) << c.owner;
        EXPECT_FLOAT_EQ(m.ScanDurationFor(c.owner), c.scan) << c.owner;
    }
}

TEST(CommandersTest, AlliancesOffline) {
    Match m;
    m.StartMatch(1);
    EXPECT_TRUE(m.AreAllies(1, 1));
    EXPECT_TRUE(m.AreAllies(4, 4));
    EXPECT_FALSE(m.AreAllies(1, 2));
    EXPECT_FALSE(m.AreAllies(0, 0)) << "neutral is nobody's ally";
    EXPECT_FALSE(m.AreAllies(0, 1));
    EXPECT_FALSE(m.AreAllies(1, 0));
    EXPECT_FALSE(m.AreAllies(-1, -1));
    // A team table alone makes no alliance: only a team mode turns the alliances on.
    m.teams = {{1, 1}, {2, 1}};
    EXPECT_FALSE(m.AreAllies(1, 2));
}

// The hosts (the server, the mirror, the runner) switch the alliances on for the team modes.
TEST(CommandersTest, AlliancesFollowTheTeamTableInTeamModes) {
    struct Case {
        GameMode mode;
        int32_t a, b;
        bool allied;
    };
    const Case cases[] = {
        {GameMode::Teams2v2, 1, 2, true},   {GameMode::Teams2v2, 1, 3, false}, {GameMode::Invasion, 1, 3, false},
        {GameMode::Invasion, 1, 2, true},   {GameMode::Teams2v2, 5, 6, false}, {GameMode::Teams2v2, 1, 7, false},
        {GameMode::Ffa, 1, 2, false},       {GameMode::Domination, 1, 2, false}, {GameMode::Teams2v2, 0, 1, false},
        {GameMode::Teams2v2, 2, 2, true},   {GameMode::Ffa, 2, 2, true},
    };
    for (const Case& c : cases) {
        Match m;
        m.teamAlliances = IsTeamMode(c.mode);
        // Team 0 means no team: players 5 and 6 are on nobody's side; 7 is not in the list.
        m.teams = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 0}, {6, 0}};
        EXPECT_EQ(m.AreAllies(c.a, c.b), c.allied) << GameModeWord(c.mode) << " " << c.a << "/" << c.b;
        EXPECT_EQ(m.AreAllies(c.b, c.a), c.allied);
    }
}

}  // namespace
}  // namespace vex
