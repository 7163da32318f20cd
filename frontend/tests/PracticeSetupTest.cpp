// The training overlay, the practice set-up and the counted words on them.
#include <gtest/gtest.h>

#include "frontend/FrontEndTexts.h"
#include "frontend/tests/FrontEndFixture.h"

namespace vex::test {
namespace {

using PracticeSetup = FrontEndTest;

// Checks the plural and digit-grouping helpers against tables, then drives the training overlay
// and the practice set-up by button ids, as a player would. A click changes the state in front and
// may reach host, which records its calls as texts in order; the tests compare that list whole, so
// an extra call fails too. Find reads what was last drawn, so a Frame stands between a change and
// the look at its captions.
TEST(FrontEndTexts, PolishPluralAfterACount) {
    struct Case {
        int n;
        const char* form;
    };
    // One takes the singular; a last digit of 2 to 4 takes "boty" unless the last two digits are
    // 12 to 14; the rest take "botów". So 102 ends in 02 and gives "boty", 112 ends in 12 and
    // gives "botów", and 21 is no singular. A negative count goes by its size: -3 reads like 3.
    const Case cases[] = {{0, "botów"},  {1, "bot"},    {2, "boty"},   {4, "boty"},   {5, "botów"},
                          {11, "botów"}, {12, "botów"}, {14, "botów"}, {21, "botów"}, {22, "boty"},
                          {24, "boty"},  {25, "botów"}, {112, "botów"}, {102, "boty"}, {-3, "boty"}};
    for (const Case& c : cases)
        EXPECT_STREQ(FrontEndTexts::Plural(c.n, "bot", "boty", "botów"), c.form) << c.n;
}

TEST(FrontEndTexts, CountsGroupDigitsByThree) {
    const std::string sep(FrontEndTexts::ThousandsSeparator);
    struct Case {
        int n;
        std::string text;
    };
    // The last row is the lowest int, written as a subtraction because 2147483648 does not fit an
    // int. For the same reason its digits cannot be reached by negating it as an int.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1" + sep + "000"},
        {12345, "12" + sep + "345"},
        {1000000, "1" + sep + "000" + sep + "000"},
        {-4500, "-4" + sep + "500"},
        {2147483647, "2" + sep + "147" + sep + "483" + sep + "647"},
        {-2147483647 - 1, "-2" + sep + "147" + sep + "483" + sep + "648"},
    };
    for (const Case& c : cases) {
        std::array<char, 32> buffer;
        EXPECT_EQ(FrontEndTexts::Count(c.n, buffer), c.text) << c.n;
    }
}

TEST_F(PracticeSetup, TrainingOverlayLeadsToTheSetUp) {
    // The spaces are there to be cut: both the name in front and the stored one must come out as
    // "Kelda".
    front->playerName = "  Kelda ";
    host->pendingLessons = 4;
    ASSERT_TRUE(Click("training"));
    Frame();
    const FrontEndElement* lessons = Find("lessons");
    ASSERT_NE(lessons, nullptr);
    EXPECT_STREQ(lessons->kind, "button");
    EXPECT_EQ(lessons->text, "KONTYNUUJ · POZOSTAŁO 4");
    ASSERT_TRUE(Click("playBots"));
    EXPECT_TRUE(front->lobbyOpen);
    EXPECT_TRUE(front->menuLocalSetup);
    EXPECT_FALSE(front->onlineMode);
    EXPECT_FALSE(front->mainMenu);
    EXPECT_EQ(front->homeOverlay, 0);
    EXPECT_EQ(front->playerName, "Kelda");
    EXPECT_EQ(Stored().GetString("VexCommanderNick"), "Kelda");
    Frame();
    EXPECT_NE(Find("startPractice"), nullptr);
}

TEST_F(PracticeSetup, BotButtonsChooseTheOpponents) {
    struct Case {
        const char* button;
        int bots;
        const char* caption;
        const char* line;
    };
    const Case cases[] = {
        {"practiceBots1", 1, "1 BOT", "Dowódcy: Kelda + 1 bot"},
        {"practiceBots2", 2, "2 BOTY", "Dowódcy: Kelda + 2 boty"},
        {"practiceBots3", 3, "3 BOTY", "Dowódcy: Kelda + 3 boty"},
    };
    front->playerName = "Kelda";
    front->OpenPracticeSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(front->botCount, c.bots);
        Frame();
        EXPECT_EQ(Find(c.button)->text, c.caption);
        for (const char* other : {"practiceBots1", "practiceBots2", "practiceBots3"})
            EXPECT_EQ(Find(other)->value, std::string(other) == c.button) << other;  // only the chosen is accented
        // The sentence is looked up by its text among all the elements, wherever it is drawn.
        bool line = false;
        for (size_t i = 0; i < front->Elements().Count(); ++i) line |= front->Elements()[i].text == c.line;
        EXPECT_TRUE(line) << c.line;
    }
}

TEST_F(PracticeSetup, StartBeginsAMatchWithTheChosenBots) {
    front->OpenPracticeSetup();
    ASSERT_TRUE(Click("practiceBots2"));
    ASSERT_TRUE(Click("startPractice"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"StartPractice 2"});
    EXPECT_FALSE(front->Showing());
    EXPECT_FALSE(front->menuLocalSetup);
}

TEST_F(PracticeSetup, TheLessonsButtonContinuesOrReplaysTheCourse) {
    struct Case {
        int pending;
        const char* caption;
        const char* call;
    };
    // Lessons still pending resume the course, be it 12 or 1; at 0 the same button replays it.
    const Case cases[] = {{12, "KONTYNUUJ · POZOSTAŁO 12", "BeginTraining resume"},
                          {1, "KONTYNUUJ · POZOSTAŁO 1", "BeginTraining resume"},
                          {0, "POWTÓRZ CAŁE SZKOLENIE", "BeginTraining replay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The host keeps the calls of earlier rounds, so without this the second round would
        // compare two calls with one.
        host->calls.clear();
        host->pendingLessons = c.pending;
        front->OpenOverlay(3);
        Frame();
        const FrontEndElement* lessons = Find("lessons");
        ASSERT_NE(lessons, nullptr);
        EXPECT_EQ(lessons->text, c.caption);
        EXPECT_EQ(lessons->value, c.pending);
        ASSERT_TRUE(Click("lessons"));
        EXPECT_EQ(host->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(front->homeOverlay, 0) << "the overlay closes";
    }
}

TEST_F(PracticeSetup, APendingLessonComesBeforeThePracticeMatch) {
    host->lessonsFirst = true;
    front->OpenPracticeSetup();
    ASSERT_TRUE(Click("practiceBots1"));
    ASSERT_TRUE(Click("startPractice"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"BeginTraining resume"});
    EXPECT_FALSE(front->menuLocalSetup);
    host->calls.clear();
    host->lessonsFirst = false;
    front->OpenPracticeSetup();
    // No bot button is pressed this time: the choice of one bot outlives the detour through the
    // lesson.
    ASSERT_TRUE(Click("startPractice"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"StartPractice 1"});
}

TEST_F(PracticeSetup, BackGoesHome) {
    front->OpenPracticeSetup();
    ASSERT_TRUE(Click("practiceBack"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"ReturnToMobileMainMenu"});
    EXPECT_TRUE(front->mainMenu);
}

}  // namespace
}  // namespace vex::test
