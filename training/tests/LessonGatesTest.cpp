// The lessons' gates on orders and skills, the placed fighters, and the frozen battles.
#include "training/tests/LessonFixture.h"

namespace vex::test {
namespace {

using LessonGates = LessonTest;

// Goes through the whole course, so a new lesson is held to the same rule: in its first step it
// opens no skill and, lesson 11 apart, no order to the enemy mother or the target.
TEST_F(LessonGates, AtTheStartOfEveryLessonTheOrdersItDoesNotAskForAreRefusedWithTheLessonsText) {
    for (int lesson = 0; lesson < VexTraining::LessonCount; ++lesson) {
        SCOPED_TRACE(lesson);
        Begin(lesson);
        Frame();
        for (int32_t kind = kSkillScan; kind <= kSkillCannon; ++kind)
            EXPECT_FALSE(training.TrainingAllowsSkill(kind)) << "kind " << kind;
        // Orders to the enemy mother are allowed here from step 0, so the refusals below would not
        // hold. The skill check above still applies to this lesson.
        if (lesson == 11) {
            // The interception lesson sends from its first step, and only at the enemy's mother.
            EXPECT_TRUE(training.TrainingAllowsSend(Home(), Enemy(), 1));
            continue;
        }
        View().status.Set("");
        const int32_t ships = Home().ships;
        // (Selecting the home is lesson 0's first step; there the selection stays empty.)
        Planet* selected = lesson == 0 ? nullptr : &Home();
        View().selected = selected;
        // The gate speaks before the order takes effect: the ships stay, the text appears in the
        // status line and the send is not counted.
        EXPECT_EQ(Order(Home(), Enemy()).refusal, Refusal::Lesson);
        EXPECT_EQ(Status(), "Wykonaj podświetlone zadanie szkolenia.");
        EXPECT_EQ(Home().ships, ships) << "nothing left";
        EXPECT_EQ(View().selected, selected) << "the selection stays for the next try";
        EXPECT_EQ(Order(Home(), Target()).refusal, Refusal::Lesson) << "not in step 0";
        EXPECT_EQ(S().trainingSends, 0);
    }
}

TEST_F(LessonGates, TheScriptedEnemysOrdersAreNeverRefused) {
    for (int lesson = 0; lesson < VexTraining::LessonCount; ++lesson) {
        SCOPED_TRACE(lesson);
        Begin(lesson);
        Frame();
        // An opening order or the lesson's layout may leave the enemy mother with few ships.
        // Topping her up to 10 gives the order something to send.
        Enemy().ships = std::max(Enemy().ships, 10);
        EXPECT_TRUE(training.TrainingAllowsSend(Enemy(), Home(), 2));
        // Goes to the match directly as player 2, because the fixture's Order helper plays through
        // the view of player 1. Only a refusal by the lesson is ruled out; the match may still
        // have reasons of its own.
        const SendResult r = M().Send(&Enemy(), &Home(), true, 2);
        EXPECT_NE(r.refusal, Refusal::Lesson);
        EXPECT_EQ(S().trainingSends, 0) << "the enemy's orders are not the player's";
    }
}

TEST_F(LessonGates, AForbiddenSkillCannotBeFiredAndAForbiddenOrderInMidLessonChangesNothing) {
    Begin(3);
    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    EXPECT_EQ(Order(Home(), Target()).refusal, Refusal::Lesson) << "orders wait for the salvo";
    EXPECT_EQ(Status(), "Wykonaj podświetlone zadanie szkolenia.");
    // The refused scan must not start the scanner's cooldown, which the next check confirms.
    EXPECT_EQ(Skill(kSkillScan, Home(), Target().pos).refusal, Refusal::Lesson) << "only the cannon now";
    EXPECT_EQ(Home().cooldown, 0);
    EXPECT_TRUE(Skill(kSkillCannon, Source(), {}, &Target()).Used());
    ASSERT_EQ(S().trainingStep, 2);
    EXPECT_EQ(Order(Home(), Enemy()).refusal, Refusal::Lesson) << "only at the lesson's target";
    // Step 2 ties the order to its destination, not to its origin: the home may send as well as
    // the planet with the cannon.
    EXPECT_TRUE(Order(Home(), Target()).Sent());
}

TEST_F(LessonGates, AfterTheEndEveryOrderAndSkillIsRefusedSilently) {
    Begin(9);
    // Lesson 9 keeps every skill closed in its first step; picking a commander is what opens the
    // shield.
    training.PickTrainingCommander(2);
    EXPECT_TRUE(Skill(kSkillShield, Source(), Home().pos).Used());
    ASSERT_TRUE(RunUntilReady(3));
    View().status.Set("");
    // The gate is asked directly, so the status line shows just what the gate itself writes.
    EXPECT_FALSE(training.TrainingAllowsSend(Home(), Source(), 1));
    EXPECT_EQ(Status(), "") << "no reproach once the lesson is done";
    EXPECT_FALSE(training.TrainingAllowsSkill(kSkillShield));
    EXPECT_TRUE(training.TrainingAllowsSend(Enemy(), Home(), 2));
}

TEST_F(LessonGates, WithoutALessonTheGateAllowsEverythingAndCountsNothing) {
    Begin(0);
    // This destroys the match, the view and the driver before training is left. From here on M(),
    // Home() and Frame() cannot be used, hence the bare planets below.
    host.ReturnToMainMenu();
    EXPECT_FALSE(training.Active());
    Planet from, to;
    // The lesson's state can still be read after leaving. Giving the planet the old home's id
    // makes sure that a matching id alone does not bring the gate back to life.
    from.localId = S().trainingHome;
    to.localId = 7;
    EXPECT_TRUE(training.TrainingAllowsSend(from, to, 1));
    for (int32_t kind = kSkillScan; kind <= kSkillCannon; ++kind) EXPECT_TRUE(training.TrainingAllowsSkill(kind));
    training.TrainingSent(1);
    training.NoteMotherFocused();
    EXPECT_EQ(S().trainingSends, 0);
    EXPECT_FALSE(S().trainingFocused);
    EXPECT_FALSE(training.FreezesBattle(from));
    training.TickTraining();  // no match: nothing to do, nothing breaks
    EXPECT_EQ(training.TrainingHighlight(), nullptr);
}

TEST_F(LessonGates, OnlyTheLessonsOwnPlanetsBattlesFreezeAndOnlyInTheirSteps) {
    Begin(5);
    Frame();
    EXPECT_TRUE(training.FreezesBattle(Source()));
    EXPECT_FALSE(training.FreezesBattle(Home()));
    training.NoteMotherFocused();
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    EXPECT_TRUE(training.FreezesBattle(Source()));
    // All the besiegers leave in a single order, so step 1 ends at once, without the two halves
    // that the rescue is normally played with.
    EXPECT_TRUE(Order(Source(), Home(), false).Sent());
    ASSERT_EQ(S().trainingStep, 2);
    EXPECT_FALSE(training.FreezesBattle(Source())) << "the siege is over";

    // A second lesson in the same test shows that the freeze does not carry over from lesson 5.
    Begin(0);
    for (auto& p : M().planets) EXPECT_FALSE(training.FreezesBattle(*p));
}

TEST_F(LessonGates, ALessonThatCannotStartLeavesTrainingOff) {
    // Valid lessons run from 0 to 11, so 12 and -1 are the nearest values outside on either side.
    // The index has to be checked before the running session is ended.
    EXPECT_FALSE(training.BeginTrainingMission(12));
    EXPECT_FALSE(training.BeginTrainingMission(-1));
    EXPECT_FALSE(training.Active());
    EXPECT_EQ(host.returns, 0) << "a bad index leaves whatever runs alone";
    // The fake host now ends its session and returns false. Training must not stay active without
    // a match, and a start that failed is not reported to the metrics.
    host.refuseMatches = true;
    EXPECT_FALSE(training.BeginTrainingMission(0));
    EXPECT_FALSE(training.Active());
    EXPECT_TRUE(host.lessonsStarted.empty());
}

}  // namespace
}  // namespace vex::test
