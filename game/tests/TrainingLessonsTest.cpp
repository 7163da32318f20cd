// The twelve training lessons played through the built game's screen only, as a player plays
// them: the lesson opens by itself on the home screen (the lessons before it already completed
// in the stored settings), planets are clicked or tapped where the screen shows them, the HUD's
// and the guide's buttons where the dump says they are, keys and drags as a player makes them.
// After each lesson: the stored progress, "DALEJ" opening the next pending lesson, the narrator
// handed every state the lesson went through, and one order the step does not ask for, refused.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/testing/LessonScreen.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::LessonScreen;

constexpr const char* kRefused = "Wykonaj podświetlone zadanie szkolenia.";
constexpr const char* kLessonIds[12] = {"conquest-v1", "scan-v1",    "shield-v1",   "cannon-defense-v1",
                                        "emp-v1",      "rescue-v1",  "production-links-v1", "admiral-v1",
                                        "guardian-v1", "engineer-v1", "scout-vision-v1",    "interceptions-v1"};

struct LessonCase {
    int lesson;
    bool touch;
};

std::string CaseName(const ::testing::TestParamInfo<LessonCase>& info) {
    return "Lesson" + std::to_string(info.param.lesson) + (info.param.touch ? "Touch" : "Mouse");
}

void PrintTo(const LessonCase& c, std::ostream* os) { *os << "lesson " << c.lesson << (c.touch ? ", touch" : ", mouse"); }

// One lesson of the built game, played through its screen.
class LessonPlay : public ::testing::Test {
protected:
    LessonPlay(int lessonIndex, bool touchScheme)
        : lesson(lessonIndex),
          touch(touchScheme),
          s(VEX_GAME_PROGRAM, "vexmora-lesson" + std::to_string(lessonIndex) + (touchScheme ? "-touch" : ""), touchScheme) {}

    const int lesson;
    const bool touch;
    LessonScreen s;

    // The lesson opens by itself: every lesson before it is done, the narrator is off (his
    // lines run in real time; the lessons must not wait on the machine's speed).
    void Open() {
        std::vector<int> done;
        for (int i = 0; i < lesson; ++i) done.push_back(i);
        s.StoredSettings(done);
        s.Start();
        ASSERT_TRUE(s.Active()) << "the first pending lesson opens by itself";
        ASSERT_EQ(s.Mission(), lesson);
        ASSERT_EQ(s.Step(), 0);
        EXPECT_EQ(s.Status(), "Szkolenie: " + std::string(Name(lesson)));
        const auto title = s.Hud("trainingTitle");
        ASSERT_TRUE(title);
        // Lesson 5 opens with the enemy on its way to the mother: the title is the alarm.
        EXPECT_EQ(std::string_view((*title)["text"].get_string()),
                  lesson == 5 ? std::string("ALARM · MATKA ATAKOWANA") : std::to_string(lesson + 1) + " / 12 · " + Name(lesson));
    }
    static const char* Name(int i) {
        static const char* names[12] = {"Pierwszy podbój",       "Za mgłą",
                                        "Osłona i posiłki",      "Trzy pociski",
                                        "Odetnij wsparcie",      "Ratuj matkę",
                                        "Produkcja i szlaki",    "Admirał — mobilność",
                                        "Strażniczka — obrona",  "Inżynier — umiejętności",
                                        "Zwiadowczyni — widoczność", "Przechwyć flotę"};
        return names[i];
    }
    int64_t Home() const { return s.Id("home"); }
    int64_t Target() const { return s.Id("target"); }
    int64_t Source() const { return s.Id("source"); }
    int64_t Enemy() const { return s.Id("enemy"); }

