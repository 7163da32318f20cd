/*
 * Pins the Polish texts the player reads, comparing them letter for letter: the title of each mode
 * listed here, the fallback for a word that names no mode, and the fixed lines. A changed wording
 * must be changed here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/GameMode.h"
#include "play/MatchTexts.h"

namespace vex {
namespace {

TEST(MatchTextsTest, ModeNames) {
    struct Case {
        GameMode mode;
        const char* name;
    };
    const Case cases[] = {
        {GameMode::Ffa, "KAŻDY NA KAŻDEGO"},
        {GameMode::Teams2v2, "DRUŻYNY 2v2"},
        {GameMode::Domination, "DOMINACJA"},
        {GameMode::Invasion, "OBRONA PRZED INWAZJĄ"},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchTexts::ModeName(c.mode), c.name) << GameModeWord(c.mode);
}

// A word from a wire or a file that names no mode is played as a free-for-all.
TEST(MatchTextsTest, AnUnknownModeWordReadsAsFreeForAll) {
    for (const char* word : {"", "2V2", "coop"})
        EXPECT_EQ(MatchTexts::ModeName(GameModeFromWord(word).value_or(GameMode::Ffa)), "KAŻDY NA KAŻDEGO") << word;
}

TEST(MatchTextsTest, TheFixedLines) {
    // Compared by their characters, since plain equality on C strings would only compare
    // addresses.
    EXPECT_STREQ(MatchTexts::Welcome, "Wybierz liczbę botów i rozpocznij mecz");
    EXPECT_STREQ(MatchTexts::Objective, "Zdobądź planety matki przeciwników");
    EXPECT_STREQ(MatchTexts::Victory, "ZWYCIĘSTWO");
    EXPECT_STREQ(MatchTexts::Defeat, "PRZEGRANA");
    EXPECT_EQ(MatchTexts::WatchedEmpText(), "Zaobserwowano impuls EMP przeciwnika");
}

}  // namespace
}  // namespace vex
