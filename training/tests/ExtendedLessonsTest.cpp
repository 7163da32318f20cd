// Lessons 6 to 11 played through to their end: production and links, the four commanders and
// the interception in space.
#include "match/Commanders.h"
#include "training/tests/LessonFixture.h"

namespace vex::test {
namespace {

using ExtendedLessons = LessonTest;

TEST_F(ExtendedLessons, TheEconomyLessonWaitsForProductionAndTheNarrationThenForALink) {
    // Holds the narration open, so that it can be tested apart from production and time.
    host.explanationFinished = false;
    Begin(6);
    const Planet& large = P(S().trainingEconomyLarge);
    EXPECT_FLOAT_EQ(Home().rate, 2.8f);
    EXPECT_FLOAT_EQ(large.rate, 2.0f);
    EXPECT_EQ(Source().rate, 0) << "the EMP planet produces nothing";
    EXPECT_EQ(S().trainingInitialDefense, 50) << "the EMP planet is linked to the home and the large planet";
    EXPECT_EQ(S().trainingEconomyCapturedShips, -1);

    ASSERT_TRUE(RunUntil([&] { return M().produced[1] >= 10; }, 4));
    EXPECT_LT(M().time, 4.0);
    // Moves past the four seconds the next test measures. With ten ships already produced, the
    // narration is the one thing still holding step 0.
    Run(static_cast<float>(4.5 - M().time));
    EXPECT_EQ(S().trainingStep, 0) << "the narration is still speaking";
    host.explanationFinished = true;
    Frame();
    ASSERT_EQ(S().trainingStep, 1);

    EXPECT_TRUE(Order(Home(), Target()).Sent());
    EXPECT_EQ(S().trainingStep, 2);
    // The field stays -1 until the capture and then takes the planet's ship count, so zero or more
    // means it was taken.
    ASSERT_TRUE(RunUntil([&] { return S().trainingEconomyCapturedShips >= 0; }, 15));
    EXPECT_FLOAT_EQ(Target().rate, StarMap::ProductionRate(1.6f, false, false)) << "the new planet produces";
    EXPECT_FALSE(S().trainingReady) << "not before it has produced a ship";
    ASSERT_TRUE(RunUntilReady(3));
    // The two things completion waits for: a ship more than at the capture, and the EMP planet's
    // defence above its starting 50.
    EXPECT_GT(Target().ships, S().trainingEconomyCapturedShips);
    EXPECT_GT(M().DefenseBonus(Source()), S().trainingInitialDefense);
}

TEST_F(ExtendedLessons, TheEconomyLessonStepZeroWaitsFourSecondsWhenTheNarrationIsSilent) {
    Begin(6);
    ASSERT_TRUE(RunUntilStep(1, 6));
    EXPECT_GE(M().time, 4.0);
    // The tenth of a second leaves room for the frame in which the step changes.
    EXPECT_LT(M().time, 4.1);
}

TEST_F(ExtendedLessons, TakingTheEconomyTargetWithoutALinkToTheEmpPlanetNeverCompletes) {
    Begin(6);
    ASSERT_TRUE(RunUntilStep(1, 6));
    // Moved only after step 1, when the starting defence is already recorded, so the later
    // comparison still has its baseline.
    Source().pos = {-30, 0, 25};  // the EMP planet far from everything: no link can reach it
    EXPECT_TRUE(Order(Home(), Target(), false).Sent());
    ASSERT_TRUE(RunUntil([&] { return S().trainingEconomyCapturedShips >= 0; }, 15));
    // Longer than the three seconds within which the linked case completes, so a late completion
    // would show.
    Run(5);
    EXPECT_GT(Target().ships, S().trainingEconomyCapturedShips) << "it produces";
    EXPECT_FALSE(S().trainingReady) << "but the EMP planet's defence never rose";
}

// One fixture plays all four lessons in turn, so the checks for step 0 and commander -1 also prove
// that the previous case's pick did not carry over.
TEST_F(ExtendedLessons, ACommanderLessonOpensWithTheChoiceAndRefusesEverythingUntilTheRightPick) {
    struct Case {
        int lesson;
        const char* expected;
    } cases[] = {{7, "W tej lekcji wybierz: ADMIRAŁ"},
                 {8, "W tej lekcji wybierz: STRAŻNICZKA"},
                 {9, "W tej lekcji wybierz: INŻYNIER"},
                 {10, "W tej lekcji wybierz: ZWIADOWCZYNI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        Begin(c.lesson);
        // Commanders follow the lesson order: lesson 7 expects 0, lesson 10 expects 3.
        const int32_t right = c.lesson - 7;
        EXPECT_TRUE(training.TrainingCommanderChoice());
        EXPECT_EQ(training.ExtendedTrainingHighlight(), nullptr) << "the card is what the player looks at";
        EXPECT_EQ(Order(Home(), Target()).refusal, Refusal::Lesson);
        for (int32_t kind = kSkillScan; kind <= kSkillCannon; ++kind) EXPECT_FALSE(training.TrainingAllowsSkill(kind));
        // Always a wrong commander: the modulo wraps lesson 10's 3 round to 0.
        training.PickTrainingCommander((right + 1) % 4);
        EXPECT_EQ(Status(), c.expected);
        EXPECT_EQ(S().trainingStep, 0);
        EXPECT_EQ(M().matchCommanders[1], -1);
        training.PickTrainingCommander(right);
        EXPECT_EQ(S().trainingStep, 1);
        EXPECT_EQ(M().matchCommanders[1], right);
        EXPECT_FALSE(training.TrainingCommanderChoice());
        training.PickTrainingCommander((right + 1) % 4);
        EXPECT_EQ(M().matchCommanders[1], right) << "the choice is over";
    }
}

TEST_F(ExtendedLessons, TheAdmiralTakesTheTargetUnderHisCommand) {
    Begin(7);
    training.PickTrainingCommander(0);
    EXPECT_FLOAT_EQ(M().TravelSpeed(1), 2.75f);
    EXPECT_TRUE(Order(Home(), Target()).Sent());
    EXPECT_EQ(S().trainingStep, 2);
    // The owner changes while the capture is still under way, so the lesson is not ready at this
    // point and needs the further wait below.
    ASSERT_TRUE(RunUntil([&] { return Target().owner == 1; }, 10));
    EXPECT_FALSE(S().trainingReady);
    ASSERT_TRUE(RunUntilReady(6));
}

TEST_F(ExtendedLessons, TheGuardiansLinkHoldsTheNewPlanetAgainstTheEnemy) {
    Begin(8);
    EXPECT_EQ(Enemy().pos, (Vec3{7, 0, 4}));
    EXPECT_EQ(Enemy().ships, 28);
    training.PickTrainingCommander(1);
    EXPECT_TRUE(Order(Home(), Target()).Sent());
    ASSERT_EQ(S().trainingStep, 2);
    ASSERT_TRUE(RunUntil([&] { return Target().owner == 1; }, 10));
    EXPECT_EQ(S().trainingStep, 2) << "still being captured";
    // The enemy must hold back until the capture is over; an earlier attack would hit a planet
    // without its link bonus.
    EXPECT_EQ(InFlight(2), 0);
    ASSERT_TRUE(RunUntilStep(3, 6));
    EXPECT_EQ(M().DefenseBonus(Target()), 30);
    // 28 is the whole garrison checked at the start, so the enemy mother sends everything.
    EXPECT_EQ(InFlight(2), 28) << "the enemy attacks once the link is up";
    ASSERT_TRUE(RunUntil([&] { return InFlight(2) == 0; }, 10));
    ASSERT_TRUE(RunUntilReady(10));
    EXPECT_EQ(Target().owner, 1);
    // The planet has to stay the player's for over two seconds of the last step, besides surviving
    // the attack.
    EXPECT_GT(M().time - S().trainingStepAt, 2.0);
}

TEST_F(ExtendedLessons, TheEngineersShieldComesBackAfterEighteenSeconds) {
    Begin(9);
    training.PickTrainingCommander(2);
    EXPECT_EQ(Order(Home(), Source()).refusal, Refusal::Lesson) << "no orders in this lesson";
    EXPECT_EQ(training.TrainingHighlight(), &Source());

    // A shield away from the home does not count and can be used again at once.
    EXPECT_TRUE(Skill(kSkillShield, Source(), Source().pos).Used());
    EXPECT_EQ(S().trainingStep, 1);
    // The lesson clears the cooldown after a misplaced shield. Otherwise the player would have to
    // sit out the recharge before trying again, and the next call would be refused.
    EXPECT_EQ(Source().cooldown, 0);

    EXPECT_TRUE(Skill(kSkillShield, Source(), Home().pos).Used());
    EXPECT_EQ(S().trainingStep, 2);
    EXPECT_LE(Source().cooldown, 18.0f);
    // The narrow range pins the engineer's recharge at 18 seconds while allowing for a little time
    // already run off.
    EXPECT_GT(Source().cooldown, 17.9f);
    const double stepAt = S().trainingStepAt;
    // Stops just short of the two seconds the step lasts, so completion has to fall in the next
    // second.
    Run(1.9f);
    EXPECT_FALSE(S().trainingReady);
    ASSERT_TRUE(RunUntilReady(1));
    EXPECT_GT(M().time - stepAt, 2.0);
    // The shield must still be up at the end, not merely have been used.
    EXPECT_GT(Home().shieldUntil, M().time);
}

TEST_F(ExtendedLessons, TheScoutScansAgainWhenThePlanetVanishesBeforeAnOrder) {
    Begin(10);
    training.PickTrainingCommander(3);
    EXPECT_EQ(Order(Home(), Target()).refusal, Refusal::Lesson) << "first the scan";
    EXPECT_TRUE(Skill(kSkillScan, Home(), Target().pos).Used());
    ASSERT_EQ(S().trainingStep, 2);
    EXPECT_EQ(Skill(kSkillScan, Home(), Target().pos).refusal, Refusal::Lesson) << "one scan a step";

    // Stops a tenth of a second before the scan's eight seconds end; the fall back to step 1 must
    // then come within half a second.
    Run(7.9f);
    EXPECT_EQ(S().trainingStep, 2) << "the Scout's scan lasts eight seconds";
    ASSERT_TRUE(RunUntilStep(1, 0.5f));
    // Going back a step also clears the cooldown and the remembered skill; without that the
    // repeated scan could not be used at once.
    EXPECT_EQ(Home().cooldown, 0);
    EXPECT_EQ(S().trainingSkill, kSkillNone);

    EXPECT_TRUE(Skill(kSkillScan, Home(), Target().pos).Used());
    ASSERT_EQ(S().trainingStep, 2);
    EXPECT_TRUE(Order(Home(), Target()).Sent());
    EXPECT_EQ(S().trainingStep, 3);
    ASSERT_TRUE(RunUntil([&] { return S().trainingVisionHeld; }, 20));
    // The scan's end time has passed, so the sight that counts here no longer comes from the scan.
    EXPECT_LE(Target().scannedUntil[1], M().time) << "held after the scan ran out";
    // Sight alone is not enough: the lesson goes on until the target is captured.
    EXPECT_FALSE(S().trainingReady);
    ASSERT_TRUE(RunUntilReady(20));
    EXPECT_EQ(Target().owner, 1);
}

TEST_F(ExtendedLessons, TheInterceptionMeetsTheCounterFleetOnTheSameRoute) {
    Begin(11);
    // The mothers mirror each other on the x axis, so fleets sent between them travel the same
    // line in opposite directions and must meet.
    EXPECT_EQ(Home().pos, (Vec3{-8, 0, 0}));
    EXPECT_EQ(Enemy().pos, (Vec3{8, 0, 0}));
    ASSERT_EQ(host.reveals.size(), 1u);
    EXPECT_EQ(host.reveals[0].centre, Enemy().pos);
    EXPECT_EQ(host.reveals[0].radius, 6);
    EXPECT_EQ(host.reveals[0].seconds, 120);
    EXPECT_TRUE(M().VisibleTo(Enemy(), 1));

    // The enemy waits for the player's order; its fleet leaves in answer to it.
    EXPECT_EQ(InFlight(2), 0);
    EXPECT_TRUE(Order(Home(), Enemy()).Sent());
    EXPECT_EQ(S().trainingStep, 1);
    EXPECT_EQ(InFlight(2), 40) << "the enemy answers with everything";
    ASSERT_TRUE(RunUntilStep(2, 10));
    EXPECT_TRUE(S().trainingInterceptSeen);
    EXPECT_FALSE(M().spaceSkirmishes.empty());
    ASSERT_TRUE(RunUntilStep(3, 20));
    EXPECT_TRUE(M().spaceSkirmishes.empty());
    // The counter-attack had 40 ships, so at least 40 kills fits with none left in flight or in
    // battle.
    EXPECT_GE(M().kills[1], 40);
    EXPECT_EQ(InFlight(2), 0) << "every ship of the counter-attack fell";
    ASSERT_TRUE(RunUntilReady(30));
    EXPECT_EQ(Enemy().owner, 1);
    // Only lesson 11 is recorded and replay is off, so the first pending lesson is 0 and the key
    // is not "@finished".
    EXPECT_EQ(training.TrainingSpeechKey(), "@ready") << "lesson 11 done, earlier ones still pending";
}

}  // namespace
}  // namespace vex::test