    // An order from one planet to another, the first half.
    void Order(int64_t from, int64_t to) {
        s.Tap(from);
        s.Tap(to);
    }
    // Both halves: the second tap on the same target within two seconds.
    void OrderAll(int64_t from, int64_t to) {
        Order(from, to);
        s.Tap(to);
    }
    // An order the step does not ask for: refused with the lesson's words, nothing leaves.
    void ExpectRefused(int64_t from, int64_t to) {
        const int64_t sends = int64_t(s.Training()["sends"]);
        Order(from, to);
        s.Look();
        EXPECT_EQ(s.Status(), kRefused) << from << " -> " << to;
        EXPECT_EQ(int64_t(s.Training()["sends"]), sends) << "nothing left";
        ASSERT_TRUE(s.Cancel());  // the selection stays after a refusal: let it go
        s.Look();
    }
    // A skill from its button onto a map point: arm, place the area, confirm inside its circle.
    void UseSkill(int kind, double x, double z) {
        s.Look();
        ASSERT_TRUE(s.Press("skill", kind)) << kind;
        s.Look();
        ASSERT_TRUE(s.PressWorld(x, z));
        s.Look();
        ASSERT_TRUE(s.PressWorld(x, z));
    }
    double X(int64_t id) const { return double(s.Planet(id)["x"]); }
    double Z(int64_t id) const { return double(s.Planet(id)["z"]); }
    bool Owned(int64_t id) const { return s.Owner(id) == 1 && !s.Capturing(id); }

    // The end of every lesson: stored, narrated, and "DALEJ" (or "GRAJ") leads on.
    void Finish(const std::vector<std::string>& went) {
        ASSERT_TRUE(s.Ready()) << s.Identity();
        EXPECT_FALSE(bool(s.App()["match"]["running"].get_bool())) << "the map freezes";
        // Every state the lesson went through was shown and handed to the narrator.
        size_t at = 0;
        for (const std::string& id : s.Identities())
            if (at < went.size() && id == went[at]) ++at;
        EXPECT_EQ(at, went.size()) << "states seen: " << ::testing::PrintToString(s.Identities());
        EXPECT_EQ(s.VoiceToken(), s.Identity()) << "the narrator follows the lesson";
        EXPECT_EQ(s.StoredInt("VexTrainingLesson_" + std::string(kLessonIds[lesson])), 1) << "the progress is saved";
        const bool last = lesson == 11;
        EXPECT_EQ(s.StoredInt("VexTrainingCompletedV1"), last ? 1 : 0);
        EXPECT_EQ(s.StoredInt("VexTrainingMissionV1"), last ? 0 : lesson + 1);
        const auto next = s.Hud("trainingNext");
        ASSERT_TRUE(next) << "the way on shows after completion";
        EXPECT_EQ(std::string_view((*next)["text"].get_string()), last ? "GRAJ" : "DALEJ");
        ASSERT_TRUE(s.Press("trainingNext"));
        s.Look(2);
        if (last) {
            EXPECT_FALSE(s.Active()) << "after the last lesson: the home screen";
            EXPECT_TRUE(bool(s.App()["frontEnd"]["mainMenu"].get_bool()));
            return;
        }
        ASSERT_TRUE(s.Active());
        EXPECT_EQ(s.Mission(), lesson + 1) << "the next pending lesson";
        EXPECT_EQ(s.Step(), 0);
        EXPECT_EQ(s.VoiceToken(), std::to_string(lesson + 1) + ":0:False:False");
    }
    static std::vector<std::string> Steps(int lesson, int last) {
        std::vector<std::string> out;
        for (int i = 0; i <= last; ++i) out.push_back(std::to_string(lesson) + ":" + std::to_string(i) + ":False:False");
        out.push_back(std::to_string(lesson) + ":" + std::to_string(last) + ":True:False");
        return out;
    }

    void PlayConquest();
    void PlayScan();
    void PlayShield();
    void PlayCannon();
    void PlayEmp();
    void PlayRescue();
    void PlayEconomy();
    // Lessons 7 to 10 open with the choice: a wrong pick is refused, the lesson's own goes on.
    // (The card lies over the home: no tap reaches the map before the pick.)
    void PickCommander();
    void PlayAdmiral();
    void PlayGuardian();
    void PlayEngineer();
    void PlayScout();
    void PlayInterception();
};

class TrainingLessons : public LessonPlay, public ::testing::WithParamInterface<LessonCase> {
protected:
    TrainingLessons() : LessonPlay(GetParam().lesson, GetParam().touch) {}
};

void LessonPlay::PlayConquest() {
    s.Tap(Home());
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    ASSERT_EQ(int64_t(s.Training()["highlight"]), Target());
    s.Tap(Target());
    s.Look();
    ASSERT_EQ(s.Step(), 2) << "half of the ships left";
    s.Tap(Target());  // the same planet again within two seconds: the rest
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Target()); }, 500, 25));
    ExpectRefused(Target(), Home());  // the conquered planet sends nothing back in this lesson
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 400));
    Finish(Steps(0, 3));
}

