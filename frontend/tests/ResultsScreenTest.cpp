// The results of a practice match: title colour, the four numbers, the players' table and the
// three ways on.
#include <gtest/gtest.h>

#include "frontend/FrontEndTexts.h"
#include "frontend/tests/FrontEndFixture.h"
#include "ui/VexMenuUi.h"

namespace vex::test {
namespace {

using ResultsScreen = FrontEndTest;

// Hands made-up results to front->ShowResults and reads the drawn elements. Results keeps the
// match totals apart from the figures in the rows: 12345 kills in the totals against 100, 200 and
// 300 in the table, so a tile that took its number from a row would show. Ids count from 1 and the
// colour table from 0, so id 2 is "Bot 1" with the second colour. The chosen view is kept in
// front->menuResultsTable, and the ways out are checked by front's flags and by the calls that
// host recorded.
MatchResults Results(bool victory) {
    MatchResults r;
    r.title = victory ? "ZWYCIĘSTWO" : "PRZEGRANA";
    r.victory = victory;
    r.localCommander = 1;
    r.kills = 12345;
    r.captures = 7;
    r.produced = 1000000;
    r.eliminations = 2;
    const Color colours[] = {{0.3f, 0.8f, 1, 1}, {1, 0.4f, 0.3f, 1}, {0.5f, 1, 0.4f, 1}};
    for (int id = 1; id <= 3; ++id) {
        ResultsRow row;
        row.id = id;
        row.name = id == 1 ? "Kelda" : "Bot " + std::to_string(id - 1);
        row.color = colours[id - 1];
        row.commander = id - 1;
        row.local = id == 1;
        row.kills = 100 * id;
        row.produced = 1500 * id;
        r.rows.push_back(row);
    }
    return r;
}

TEST_F(ResultsScreen, TitleIsGoldForAVictoryAndRedForADefeat) {
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        // One front serves both rounds; the first round's results have not been left when the
        // second match starts.
        front->MatchStarted();
        front->ShowResults(Results(victory));
        Frame();
        const FrontEndElement* title = nullptr;
        for (size_t i = 0; i < front->Elements().Count(); ++i)
            if (std::string_view(front->Elements()[i].kind) == "outcome")
                title = &front->Elements()[i];
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, victory ? "ZWYCIĘSTWO" : "PRZEGRANA");
        EXPECT_GT(VerticesOfColourIn(*title, victory ? VexMenuUi::Gold : VexMenuUi::Red), 0);
        // The other outcome's colour must be absent, or a title drawn in both would pass.
        EXPECT_EQ(VerticesOfColourIn(*title, victory ? VexMenuUi::Red : VexMenuUi::Gold), 0);
    }
}

TEST_F(ResultsScreen, TilesShowTheLocalNumbersWithGroupedDigits) {
    front->ShowResults(Results(true));
    Frame();
    const std::string sep(FrontEndTexts::ThousandsSeparator);
    struct Case {
        const char* id;
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"metricKills", "12" + sep + "345", 12345},
        {"metricCaptures", "7", 7},
        {"metricProduced", "1" + sep + "000" + sep + "000", 1000000},
        {"metricEliminations", "2", 2},
    };
    // Starts at 0, so the first tile too must lie right of the left edge.
    float lastX = 0;
    for (const Case& c : cases) {
        const FrontEndElement* tile = Find(c.id);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->text, c.text);
        EXPECT_EQ(tile->value, c.value);
        EXPECT_GT(tile->rect.x, lastX);  // left to right in the table's order
        lastX = tile->rect.x;
    }
    // The own-result view draws a portrait and no table rows; the table has its own view.
    EXPECT_EQ(CountKind("row"), 0);
    EXPECT_EQ(CountKind("portrait"), 1);
}

TEST_F(ResultsScreen, ToggleSwitchesBetweenOwnResultAndTable) {
    front->MatchStarted();
    front->ShowResults(Results(false));
    Frame();
    // The button names the view it leads to, not the one on screen.
    EXPECT_EQ(Find("resultsTable")->text, "TABELA GRACZY");
    ASSERT_TRUE(Click("resultsTable"));
    EXPECT_TRUE(front->menuResultsTable);
    Frame();
    EXPECT_EQ(Find("resultsTable")->text, "TWÓJ WYNIK");
    EXPECT_EQ(CountKind("metric"), 0);
    ASSERT_EQ(CountKind("row"), 3);
    const FrontEndElements& all = front->Elements();
    // Rows carry the player's id in value, so counting along checks both the order and that none
    // is skipped.
    int row = 0;
    for (size_t i = 0; i < all.Count(); ++i) {
        if (std::string_view(all[i].kind) != "row") continue;
        ++row;
        EXPECT_EQ(all[i].value, row);  // players 1, 2, 3 in order
    }
    // The names are drawn in the players' colours.
    const Color red{1, 0.4f, 0.3f, 1};
    const FrontEndElement* second = nullptr;
    for (size_t i = 0; i < all.Count(); ++i)
        if (std::string_view(all[i].kind) == "row" && all[i].value == 2) second = &all[i];
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "Bot 1");
    EXPECT_GT(VerticesOfColourIn(*second, red), 0);
    ASSERT_TRUE(Click("resultsTable"));
    EXPECT_FALSE(front->menuResultsTable);
}

TEST_F(ResultsScreen, WaysOn) {
    front->MatchStarted();
    front->ShowResults(Results(true));
    Frame();
    EXPECT_FALSE(Find("resultsProfile")->enabled);  // the profile arrives with accounts
    // Playing again sends the host back to the main menu, yet front ends in the practice set-up
    // with mainMenu off.
    ASSERT_TRUE(Click("resultsAgain"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"ReturnToMobileMainMenu"});
    EXPECT_FALSE(front->resultsOpen);
    EXPECT_FALSE(front->mainMenu);
    EXPECT_TRUE(front->lobbyOpen);
    EXPECT_TRUE(front->menuLocalSetup);
    EXPECT_FALSE(front->onlineMode);
    Frame();
    EXPECT_NE(Find("startPractice"), nullptr);

    host->calls.clear();
    front->MatchStarted();
    front->ShowResults(Results(false));
    // The host gets the same call as above; the flags in front tell the two ways apart.
    ASSERT_TRUE(Click("resultsMenu"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"ReturnToMobileMainMenu"});
    EXPECT_TRUE(front->mainMenu);
    EXPECT_FALSE(front->resultsOpen);
}

}  // namespace
}  // namespace vex::test
