// Which lesson training opens and which it offers next: the first pending lesson on the
// automatic start, the whole course in order when replaying, and what is stored on the way.
#include "training/tests/LessonFixture.h"

namespace vex::test {
namespace {

using TrainingOrder = LessonTest;

TEST_F(TrainingOrder, TheAutomaticStartOpensTheFirstPendingLessonAndOffersTheNextPendingOne) {
    struct Case {
        const char* name;
        std::vector<int> done;
        int opens;
        int nextAfterIt;
    } cases[] = {
        {"nothing done", {}, 0, 1},
        {"lessons 0 to 3 done", {0, 1, 2, 3}, 4, 5},
        {"lessons 0 to 3 and 5 done", {0, 1, 2, 3, 5}, 4, 6},
        {"only lesson 11 left", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, -1},
    };
    // Stored progress and the once-per-run flag outlive a lesson, so each case needs its own host
    // and its own training object. The host also needs the pointer back, since returning to the
    // menu is what leaves training.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTrainingHost fresh;
        VexTraining lessons(fresh);
        fresh.training = &lessons;
        for (int i : c.done) fresh.progress.Complete(i);
        EXPECT_TRUE(lessons.TrainingFirstRun());
        ASSERT_TRUE(lessons.BeginTraining(true));
        // BeginTraining uses the flag up, so coming back to the menu in the same run does not
        // start the course by itself again.
        EXPECT_FALSE(lessons.TrainingFirstRun()) << "once per run";
        EXPECT_EQ(lessons.State().trainingMission, c.opens);
        EXPECT_FALSE(lessons.State().trainingReplay);
        EXPECT_EQ(fresh.settings[VexTrainingProgress::LegacyStartedKey], 1);
        EXPECT_EQ(fresh.settings[VexTrainingProgress::LegacyMissionKey], c.opens);

        // Completes the lesson without playing it, as only the choice of the next one matters
        // here.
        lessons.TrainingCompleteMission();
        // In the third case lesson 4 is opened and completed while 5 is already done, so the
        // search passes over 5 and offers 6. In the last case nothing is pending, which gives -1.
        EXPECT_EQ(lessons.TrainingNextMission(), c.nextAfterIt);
        // The stored mission never becomes -1: at the end of the course it goes back to 0, and the
        // completed key turns to 1 instead.
        EXPECT_EQ(fresh.settings[VexTrainingProgress::LegacyMissionKey], c.nextAfterIt < 0 ? 0 : c.nextAfterIt);
        EXPECT_EQ(fresh.settings[VexTrainingProgress::LegacyCompletedKey], c.nextAfterIt < 0 ? 1 : 0);
        EXPECT_EQ(lessons.TrainingSpeechKey(), c.nextAfterIt < 0 ? "@finished" : "@ready");
        if (c.nextAfterIt >= 0)
            EXPECT_EQ(lessons.TrainingInstruction(),
                      std::string("Zadanie wykonane! Następna lekcja: ") + TrainingTexts::Names[c.nextAfterIt] + ".");
        else
            EXPECT_EQ(lessons.TrainingInstruction(), "Szkolenie ukończone! Wszystkie aktualne lekcje są zaliczone.");
    }
}

TEST_F(TrainingOrder, WithEverythingDoneTheCourseReplaysFromTheFirstLessonInOrder) {
    for (int i = 0; i < VexTraining::LessonCount; ++i) host.progress.Complete(i);
    EXPECT_FALSE(training.TrainingFirstRun()) << "no automatic start";
    ASSERT_TRUE(training.BeginTraining(true));
    EXPECT_TRUE(S().trainingReplay);
    EXPECT_EQ(S().trainingMission, 0);
    for (int lesson = 0; lesson < VexTraining::LessonCount; ++lesson) {
        SCOPED_TRACE(lesson);
        ASSERT_TRUE(training.BeginTrainingMission(lesson));
        // BeginTraining switched the replay on, and starting a single lesson must keep it.
        // Otherwise the next lesson would be sought among the pending ones, and here there are
        // none.
        EXPECT_TRUE(S().trainingReplay) << "the guide's next button keeps the order";
        EXPECT_EQ(training.TrainingNextMission(), lesson + 1 < VexTraining::LessonCount ? lesson + 1 : -1);
    }
    // The loop left lesson 11 running, so completing it ends the replay with the closing text
    // rather than an offer of another round.
    training.TrainingCompleteMission();
    EXPECT_EQ(training.TrainingSpeechKey(), "@finished");
}

TEST_F(TrainingOrder, StartingWithoutResumeReplaysFromLessonZeroEvenWithLessonsPending) {
    host.progress.Complete(0);
    ASSERT_TRUE(training.BeginTraining(false));
    EXPECT_EQ(S().trainingMission, 0);
    EXPECT_TRUE(S().trainingReplay);
    // Lesson 0 is opened although it is already done, and the one after it is simply 0 + 1. This
    // case alone would not tell the two orders apart, so the replay flag is checked as well.
    EXPECT_EQ(training.TrainingNextMission(), 1) << "not the first pending lesson";
}

TEST_F(TrainingOrder, EveryLessonStartResetsTheLessonAndLeavesThePreviousMatch) {
    Begin(3);
    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    // The first Begin may already have gone through the menu, so the repeat is counted from here:
    // exactly one more return.
    const int returns = host.returns;
    Begin(3);  // the guide's repeat button
    EXPECT_EQ(host.returns, returns + 1);
    EXPECT_EQ(M().time, 0) << "a fresh match";
    EXPECT_EQ(S().trainingStep, 0);
    EXPECT_EQ(S().trainingSkill, kSkillNone);
    EXPECT_EQ(S().trainingSends, 0);
    EXPECT_EQ(host.lessonsStarted, (std::vector<int>{3, 3}));
    // The match must hold the lesson's gate, or orders and skills would go through without being
    // asked about.
    EXPECT_EQ(M().training, &training);
    EXPECT_EQ(M().botCount, 1);
    EXPECT_TRUE(M().botPlayers.empty()) << "no computer players";
    // Players 1 and 2 are the only ones alive, each with one homeworld.
    for (int32_t p = 1; p <= kMaxPlayers; ++p) EXPECT_EQ(M().alive[p], p <= 2) << "player " << p;
    EXPECT_EQ(M().homeworlds[1], 1);
    EXPECT_EQ(M().homeworlds[2], 1);
}

TEST_F(TrainingOrder, TheLessonsPlanetsStandWhereTheTablesPutThem) {
    struct Case {
        int lesson;
        Vec3 home, enemy, target;
        int32_t targetOwner, targetShips;
    } cases[] = {
        {0, {-6, 0, -2}, {10, 0, 5}, {0, 0, 0}, 0, 8},   {1, {-6, 0, -2}, {10, 0, 5}, {7, 0, -2}, 0, 8},
        {2, {-6, 0, -2}, {6, 0, 5}, {0, 0, 0}, 1, 35},   {3, {-6, 0, -2}, {10, 0, 5}, {6, 0, 0}, 2, 40},
        {4, {-6, 0, -2}, {10, 0, 5}, {5, 0, 0}, 2, 12},  {5, {-6, 0, -2}, {0, 0, 6}, {0, 0, 6}, 2, 12},
        {6, {-6, 0, -2}, {10, 0, 5}, {5, 0, -2}, 0, 5},  {7, {-6, 0, -2}, {10, 0, 5}, {4, 0, -2}, 0, 6},
        {8, {-6, 0, -2}, {7, 0, 4}, {0, 0, 0}, 0, 6},    {9, {-6, 0, -2}, {10, 0, 5}, {-6, 0, -2}, 1, 140},
        {10, {-6, 0, -2}, {10, 0, 5}, {7, 0, -2}, 0, 28}, {11, {-8, 0, 0}, {8, 0, 0}, {8, 0, 0}, 2, 40},
    };
    // Checked straight after Begin, before any frame, so positions and ships are those of the
    // layout together with the orders given at the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        Begin(c.lesson);
        // The target is not always a planet of its own: in lessons 5 and 11 it stands where the
        // enemy mother does, and in lesson 9 where the home does.
        EXPECT_EQ(Home().pos, c.home);
        EXPECT_TRUE(Home().mother);
        EXPECT_EQ(Enemy().pos, c.enemy);
        EXPECT_EQ(Target().pos, c.target);
        EXPECT_EQ(Target().owner, c.targetOwner);
        EXPECT_EQ(Target().ships, c.targetShips) << "lesson 5's enemy mother after its opening order";
        for (auto& p : M().planets) {
            // Only these two may produce. Everywhere else the rate is 0, so ship counts change
            // through orders, battles and skills alone, and a lesson plays the same however long
            // the player takes.
            const bool producing = p->localId == S().trainingHome || p->localId == S().trainingEconomyLarge;
            if (!producing) {
                EXPECT_EQ(p->rate, 0) << "planet " << p->localId;
            }
        }
    }
}

TEST_F(TrainingOrder, TheIdentityAndTheSpeechKeyFollowTheStepsAndTheScheme) {
    Begin(0, true);
    EXPECT_EQ(training.TrainingStateIdentity(), "0:0:False:False");
    Select(Home());
    Frame();
    // The order is here only to reach step 2, whose text differs between touch and mouse.
    Order(Home(), Target());
    EXPECT_EQ(training.TrainingStateIdentity(), "0:2:False:False");
    EXPECT_EQ(training.TrainingSpeechKey(),
              "Dotknij tej samej planety drugi raz w ciągu dwóch sekund. Wyślesz resztę statków. Za późno? Wybierz matkę i spróbuj "
              "ponownie.");
    // No frame runs between the change and the next check, so the key must be worked out from the
    // current scheme on each call, not stored when the step begins.
    host.touch = false;
    EXPECT_EQ(training.TrainingSpeechKey(),
              "Kliknij tę samą planetę drugi raz w ciągu dwóch sekund. Wyślesz resztę statków. Za późno? Wybierz matkę i spróbuj "
              "ponownie.");
}

}  // namespace
}  // namespace vex::test
