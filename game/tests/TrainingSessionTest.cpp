// The training inside the running game component: when a lesson opens by itself and when not,
// what a lesson's session is made of, and lesson 5's failure, which no player can bring about
// through the screen (its siege is held still until he has pulled his fighters out), so the test
// brings it about in the records and checks what the screen then offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/VexTrainingVoice.h"
#include "engine/files/tests/TempDir.h"
#include "game/GameTraining.h"
#include "game/VexmoraGame.h"
#include "game/testing/HeadlessGame.h"
#include "play/MatchSession.h"

namespace vex {
namespace {

constexpr int kPastSplash = 160;  // 3 s of splash at 0.02 s, and a little more

class TrainingSession : public ::testing::Test {
protected:
    test::TempDir data{"vex-training-session"};
    test::HeadlessGame headless;

    void SetUp() override {
        ASSERT_TRUE(data.Ok()) << data.Error();
        setenv("VEX_DATA_DIR", data.Path().c_str(), 1);
    }
    // The stored settings the game starts with: the lessons before `lesson` done, no narrator.
    void Completed(int lesson) {
        const char* ids[] = {"conquest-v1", "scan-v1", "shield-v1", "cannon-defense-v1", "emp-v1", "rescue-v1"};
        std::string ints = "\"VexTrainingLedgerMigratedV2\":1,\"VexTrainingVoiceEnabled\":0";
        for (int i = 0; i < lesson && i < 6; ++i) ints += ",\"VexTrainingLesson_" + std::string(ids[i]) + "\":1";
        std::ofstream(data.Path() / "settings.json") << "{\"version\":1,\"ints\":{" << ints << "},\"floats\":{},\"texts\":{}}";
    }
    bool Start(const test::HeadlessGameOptions& options) {
        std::string error;
        const bool ok = headless.Start(options, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    VexmoraGame& Game() { return *headless.game; }
    GameTraining& Training() { return *Game().Training(); }
    const TrainingState& State() { return Training().Lessons().State(); }
    const MatchHud::Element* HudElement(const std::string& kind) {
        if (!Game().Session()) return nullptr;
        for (const auto& e : Game().Session()->Hud().Elements())
            if (e.kind == kind) return &e;
        return nullptr;
    }
};

TEST_F(TrainingSession, TheFirstLessonOpensByItselfOnlyWhereTheRunAllowsIt) {
    struct Case {
        const char* name;
        bool practice, training;
        bool opens;
    };
    const Case cases[] = {{"fresh settings at the home screen", false, true, true},
                          {"--no-training", false, false, false},
                          {"straight into a practice match", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Completed(0);
        test::HeadlessGame run;
        std::string error;
        ASSERT_TRUE(run.Start({.practice = c.practice, .training = c.training}, error)) << error;
        run.Frames(kPastSplash);
        GameTraining& training = *run.game->Training();
        EXPECT_EQ(training.Lessons().State().trainingActive, c.opens);
        if (c.practice) {
            // Back home from the practice match: still no lesson of its own accord in this run.
            run.game->ReturnToMobileMainMenu();
            run.Frames(20);
            EXPECT_FALSE(training.Lessons().State().trainingActive);
            EXPECT_TRUE(run.game->Front().mainMenu);
        }
        EXPECT_EQ(training.PendingLessons(), 12);
    }
}

TEST_F(TrainingSession, ALessonsSessionCarriesTheGuideTheGateAndTheMotherButtonsEar) {
    Completed(5);
    if (!Start({.practice = false, .training = true})) return;
    headless.Frames(kPastSplash);
    ASSERT_TRUE(State().trainingActive);
    ASSERT_EQ(State().trainingMission, 5);
    MatchSession* session = Game().Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->match.training, &Training().Lessons()) << "the lesson is the rules' gate";
    EXPECT_EQ(session->Hud().hooks.training, static_cast<TrainingGuideSource*>(&Training()));
    EXPECT_EQ(session->view.status.Text(), "Szkolenie: Ratuj matkę") << "the start's own events did not overwrite it";
    ASSERT_TRUE(HudElement("trainingPanel"));
    // The HUD's mother button is heard by the lesson.
    session->Controls().FocusMobileMother();
    headless.Frames(2);
    EXPECT_TRUE(State().trainingFocused);
    EXPECT_EQ(State().trainingStep, 1);
    // The narrator was made for the lesson and follows it, silent as stored.
    ASSERT_NE(Training().ExistingVoice(), nullptr);
    EXPECT_FALSE(Training().ExistingVoice()->Enabled());
    EXPECT_EQ(Training().ExistingVoice()->Token(), "5:1:False:False");
    // A practice match afterwards has neither guide nor gate.
    static_cast<FrontEndHost&>(Game()).StartPractice(1);
    headless.Frames(2);
    ASSERT_NE(Game().Session(), nullptr);
    EXPECT_FALSE(State().trainingActive) << "a new match ends the lesson";
    EXPECT_EQ(Game().Session()->match.training, nullptr);
    EXPECT_EQ(Game().Session()->Hud().hooks.training, nullptr);
    EXPECT_FALSE(HudElement("trainingPanel"));
    EXPECT_EQ(Training().ExistingVoice()->Token(), "") << "the narrator fell silent";
}

TEST_F(TrainingSession, TheRescueFailsOnlyWhenTheBesiegedFightersAreLostAndThenOffersTheRepeat) {
    Completed(5);
    if (!Start({.practice = false, .training = true})) return;
    headless.Frames(kPastSplash);
    ASSERT_EQ(State().trainingMission, 5);
    Game().Session()->Controls().FocusMobileMother();
    headless.Frames(2);
    ASSERT_EQ(State().trainingStep, 1);
    Match& match = Game().Session()->match;
    Planet* besieged = match.PlanetById(State().trainingSource);
    ASSERT_NE(besieged, nullptr);
    auto fighters = [&] {
        int n = 0;
        for (const Fleet* f : besieged->attackers) n += f->owner == 1 ? f->ships : 0;
        return n;
    };
    // Ten seconds of siege: held still, so the player's fighters cannot be lost on the screen.
    headless.Frames(500);
    EXPECT_EQ(fighters(), 90);
    EXPECT_FALSE(State().trainingFailed);
    // The records lose them (as the rules' failure test knows them lost): the lesson fails.
    for (Fleet* f : besieged->attackers) f->ships = 0;
    headless.Frames(2);
    ASSERT_TRUE(State().trainingFailed);
    EXPECT_FALSE(match.running);
    const MatchHud::Element* text = HudElement("trainingInstruction");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Nie udało się? To szkolenie. Powtórz tę misję i spróbuj ponownie.");
    EXPECT_NE(HudElement("trainingRepeat"), nullptr);
    EXPECT_EQ(HudElement("trainingNext"), nullptr);
    EXPECT_EQ(HudElement("trainingHighlight"), nullptr);
    EXPECT_NE(Game().DumpJson().find("\"speechKey\":\"@failed\""), std::string::npos);
    EXPECT_FALSE(Training().Progress().Completed(5));
    // "Powtórz" (the button's own call): the lesson again from its first step, on a new map.
    const MatchSession* failed = Game().Session();
    Training().RepeatLesson();
    headless.Frames(2);
    ASSERT_NE(Game().Session(), failed);
    EXPECT_TRUE(State().trainingActive);
    EXPECT_FALSE(State().trainingFailed);
    EXPECT_EQ(State().trainingMission, 5);
    EXPECT_EQ(State().trainingStep, 0);
    EXPECT_TRUE(Game().Session()->match.running);
    // "MENU": home, training over.
    Training().LeaveLessons();
    headless.Frames(2);
    EXPECT_TRUE(Game().Front().mainMenu);
    EXPECT_EQ(Game().Session(), nullptr);
    EXPECT_FALSE(State().trainingActive);
}

}  // namespace
}  // namespace vex
