#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Commanders.h"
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

TEST(CommandersTest, DefaultTableWithTheLocalPlayersChoice) {
    for (int chosen : {0, 1, 2, 3}) {
        Match m;
        m.selectedCommander = chosen;
        m.StartMatch(1);
        const int expected[] = {-99, chosen, 1, 2, 3, 0, 1, 2, 3};
        for (int i = 1; i <= kMaxPlayers; ++i) EXPECT_EQ(m.matchCommanders[i], expected[i]) << "chosen " << chosen << " player " << i;
    }
}

TEST(CommandersTest, TheChoiceIsClampedToTheFourCommanders) {
    struct Case {
        int chosen, used;
    };
    for (Case c : {Case{7, 3}, Case{-2, 0}, Case{4, 3}}) {
        Match m;
        m.selectedCommander = c.chosen;
        m.StartMatch(1);
        EXPECT_EQ(m.matchCommanders[1], c.used) << c.chosen;
        EXPECT_EQ(m.CommanderFor(1), c.used);
    }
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

TEST(CommandersTest, OnlineCommandersComeFromTheServersPlayers) {
    Match m;
    m.onlineMatch = true;
    m.onlinePlayers = {{3, 1, 2}, {5, 2, 0}};
    EXPECT_EQ(m.CommanderFor(3), 2);
    EXPECT_EQ(m.CommanderFor(5), 0);
    EXPECT_EQ(m.CommanderFor(1), -1);
    EXPECT_FLOAT_EQ(m.TravelSpeed(5), 2.75f);
    EXPECT_FLOAT_EQ(m.TravelSpeed(1), 2.5f);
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
    // A team table alone makes no alliance in a local match.
    m.gameMode = "2v2";
    m.onlinePlayers = {{1, 1}, {2, 1}};
    EXPECT_FALSE(m.AreAllies(1, 2));
}

TEST(CommandersTest, AlliancesFollowTheTeamTableInTeamModes) {
    struct Case {
        const char* mode;
        bool online;  // else a simulated team match
        int32_t a, b;
        bool allied;
    };
    const Case cases[] = {
        {"2v2", true, 1, 2, true},        {"2v2", true, 1, 3, false},       {"2v2", false, 1, 2, true},
        {"invasion", true, 1, 3, false},  {"invasion", true, 1, 2, true},    {"2v2", true, 5, 6, false},
        {"2v2", true, 1, 7, false},       {"ffa", true, 1, 2, false},        {"domination", true, 1, 2, false},
        {"domination", false, 1, 2, false}, {"2v2", true, 0, 1, false},      {"2v2", true, 2, 2, true},
    };
    for (const Case& c : cases) {
        Match m;
        m.gameMode = c.mode;
        if (c.online)
            m.onlineMatch = true;
        else
            m.teamAlliances = true;
        // Team 0 means no team: players 5 and 6 are on nobody's side; 7 is not in the list.
        m.onlinePlayers = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 0}, {6, 0}};
        EXPECT_EQ(m.AreAllies(c.a, c.b), c.allied) << c.mode << " " << c.a << "/" << c.b;
        EXPECT_EQ(m.AreAllies(c.b, c.a), c.allied);
    }
}

}  // namespace
}  // namespace vex