void LessonPlay::PlayScan() {
    // Move the map (and on touch zoom it with two fingers).
    s.screen.Drag(700, 360, 900, 420);
    s.Look();
    if (touch) {
        EXPECT_EQ(s.Step(), 0) << "on touch a move alone is not enough";
        s.screen.Pinch(640, 360, 120, 320);
    }
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    if (touch) {
        // The pinch ended the step; it only zooms, so the camera stays where the step put it.
        EXPECT_NEAR(double(s.App()["camera"]["x"]), 0, 1e-3) << "the camera comes back over the map for the scan";
        const auto halo = s.Hud("trainingSkillHalo");
        ASSERT_TRUE(halo) << "the touch guide marks the scanner";
        EXPECT_EQ(int64_t((*halo)["value"]), 0);
    } else {
        EXPECT_FALSE(s.Hud("trainingSkillHalo")) << "no skill halo on the desktop";
    }
    // The target lies in the fog: its place is where the guide's halo breathes.
    UseSkill(0, X(Target()), Z(Target()));
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    OrderAll(Home(), Target());
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Target()); }, 600, 25));
    ExpectRefused(Target(), Home());
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 400));
    Finish(Steps(1, 2));
}

void LessonPlay::PlayShield() {
    ExpectRefused(Home(), Source());  // reinforcements only once the shield is up
    s.Tap(Source());
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    UseSkill(1, X(Source()), Z(Source()));
    s.Look();
    ASSERT_EQ(s.Step(), 2) << "the shield is on the planet";
    Order(Home(), Source());
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1000));
    Finish(Steps(2, 3));
}

void LessonPlay::PlayCannon() {
    ExpectRefused(Home(), Source());
    s.Tap(Source());
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    const int64_t enemyPlanet = Target();
    UseSkill(3, X(enemyPlanet), Z(enemyPlanet));
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    Order(Source(), enemyPlanet);
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitForStep(4, 1000)) << "the enemy planet is taken";
    EXPECT_EQ(Target(), Home()) << "now the enemy attacks the home";
    s.Tap(Source());
    s.Look();
    ASSERT_EQ(s.Step(), 5);
    UseSkill(3, X(Home()), Z(Home()));
    s.Look();
    ASSERT_EQ(s.Step(), 6);
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 300, 25));
    Finish(Steps(3, 6));
}

void LessonPlay::PlayEmp() {
    ExpectRefused(Home(), Source());
    s.Tap(Source());
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    // Between the enemy mother and its planet, where its reinforcements fly through.
    const double x = (X(Enemy()) + X(Target())) / 2, z = (Z(Enemy()) + Z(Target())) / 2;
    ASSERT_TRUE(s.Press("skill", 2));
    s.Look();
    ASSERT_TRUE(s.PressWorld(x, z));
    // Confirm once an enemy fleet is inside the area.
    auto inside = [&] {
        simdjson::dom::array fleets = s.App()["match"]["fleets"].get_array();
        for (element f : fleets)
            if (int64_t(f["owner"]) == 2 && std::hypot(double(f["x"]) - x, double(f["z"]) - z) < 4) return true;
        return false;
    };
    ASSERT_TRUE(s.WaitFor(inside, 600, 20));
    ASSERT_TRUE(s.PressWorld(x, z));
    s.Look();
    ASSERT_EQ(s.Step(), 2) << "the pulse caught the reinforcements";
    Order(Source(), Target());
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1000));
    Finish(Steps(4, 3));
}

void LessonPlay::PlayRescue() {
    ExpectRefused(Home(), Source());  // not before the player has found his mother
    ASSERT_TRUE(s.Press("motherButton"));
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    EXPECT_NEAR(double(s.App()["camera"]["x"]), X(Home()), 1e-3) << "the camera shows the mother";
    if (touch) {
        EXPECT_FALSE(s.Hud("trainingSkillHalo")) << "no skill in this lesson";
    }
    s.Tap(Source());  // the besieged planet, where the player's fighters are
    s.Tap(Home());
    s.Tap(Home());  // the second tap within two seconds: every last fighter
    s.Look();
    ASSERT_EQ(s.Step(), 2) << "everyone pulled out";
    ASSERT_TRUE(s.WaitForStep(3, 1500));
    // Seen from the mother, the enemy's mother lies under the guide's panel: the player pulls
    // the map down to reach it.
    s.screen.Drag(700, 420, 700, 60);
    s.Look();
    ASSERT_TRUE(s.Tap(Home()));
    ASSERT_TRUE(s.Tap(Enemy()));
    ASSERT_TRUE(s.Tap(Enemy()));
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1500));
    Finish(Steps(5, 3));
}

