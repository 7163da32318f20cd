/*
 * Pins the exact Polish wording of the HUD by calling the static HudText functions directly, with
 * no drawing involved. Plural, alarm, capture and EMP texts need plain numbers only. Player names
 * and objectives also read a MatchView, so those tests build one over a fresh Match and fill in
 * just the fields the text depends on.
 */
#include <gtest/gtest.h>

#include "hud/HudText.h"
#include "match/Match.h"
#include "play/MatchView.h"

namespace vex {
namespace {

TEST(HudText, LinkCountsTakeThePolishPlural) {
    // The form follows the last two digits: 2 to 4 at the end take "aktywne szlaki", except 12 to
    // 14. So 112 reads like 5 while 124 reads like 4, and 111 does not fall back to the singular
    // of 1.
    const struct {
        int links;
        const char* text;
    } cases[] = {
        {0, "Brak aktywnych szlaków"}, {1, "1 aktywny szlak"},      {2, "2 aktywne szlaki"},
        {4, "4 aktywne szlaki"},       {5, "5 aktywnych szlaków"},  {12, "12 aktywnych szlaków"},
        {13, "13 aktywnych szlaków"},  {14, "14 aktywnych szlaków"}, {22, "22 aktywne szlaki"},
        {111, "111 aktywnych szlaków"}, {112, "112 aktywnych szlaków"}, {124, "124 aktywne szlaki"},
    };
    for (const auto& c : cases) EXPECT_EQ(HudText::LinkCount(c.links), c.text) << c.links;
}

TEST(HudText, PlayerNamesOfflineAndOnline) {
    Match m;
    MatchView v(m);
    v.localPlayer = 1;
    EXPECT_EQ(HudText::PlayerName(v, "Kelda", 1), "Kelda");
    EXPECT_EQ(HudText::PlayerName(v, "Kelda", 3), "Bot 2");
    // Online, the server's list decides; teams show as [A] and [B].
    v.online = true;
    v.localPlayer = 2;
    // The second number of an entry picks the suffix: 1 gives [A], 2 gives [B], 0 and -1 give
    // none. Player 7 is not listed and still gets a plain name.
    v.roster = {{2, 1, 0, 10}, {4, 2, 1, 10}, {5, 0, 1, 10}, {6, -1, 1, 10}};
    const struct {
        int owner;
        const char* name;
    } cases[] = {{2, "Kelda [A]"}, {4, "Gracz 4 [B]"}, {5, "Gracz 5"}, {6, "Gracz 6"}, {7, "Gracz 7"}};
    for (const auto& c : cases) EXPECT_EQ(HudText::PlayerName(v, "Kelda", c.owner), c.name) << c.owner;
}

TEST(HudText, AlarmCaptureAndEmpCaptions) {
    EXPECT_EQ(HudText::Alarm(-1), "MATKA ATAKOWANA");
    EXPECT_EQ(HudText::Alarm(3), "MATKA PRZEJMOWANA · 3 s");
    // A capture lasts five seconds and the rest is rounded up: 5 - 0.2 = 4.8 shows 5, and 5 - 4.5
    // = 0.5 shows 1.
    EXPECT_EQ(HudText::Capture(0.2f, false), "Przejmowanie · 5 s");
    EXPECT_EQ(HudText::Capture(4.5f, false), "Przejmowanie · 1 s");
    EXPECT_EQ(HudText::Capture(1, true), "Przejmowanie wstrzymane");
    EXPECT_EQ(HudText::EmpLabel(9.1f), "EMP · 10 s");
    EXPECT_EQ(HudText::DefenseTooltip(50), "Obrona +50% · każde połączenie daje +25%");
}

TEST(HudText, ObjectivesOfTheOnlineModes) {
    Match m;
    MatchView v(m);
    v.online = true;
    v.roster = {{1, 0, 0, 10}, {3, 0, 0, 10}};
    HudText::Objective o;
    o.invasionWave = 2;
    o.invasionWaveLimit = 5;
    o.nextWaveIn = 11.2f;
    EXPECT_EQ(HudText::ObjectiveTitle(GameMode::Invasion, o), "INWAZJA · FALA 2 / 5");
    EXPECT_EQ(HudText::ObjectiveDetail(v, "Gracz", GameMode::Invasion, o), "Następna fala za 12 s");
    // On the last wave the countdown gives way to the final call, although nextWaveIn still holds
    // 11.2.
    o.invasionWave = 5;
    EXPECT_EQ(HudText::ObjectiveDetail(v, "Gracz", GameMode::Invasion, o), "Odeprzyj ostatnią falę!");
    EXPECT_EQ(HudText::ObjectiveTitle(GameMode::Domination, o), "DOMINACJA · 60% PLANET PRZEZ 60 s");
    o.dominationPercent = 45;
    EXPECT_EQ(HudText::ObjectiveDetail(v, "Gracz", GameMode::Domination, o), "Największa kontrola: 45%");
    o.dominationLeader = 3;
    // 60 - 20.5 = 39.5 seconds are left, rounded up to 40.
    o.dominationElapsed = 20.5f;
    EXPECT_EQ(HudText::ObjectiveDetail(v, "Gracz", GameMode::Domination, o), "Gracz 3 · zwycięstwo za 40 s");
}

}  // namespace
}  // namespace vex
