// Lessons 0 to 5 played through to their end at the rules level, as a player plays them: each
// step advances when its rule holds, and not before.
#include "training/tests/LessonFixture.h"

namespace vex::test {
namespace {

using FirstLessons = LessonTest;

// Frame, Order and Skill each step the match once, so a rule met by an order or a skill has
// already advanced the lesson when the helper returns. Select only sets the pointer in the view,
// so it needs a Frame before the lesson can notice it.
TEST_F(FirstLessons, ConquestWalksItsStepsAndEndsCompleted) {
    Begin(0);
    EXPECT_EQ(Status(), "Szkolenie: Pierwszy podbój");
    // The fake host writes commander 2 for the player after the lesson has laid the match, so -1
    // can only hold if the lesson's line-up is put in place later than that.
    EXPECT_EQ(M().matchCommanders[1], -1) << "the lesson's line-up, not the player's own commander";
    // The fake camera begins at size 14, so 9 shows that the start of the lesson set the zoom.
    EXPECT_EQ(host.cameraSize, 9);
    EXPECT_EQ(host.settings[VexTrainingProgress::LegacyMissionKey], 0);
    EXPECT_EQ(host.lessonsStarted, std::vector<int>{0});

    Run(1);
    EXPECT_EQ(S().trainingStep, 0) << "nothing selected yet";
    Select(Enemy());
    Frame();
    EXPECT_EQ(S().trainingStep, 0) << "the enemy's mother is not the home";
    Select(Home());
    Frame();
    EXPECT_EQ(S().trainingStep, 1);

    // Order sends half unless told otherwise. That leaves ships behind for the second order, which
    // step 2 waits for.
    EXPECT_EQ(Order(Home(), Target()).ships, 70);
    EXPECT_EQ(S().trainingStep, 2);
    Run(3);
    EXPECT_EQ(S().trainingStep, 2) << "the second half was never sent: the lesson waits for it";
    EXPECT_TRUE(Order(Home(), Target(), false).Sent());
    EXPECT_EQ(S().trainingStep, 3);

    // The owner changes before the capture is over, so ownership alone must not end the lesson:
    // captureActive has to drop as well.
    ASSERT_TRUE(RunUntil([&] { return Target().owner == 1; }, 10));
    EXPECT_TRUE(Target().captureActive);
    EXPECT_FALSE(S().trainingReady) << "taken, but the capture bar is still filling";
    ASSERT_TRUE(RunUntilReady(6));
    EXPECT_FALSE(Target().captureActive);
    EXPECT_FALSE(M().running) << "the map freezes at the end";
    EXPECT_TRUE(host.progress.Completed(0));
    EXPECT_EQ(host.lessonsCompleted, std::vector<int>{0});
    EXPECT_EQ(host.settings[VexTrainingProgress::LegacyCompletedKey], 0);
    // With lesson 0 done, the stored mission moves on to lesson 1, the next pending one.
    EXPECT_EQ(host.settings[VexTrainingProgress::LegacyMissionKey], 1);
    EXPECT_EQ(View().selected, nullptr);
    EXPECT_EQ(training.TrainingInstruction(), "Zadanie wykonane! Następna lekcja: Za mgłą.");
    EXPECT_EQ(training.TrainingSpeechKey(), "@ready");
    EXPECT_EQ(training.TrainingHighlight(), nullptr);

    // An identity reads lesson:step:ready:failed. Note records it at Begin and after each frame
    // and drops repeats, so five entries mean that no step was skipped or visited twice, and that
    // ready came as a change within step 3, not as a step of its own.
    const std::vector<std::string> expected = {"0:0:False:False", "0:1:False:False", "0:2:False:False", "0:3:False:False",
                                               "0:3:True:False"};
    EXPECT_EQ(identities, expected);
}

TEST_F(FirstLessons, ConquestHighlightsTheHomeThenTheTarget) {
    Begin(0);
    // Begin runs no frame, so the highlight must already be right from the lesson's start state
    // alone.
    EXPECT_EQ(training.TrainingHighlight(), &Home());
    Select(Home());
    Frame();
    EXPECT_EQ(training.TrainingHighlight(), &Target());
}

TEST_F(FirstLessons, TheCameraStepNeedsAMoveOnDesktopAndAMoveAndAZoomOnTouch) {
    struct Case {
        const char* name;
        bool touch;
        bool moveAdvances;  // a move alone ends step 0
    } cases[] = {{"desktop", false, true}, {"touch", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Beginning again inside the loop gives each scheme a fresh match and step 0. The
        // thresholds below are therefore measured from the camera as this start left it, not from
        // the previous case.
        Begin(1, c.touch);
        EXPECT_EQ(training.TrainingInstruction(),
                  c.touch ? "Przesuń mapę jednym palcem. Potem rozsuń dwa palce na ekranie, aby przybliżyć widok."
                          : "Przeciągnij mapę myszą. Kółkiem myszy możesz przybliżać i oddalać widok.");
        host.camera.x += 0.69f;
        Run(0.2f);
        EXPECT_EQ(S().trainingStep, 0) << "0.69 is not more than 0.7";
        // The offset is now 0.69 + 0.1 = 0.79, over the limit of 0.7. A move of 0.1 would not pass
        // by itself, so the distance is not judged from one frame to the next.
        host.camera.x += 0.1f;
        Frame();
        EXPECT_TRUE(S().trainingMoved);
        EXPECT_EQ(S().trainingStep, c.moveAdvances ? 1 : 0);
        if (!c.moveAdvances) {
            // The zoom is measured against the lesson's starting size of 9: 9.25 is 0.25 away and
            // falls short, 9.31 is 0.31 away and passes.
            host.cameraSize = 9.25f;
            Frame();
            EXPECT_EQ(S().trainingStep, 0) << "a zoom of 0.25 is not more than 0.3";
            host.cameraSize = 9.31f;
            Frame();
            EXPECT_EQ(S().trainingStep, 1);
        }
        // The fake FocusCamera takes x and z from the point and puts its own fixed height in y,
        // which is why the origin shows up with kCameraHeight.
        EXPECT_EQ(host.camera, (Vec3{0, kCameraHeight, 0})) << "advancing focuses the world origin";
    }
}

TEST_F(FirstLessons, TheScanOpensTheFogAndTheLessonEndsWithTheTargetTaken) {
    Begin(1);
    EXPECT_FALSE(M().VisibleTo(Target(), 1)) << "the target starts in the fog";
    EXPECT_EQ(Skill(kSkillScan, Home(), Target().pos).refusal, Refusal::Lesson) << "no scan before the camera step";
    // One unit is over the 0.7 limit, and on desktop a move is enough without a zoom.
    host.camera.z += 1;
    Frame();
    ASSERT_EQ(S().trainingStep, 1);

    // A scan that misses the target does not count, and the scanner is ready again at once.
    EXPECT_TRUE(Skill(kSkillScan, Home(), {-6, 0, 8}).Used());
    // The match did carry out the scan, as Used() shows; it is the lesson that does not count it.
    // The centre (-6, 8) lies about 16.4 from the target at (7, -2), well outside the scan.
    EXPECT_EQ(S().trainingStep, 1);
    EXPECT_EQ(Home().cooldown, 0);
    // The centre is 3 units beside the target and still counts: the planet only has to lie inside
    // the scanned circle.
    EXPECT_TRUE(Skill(kSkillScan, Home(), Target().pos + Vec3{3, 0, 0}).Used());
    EXPECT_EQ(S().trainingStep, 2);
    EXPECT_EQ(S().trainingSkill, kSkillScan);

    // Waiting out the scan hides the planet again; the scanner is then ready for another look.
    EXPECT_GT(Home().cooldown, 0);
    // The order to attack is deliberately not given here, so that the scan runs out while the
    // lesson is still in step 2.
    ASSERT_TRUE(RunUntil([&] { return !M().VisibleTo(Target(), 1); }, 6));
    Frame();
    EXPECT_EQ(Home().cooldown, 0);
    // The refusal is NotVisible, not Lesson: what stops the order is the fog, so a new scan has to
    // come first.
    EXPECT_EQ(Order(Home(), Target()).refusal, Refusal::NotVisible);
    EXPECT_TRUE(Skill(kSkillScan, Home(), Target().pos).Used());
    EXPECT_TRUE(Order(Home(), Target()).Sent());
    ASSERT_TRUE(RunUntilReady(25));
    EXPECT_EQ(Target().owner, 1);
}

TEST_F(FirstLessons, TheShieldHoldsOffTheAttackItProvokes) {
    Begin(2);
    EXPECT_EQ(&Source(), &Target()) << "the shield planet is both";
    EXPECT_EQ(Skill(kSkillShield, Source(), Source().pos).refusal, Refusal::Lesson) << "not before it is selected";
    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    EXPECT_EQ(Order(Home(), Source()).refusal, Refusal::Lesson) << "reinforcements come after the shield";
    // Nothing of the enemy flies before the shield is used, so the 24 ships counted below can only
    // come from the reaction to it.
    EXPECT_EQ(InFlight(2), 0);

    EXPECT_TRUE(Skill(kSkillShield, Source(), Source().pos).Used());
    EXPECT_EQ(S().trainingStep, 2);
    EXPECT_EQ(InFlight(2), 24) << "the shield provokes the enemy's whole fleet";
    EXPECT_EQ(Enemy().ships, 0);
    Run(0.5f);
    EXPECT_EQ(S().trainingStep, 2) << "waits for the reinforcements";

    EXPECT_TRUE(Order(Home(), Source()).Sent());
    EXPECT_EQ(S().trainingStep, 3);
    // The step's start is kept in match time. Ready may come only after more than 2 seconds in
    // step 3, however early the planet seems to be held.
    const double stepAt = S().trainingStepAt;
    ASSERT_TRUE(RunUntilReady(20));
    EXPECT_GT(M().time - stepAt, 2.0);
    EXPECT_EQ(Source().owner, 1);
    EXPECT_TRUE(Source().attackers.empty());
    EXPECT_TRUE(NoFleetInFlightTo(M(), Source())) << "not done while anything still flies at it";
}

TEST_F(FirstLessons, TheCannonSoftensTheTargetThenDefendsTheHomeFromAFrozenAttack) {
    Begin(3);
    EXPECT_EQ(Skill(kSkillCannon, Source(), {}, &Target()).refusal, Refusal::Lesson);
    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    EXPECT_TRUE(Skill(kSkillCannon, Source(), {}, &Target()).Used());
    EXPECT_EQ(S().trainingStep, 2);
    Run(2);  // the salvo lands: an attacking salvo, not a defensive hit
    // The target starts with 40 ships, so the salvo took half of them. The defensive counter must
    // stay at 0 here, or the last step would begin with hits already scored.
    EXPECT_EQ(Target().ships, 20);
    EXPECT_EQ(S().trainingDefensiveHits, 0);

    EXPECT_TRUE(Order(Source(), Target()).Sent());
    EXPECT_EQ(S().trainingStep, 3);
    EXPECT_EQ(Skill(kSkillCannon, Source(), {}, &Target()).refusal, Refusal::Lesson);
    // Step 4 points trainingTarget at the home, and Target() looks the id up on each call. The id
    // is kept now so that the captured planet can still be checked afterwards.
    const int32_t enemyTarget = S().trainingTarget;
    ASSERT_TRUE(RunUntilStep(4, 20));
    EXPECT_EQ(P(enemyTarget).owner, 1);
    EXPECT_EQ(&Target(), &Home()) << "the home is the lesson's target now";
    EXPECT_EQ(S().trainingSkill, kSkillNone);
    EXPECT_EQ(Source().cooldown, 0);
    EXPECT_EQ(Attackers(Home(), 2), 12) << "the placed attackers are at the home in the step that placed them";

    Frame();
    EXPECT_EQ(Attackers(Home(), 2), 12) << "the placed attackers joined the home's battle at once";
    // Sampled once the attackers have joined the battle. The same number serves twice: for the
    // three frozen seconds, and after the salvo to show that the shells cost the home nothing.
    const int32_t homeShips = Home().ships;
    Run(3);
    EXPECT_EQ(Attackers(Home(), 2), 12) << "the battle at the home is held still";
    EXPECT_EQ(Home().ships, homeShips);
    EXPECT_EQ(S().trainingStep, 4);

    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 5);
    EXPECT_TRUE(Skill(kSkillCannon, Source(), {}, &Home()).Used());
    EXPECT_EQ(S().trainingStep, 6);
    EXPECT_FALSE(S().trainingReady) << "done when the shells have landed, not when they left";
    ASSERT_TRUE(RunUntilReady(3));
    // Six hits take the 12 attackers down to 6, one ship for each hit.
    EXPECT_EQ(S().trainingDefensiveHits, 6);
    EXPECT_EQ(Attackers(Home(), 2), 6) << "half of the attackers shot down";
    EXPECT_EQ(Home().ships, homeShips) << "the player's own ships are safe";
}

TEST_F(FirstLessons, TheEnemyFeedsItsPlanetInWavesUntilAnEmpCatchesOne) {
    Begin(4);
    // No frame has run yet, so the opening wave is already on its way when Begin returns.
    EXPECT_EQ(InFlight(2), 50) << "the opening order: half of the enemy mother's 100";
    ASSERT_TRUE(RunUntil([&] { return InFlight(2) == 0; }, 10));
    EXPECT_LE(Target().ships, 12) << "the target stays small";

    // A new wave leaves once the clock reaches the wave time and nothing of the enemy flies.
    ASSERT_TRUE(RunUntil([&] { return InFlight(2) > 0; }, 6));
    EXPECT_EQ(InFlight(2), 50);
    Select(Source());
    Frame();
    ASSERT_EQ(S().trainingStep, 1);

    // A pulse that catches nothing does not count; the emitter is ready again at once.
    ASSERT_TRUE(RunUntil([&] { return InFlight(2) == 0; }, 10));
    // The sky is empty at this point, so the pulse fires but has nothing to catch. The lesson then
    // clears both the recorded skill and the cooldown, otherwise the player might miss the next
    // wave while waiting.
    EXPECT_TRUE(Skill(kSkillEmp, Source(), Target().pos).Used());
    EXPECT_EQ(S().trainingStep, 1);
    EXPECT_EQ(S().trainingSkill, kSkillNone);
    EXPECT_EQ(Source().cooldown, 0);

    // The next wave, caught near the target.
    ASSERT_TRUE(RunUntil([&] {
        // The pulse is centred on the target, so the test waits for an enemy fleet to come within
        // 4 units of it before firing.
        for (const Fleet* f : M().fleets)
            if (f->inFlight && f->owner == 2 && Within(f->pos, Target().pos, 4)) return true;
        return false;
    }, 8));
    EXPECT_TRUE(Skill(kSkillEmp, Source(), Target().pos).Used());
    EXPECT_EQ(S().trainingStep, 2);
    // Once a pulse has counted, the emitter is closed again: step 2 asks for an order, not for
    // another skill.
    EXPECT_EQ(Skill(kSkillEmp, Source(), Target().pos).refusal, Refusal::Lesson);

    EXPECT_TRUE(Order(Source(), Target()).Sent());
    EXPECT_EQ(S().trainingStep, 3);
    ASSERT_TRUE(RunUntilReady(20));
    EXPECT_EQ(Target().owner, 1);
}

TEST_F(FirstLessons, TheRescuePullsTheBesiegedFightersHomeAndTakesTheEnemyMother) {
    // Touch is on because the instruction compared further down is the wording for fingers, not
    // for the mouse.
    Begin(5, true);
    EXPECT_EQ(Attackers(Source(), 1), 90) << "the placed fighters besiege the planet before the first frame";
    EXPECT_EQ(InFlight(1), 0) << "placed, not flying";
    Frame();
    EXPECT_EQ(Attackers(Source(), 1), 90) << "the placed fighters besiege the planet from the first frame";
    // The enemy mother has 12 ships left after this order, so 12 in flight is half of 24.
    EXPECT_EQ(InFlight(2), 12) << "the enemy's opening order at the home";
    Run(3);
    EXPECT_EQ(Attackers(Source(), 1), 90) << "the siege is held still";
    EXPECT_EQ(Source().ships, 100);
    EXPECT_EQ(S().trainingStep, 0);
    EXPECT_EQ(Order(Source(), Home()).refusal, Refusal::Lesson);

    // This note is what ends step 0. The tests below reach step 1 with it alone, without moving
    // the camera.
    training.NoteMotherFocused();
    host.FocusCamera(Home().pos);
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    EXPECT_EQ(training.TrainingInstruction(),
              "Wybierz podświetloną planetę, na której walczą twoje statki. Dotknij matki dwa razy w ciągu dwóch sekund, aby "
              "wycofać do niej całą flotę.");
    EXPECT_EQ(training.TrainingHighlight(), &Source());
    Select(Source());
    // The order draws on the 90 besiegers, not on the planet's own 100 ships: half of 90 is 45,
    // and the full order that follows takes the other 45.
    EXPECT_EQ(Order(Source(), Home()).ships, 45);
    EXPECT_EQ(S().trainingStep, 1) << "half of them are still there";
    EXPECT_EQ(Order(Source(), Home(), false).ships, 45);
    EXPECT_EQ(S().trainingStep, 2);

    // Step 2 covers the flight back and the fight at the home. It ends only when the home is held,
    // no attackers remain there and nothing is still flying to it.
    ASSERT_TRUE(RunUntilStep(3, 20));
    EXPECT_EQ(Home().owner, 1);
    EXPECT_TRUE(Home().attackers.empty());
    EXPECT_TRUE(NoFleetInFlightTo(M(), Home()));
    EXPECT_EQ(Order(Source(), Home()).refusal, Refusal::Lesson);
    EXPECT_TRUE(Order(Home(), Enemy(), false).Sent());
    ASSERT_TRUE(RunUntilReady(30));
    EXPECT_EQ(Enemy().owner, 1);
}

TEST_F(FirstLessons, TheRescueFailsWhenTheBesiegedFightersAreLostBeforeAnyOrder) {
    Begin(5);
    training.NoteMotherFocused();
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    Frame();
    EXPECT_FALSE(S().trainingFailed);
    // The fleets stay in the attackers list with zero ships, so the loss has to be judged by the
    // ships left, not by the number of fleets.
    for (Fleet* f : Source().attackers) f->ships = 0;  // shot down
    Frame();
    EXPECT_TRUE(S().trainingFailed);
    EXPECT_FALSE(M().running);
    EXPECT_EQ(training.TrainingInstruction(), "Nie udało się? To szkolenie. Powtórz tę misję i spróbuj ponownie.");
    EXPECT_EQ(training.TrainingSpeechKey(), "@failed");
    // The step stays at 1 and only the failed flag turns, so a failure gives a new identity
    // without advancing the lesson.
    EXPECT_EQ(training.TrainingStateIdentity(), "5:1:False:True");
    EXPECT_FALSE(host.progress.Completed(5));
    EXPECT_FALSE(training.TrainingAllowsSkill(kSkillScan));
}

TEST_F(FirstLessons, TheRescueDoesNotFailOnceAnOrderHasLeft) {
    Begin(5);
    training.NoteMotherFocused();
    Frame();
    ASSERT_EQ(S().trainingStep, 1);
    // Half of the 90 leave, and the loop below wipes out the 45 that stayed. With ships on their
    // way home this counts as the siege being over, so the lesson goes on to step 2.
    EXPECT_TRUE(Order(Source(), Home()).Sent());
    for (Fleet* f : Source().attackers) f->ships = 0;
    Run(0.5f);
    EXPECT_FALSE(S().trainingFailed);
    EXPECT_EQ(S().trainingStep, 2);
}

TEST_F(FirstLessons, ALessonFailsWhenThePlayerIsEliminated) {
    Begin(0);
    // The elimination is written straight into the match. The lesson has to pick it up on its next
    // frame, whatever step it is in.
    M().alive[1] = false;
    Frame();
    EXPECT_TRUE(S().trainingFailed);
    EXPECT_FALSE(M().running);
}

}  // namespace
}  // namespace vex::test