void LessonPlay::PlayEconomy() {
    const auto card = s.Hud("trainingEconomy");
    ASSERT_TRUE(card) << "lesson 6 shows the economy";
    ExpectRefused(Home(), Target());  // first watch the production
    ASSERT_TRUE(s.WaitForStep(1, 600));
    Order(Home(), Target());
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1200));
    Finish(Steps(6, 2));
}

void LessonPlay::PickCommander() {
    ASSERT_TRUE(bool(s.Training()["commanderChoice"].get_bool()));
    const auto card = s.Hud("trainingCommanders");
    ASSERT_TRUE(card);
    s.Tap(Home());  // under the card: the tap selects nothing
    s.Look();
    EXPECT_EQ(int64_t(s.App()["selection"]["selected"]), 0) << "taps on the commander card never reach the map";
    const int expected = lesson - 7;
    const int wrong = (expected + 1) % 4;
    ASSERT_TRUE(s.Press("trainingPick" + std::to_string(wrong)));
    s.Look();
    EXPECT_EQ(s.Step(), 0);
    const char* names[] = {"ADMIRAŁ", "STRAŻNICZKA", "INŻYNIER", "ZWIADOWCZYNI"};
    EXPECT_EQ(s.Status(), std::string("W tej lekcji wybierz: ") + names[expected]);
    ASSERT_TRUE(s.Press("trainingPick" + std::to_string(expected)));
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    simdjson::dom::array players = s.App()["match"]["players"].get_array();
    for (element p : players) {
        if (int64_t(p["id"]) == 1) {
            EXPECT_EQ(int64_t(p["commander"]), expected) << "the player leads under the pick";
        }
    }
    EXPECT_FALSE(s.Hud("trainingCommanders")) << "the choice is over";
}

void LessonPlay::PlayAdmiral() {
    PickCommander();
    Order(Home(), Target());
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Target()); }, 600, 25));
    ExpectRefused(Target(), Home());
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1000));
    Finish(Steps(7, 2));
}

void LessonPlay::PlayGuardian() {
    PickCommander();
    Order(Home(), Target());
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Target()); }, 600, 25));
    ExpectRefused(Target(), Home());
    ASSERT_TRUE(s.WaitForStep(3, 1000)) << "taken and linked: the enemy attacks";
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 1500));
    Finish(Steps(8, 3));
}

void LessonPlay::PlayEngineer() {
    PickCommander();
    ExpectRefused(Home(), Source());  // this lesson sends no ships at all
    if (touch) {
        const auto halo = s.Hud("trainingSkillHalo");
        ASSERT_TRUE(halo);
        EXPECT_EQ(int64_t((*halo)["value"]), 1) << "the shield";
    }
    UseSkill(1, X(Home()), Z(Home()));
    s.Look();
    ASSERT_EQ(s.Step(), 2) << "the shield over the mother, back in 18 s";
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 400, 25));
    Finish(Steps(9, 2));
}

void LessonPlay::PlayScout() {
    PickCommander();
    UseSkill(0, X(Target()), Z(Target()));
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    // No order leaves while the scan lasts: once the planet is lost in the fog, scan again.
    ASSERT_TRUE(s.WaitForStep(1, 800)) << "back to the scan";
    EXPECT_EQ(double(s.Planet(Home())["cooldown"]), 0) << "the scanner is ready at once";
    UseSkill(0, X(Target()), Z(Target()));
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    OrderAll(Home(), Target());
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Target()); }, 600, 25));
    ExpectRefused(Target(), Home());
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 800));
    const std::vector<std::string> went = {"10:0:False:False", "10:1:False:False", "10:2:False:False", "10:1:False:False",
                                           "10:2:False:False", "10:3:False:False", "10:3:True:False"};
    Finish(went);
}

