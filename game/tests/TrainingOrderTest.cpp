// Which lesson the built game opens, through its front end: the first pending one by itself
// once the home screen shows, the first pending one again after a completion (not simply the
// next index), the whole course from lesson 1 once everything is done, and a pending lesson
// standing in for practice and online play. All through the screen, from stored progress.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>
#include <vector>

#include "game/testing/LessonScreen.h"

namespace vex {
namespace {

using test::LessonScreen;

std::vector<int> AllLessons() {
    std::vector<int> all;
    for (int i = 0; i < 12; ++i) all.push_back(i);
    return all;
}

class TrainingOrder : public ::testing::Test {
protected:
    LessonScreen s{VEX_GAME_PROGRAM, "vexmora-training-order", false};

    bool MainMenu() const { return bool(s.App()["frontEnd"]["mainMenu"].get_bool()); }
    bool Replay() const { return bool(s.Training()["replay"].get_bool()); }
    int64_t NextMission() const { return int64_t(s.Training()["nextMission"]); }
    int64_t Pending() const { return int64_t(s.Training()["progress"]["pending"]); }
    std::string LessonsCaption() {
        const auto e = s.screen.Find("lessons");
        EXPECT_TRUE(e) << "the training overlay's lessons button";
        return e ? std::string(std::string_view((*e)["text"].get_string())) : std::string();
    }
    // Lesson 1 through the screen: the mother, then the grey planet twice.
    void PlayConquest() {
        const int64_t home = s.Id("home"), target = s.Id("target");
        s.Tap(home);
        s.Tap(target);
        s.Tap(target);
        ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1200));
    }
    // Back to the home screen through the guide's "MENU", then the training overlay.
    void TrainingOverlay() {
        ASSERT_TRUE(s.Press("trainingMenu"));
        s.Look(2);
        ASSERT_TRUE(MainMenu());
        ASSERT_FALSE(s.Active()) << "the way home ends training";
        ASSERT_TRUE(s.Press("training"));
        s.Look();
        ASSERT_EQ(int64_t(s.App()["frontEnd"]["homeOverlay"]), 3);
    }
};

TEST_F(TrainingOrder, WithTheFirstFourDoneTheFifthOpensByItselfAndTheOverlayContinuesIt) {
    s.StoredSettings({0, 1, 2, 3});
    s.Start();
    ASSERT_TRUE(s.Active());
    EXPECT_EQ(s.Mission(), 4);
    EXPECT_FALSE(Replay());
    EXPECT_EQ(Pending(), 8);
    TrainingOverlay();
    EXPECT_EQ(LessonsCaption(), "KONTYNUUJ · POZOSTAŁO 8");
    // Once per run: the home screen stays while the player looks at it.
    s.Look(60);
    EXPECT_TRUE(MainMenu());
    ASSERT_TRUE(s.Press("lessons"));
    s.Look(2);
    ASSERT_TRUE(s.Active());
    EXPECT_EQ(s.Mission(), 4);
}

TEST_F(TrainingOrder, AfterACompletionTheFirstPendingLessonFollowsNotTheNextIndex) {
    s.StoredSettings({1, 2, 3});
    s.Start();
    ASSERT_EQ(s.Mission(), 0);
    PlayConquest();
    EXPECT_EQ(NextMission(), 4) << "lessons 2 to 4 are already done";
    EXPECT_EQ(std::string_view(s.Training()["instruction"].get_string()), "Zadanie wykonane! Następna lekcja: Odetnij wsparcie.");
    ASSERT_TRUE(s.Press("trainingNext"));
    s.Look(2);
    EXPECT_EQ(s.Mission(), 4);
    EXPECT_EQ(s.Step(), 0);
}

TEST_F(TrainingOrder, WithEverythingDoneNothingOpensByItselfAndTheCourseReplaysFromTheFirst) {
    s.StoredSettings(AllLessons());
    s.Start();
    EXPECT_FALSE(s.Active()) << "nothing is pending: the home screen";
    EXPECT_TRUE(MainMenu());
    ASSERT_TRUE(s.Press("training"));
    s.Look();
    EXPECT_EQ(LessonsCaption(), "POWTÓRZ CAŁE SZKOLENIE");
    ASSERT_TRUE(s.Press("lessons"));
    s.Look(2);
    ASSERT_TRUE(s.Active());
    EXPECT_EQ(s.Mission(), 0);
    EXPECT_TRUE(Replay()) << "the lessons in order, whatever the store says";
    PlayConquest();
    EXPECT_EQ(NextMission(), 1) << "in the replay \"next\" walks the lessons one by one";
    EXPECT_EQ(Pending(), 0);
    ASSERT_TRUE(s.Press("trainingNext"));
    s.Look(2);
    EXPECT_EQ(s.Mission(), 1);
    EXPECT_TRUE(Replay());
}

TEST_F(TrainingOrder, APendingLessonStandsInForPracticeAndOnlinePlay) {
    s.StoredSettings({});
    s.Start();
    ASSERT_EQ(s.Mission(), 0);
    ASSERT_TRUE(s.Press("trainingMenu"));
    s.Look(2);
    ASSERT_TRUE(MainMenu());
    // "DO BITWY": the lesson instead of a connection.
    ASSERT_TRUE(s.Press("battle"));
    s.Look(2);
    EXPECT_TRUE(s.Active()) << "the pending lesson starts instead of online play";
    EXPECT_EQ(s.Mission(), 0);
    EXPECT_FALSE(bool(s.App()["frontEnd"]["lobbyOpen"].get_bool()));
    // "GRAJ Z BOTAMI" leads to the set-up, whose "ROZPOCZNIJ TRENING" opens the lesson too.
    TrainingOverlay();
    EXPECT_EQ(LessonsCaption(), "KONTYNUUJ · POZOSTAŁO 12");
    ASSERT_TRUE(s.Press("playBots"));
    s.Look();
    ASSERT_TRUE(s.Press("startPractice"));
    s.Look(2);
    EXPECT_TRUE(s.Active());
    EXPECT_EQ(s.Mission(), 0);
    EXPECT_EQ(int64_t(s.App()["match"]["players"].get_array().size()), 2) << "a lesson's two sides, not a practice's bots";
}

TEST_F(TrainingOrder, NoTrainingKeepsTheHomeScreenAndLetsPracticeStart) {
    s.run.training = false;  // --no-training
    s.StoredSettings({});
    s.Start();
    EXPECT_FALSE(s.Active());
    EXPECT_TRUE(MainMenu()) << "fresh settings, and still the home screen";
    ASSERT_TRUE(s.Press("training"));
    s.Look();
    EXPECT_EQ(LessonsCaption(), "KONTYNUUJ · POZOSTAŁO 12") << "the lessons are still on offer";
    ASSERT_TRUE(s.Press("playBots"));
    s.Look();
    ASSERT_TRUE(s.Press("startPractice"));
    s.Look(2);
    EXPECT_FALSE(s.Active());
    EXPECT_TRUE(bool(s.App()["match"]["running"].get_bool())) << "a practice match";
}

}  // namespace
}  // namespace vex