void LessonPlay::PlayInterception() {
    OrderAll(Home(), Enemy());
    s.Look();
    ASSERT_EQ(s.Step(), 1) << "the enemy answers with its whole fleet";
    ASSERT_TRUE(s.WaitForStep(2, 600)) << "the fleets meet";
    ASSERT_TRUE(s.WaitForStep(3, 600)) << "the counter-attack falls";
    ASSERT_TRUE(s.WaitFor([&] { return s.Capturing(Enemy()); }, 800, 25));
    ExpectRefused(Enemy(), Home());
    ASSERT_TRUE(s.WaitFor([&] { return s.Ready(); }, 400));
    Finish(Steps(11, 3));
}

TEST_P(TrainingLessons, PlayedThroughTheScreen) {
    Open();
    if (HasFatalFailure()) return;
    switch (lesson) {
        case 0: PlayConquest(); break;
        case 1: PlayScan(); break;
        case 2: PlayShield(); break;
        case 3: PlayCannon(); break;
        case 4: PlayEmp(); break;
        case 5: PlayRescue(); break;
        case 6: PlayEconomy(); break;
        case 7: PlayAdmiral(); break;
        case 8: PlayGuardian(); break;
        case 9: PlayEngineer(); break;
        case 10: PlayScout(); break;
        default: PlayInterception(); break;
    }
}

// Lesson 3 fails through the screen: every ship of the mother sent against the enemy planet
// leaves it empty, and the counter-attack lands on an empty mother and holds it. The guide then
// offers only the repeat, which starts the lesson over.
class LessonFailure : public LessonPlay {
protected:
    LessonFailure() : LessonPlay(3, false) {}
};

TEST_F(LessonFailure, AnEmptiedMotherIsLostAndTheLessonFailsUntilRepeated) {
    Open();
    if (HasFatalFailure()) return;
    s.Tap(Source());
    s.Look();
    ASSERT_EQ(s.Step(), 1);
    const int64_t enemyPlanet = Target();
    UseSkill(3, X(enemyPlanet), Z(enemyPlanet));
    s.Look();
    ASSERT_EQ(s.Step(), 2);
    OrderAll(Home(), enemyPlanet);  // the mother's every ship
    s.Look();
    ASSERT_EQ(s.Step(), 3);
    ASSERT_TRUE(s.WaitForStep(4, 1200));
    ASSERT_TRUE(s.WaitFor([&] { return s.Failed(); }, 600)) << "the mother fell to the counter-attack";
    EXPECT_FALSE(bool(s.App()["match"]["running"].get_bool()));
    EXPECT_EQ(std::string_view(s.Training()["instruction"].get_string()),
              "Nie udało się? To szkolenie. Powtórz tę misję i spróbuj ponownie.");
    EXPECT_EQ(std::string_view(s.Training()["speechKey"].get_string()), "@failed");
    EXPECT_EQ(s.Identity(), "3:4:False:True");
    EXPECT_EQ(s.VoiceToken(), "3:4:False:True");
    EXPECT_FALSE(s.Hud("trainingNext")) << "no way on from a failed lesson";
    EXPECT_FALSE(s.Hud("trainingHighlight"));
    EXPECT_EQ(s.StoredInt("VexTrainingLesson_cannon-defense-v1", 0), 0) << "nothing recorded";
    ASSERT_TRUE(s.Press("trainingRepeat"));
    s.Look(2);
    EXPECT_TRUE(s.Active());
    EXPECT_EQ(s.Mission(), 3);
    EXPECT_EQ(s.Identity(), "3:0:False:False");
    EXPECT_TRUE(bool(s.App()["match"]["running"].get_bool()));
    EXPECT_EQ(s.Owner(Home()), 1) << "a fresh map";
}

INSTANTIATE_TEST_SUITE_P(Lessons, TrainingLessons,
                         ::testing::Values(LessonCase{0, false}, LessonCase{1, false}, LessonCase{2, false}, LessonCase{3, false},
                                           LessonCase{4, false}, LessonCase{5, false}, LessonCase{6, false}, LessonCase{7, false},
                                           LessonCase{8, false}, LessonCase{9, false}, LessonCase{10, false},
                                           LessonCase{11, false}, LessonCase{1, true}, LessonCase{5, true},
                                           LessonCase{9, true}),
                         CaseName);

}  // namespace
}  // namespace vex
