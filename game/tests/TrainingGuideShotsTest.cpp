// The training guide as the player sees it: screenshots of the built game, each checked where
// the dump says an element is. The panel at a narrow and a wide HUD, the commander choice,
// lesson 6's economy card, the alarm-red title, the halos on the map and round a skill button.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/LessonScreen.h"
#include "game/testing/ShotColors.h"

namespace vex {
namespace {

using simdjson::dom::element;
using test::Cyanish;
using test::Golden;
using test::LessonScreen;
using test::Lettering;
using test::MeanIn;
using test::Reddish;

// 720 / 450 = 1.6, so a HUD length of 260 units covers 416 pixels of the picture. The height is
// 720 in every window, which is why one factor serves narrow and wide ones alike.
constexpr double kScale = 720.0 / 450;  // HUD pixels per unit in every window here

bool Bright(const Color& c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }

// The numbers of all lessons ahead of `lesson`: 3 gives {0, 1, 2}, and 0 gives an empty list.
std::vector<int> Before(int lesson) {
    std::vector<int> done;
    for (int i = 0; i < lesson; ++i) done.push_back(i);
    return done;
}

class TrainingGuideShots : public ::testing::Test {
protected:
    // Replaced by each Open, so elements and pictures taken from an earlier screen must not be
    // used after it.
    std::unique_ptr<LessonScreen> s;
    // The same picture twice: Lettering and MeanIn take the file's path, MeanColor the loaded
    // image. Shoot sets both together, so it has to run before any colour is checked.
    std::string png;
    Image shot;

    // Lesson `lesson` opened by itself in a window `width` x 720, photographed.
    void Open(int lesson, int width, bool touch = false) {
        s = std::make_unique<LessonScreen>(VEX_GAME_PROGRAM, "vexmora-guide-shot", touch, width, 720);
        // The earlier lessons are stored before Start; the asserts below then confirm that the
        // wanted lesson is the one running.
        s->StoredSettings(Before(lesson));
        s->Start();
        ASSERT_TRUE(s->Active());
        ASSERT_EQ(s->Mission(), lesson);
    }
    void Shoot(const std::string& name, int frames = 1) {
        png = s->run.Path(name + ".png");
        s->LookAndShoot(png, frames);
        std::string error;
        ASSERT_TRUE(LoadImageFile(png, shot, &error)) << error;
    }
    // For elements that must be there: a missing one is recorded as a failure without ending the
    // test. To check that something is absent, call Hud directly, as this would fail. `value`
    // picks one among elements of a kind, as in Element("skill", 0).
    element Element(const std::string& kind, int64_t value = -1) {
        const auto e = s->Hud(kind, value);
        EXPECT_TRUE(e) << "no " << kind;
        return e ? *e : element();
    }
    // Throws if the key is missing or holds no number, so a misspelt key ends the test instead of
    // reading as 0.
    static double D(element e, const char* key) { return double(e[key]); }
    // A point of the ring the halo texture draws (radius 110 of its 128), left of the middle.
    Color HaloRing(element e) {
        // Half the width serves for both axes, so the halo is taken to be square. With a width of
        // 128, m is 64 and the sample lies 55 pixels left of the centre.
        const double m = D(e, "width") / 2, cx = D(e, "x") + m, cy = D(e, "y") + m;
        return test::MeanColor(shot, cx - m * 110 / 128, cy, 1.5);
    }
};

TEST_F(TrainingGuideShots, ThePanelAtANarrowAndAWideHud) {
    struct Case {
        int window;
        double hudWidth, panelWidth, panelHeight;
    };
    // The HUD width is the window's divided by kScale: 1120 / 1.6 = 700 and 1600 / 1.6 = 1000. The
    // panel sizes are in HUD units too, so the narrow panel is expected at 416 x 300.8 pixels.
    for (const Case c : {Case{1120, 700, 260, 188}, Case{1600, 1000, 500, 160}}) {
        SCOPED_TRACE(c.window);
        Open(0, c.window);
        // A failed ASSERT inside Open returns from Open only; without this check the test would go
        // on with a lesson that never started.
        if (HasFatalFailure()) return;
        Shoot("guide-" + std::to_string(int(c.hudWidth)));
        EXPECT_DOUBLE_EQ(double(s->App()["hud"]["width"]), c.hudWidth);
        const element panel = Element("trainingPanel");
        EXPECT_NEAR(D(panel, "width"), c.panelWidth * kScale, 0.01);
        EXPECT_NEAR(D(panel, "height"), c.panelHeight * kScale, 0.01);
        EXPECT_NEAR(D(panel, "x") + D(panel, "width") / 2, c.window / 2.0, 0.01) << "centred";
        int letters = 0;
        const Color title = Lettering(png, Element("trainingTitle"), &letters);
        EXPECT_GT(letters, 50);
        EXPECT_TRUE(Cyanish(title)) << title.r << " " << title.g << " " << title.b;
        const Color words = Lettering(png, Element("trainingInstruction"), &letters);
        EXPECT_GT(letters, 100) << "the instruction is written in the panel";
        EXPECT_TRUE(Bright(words));
        // The narrator's frame: gold while he is silent (the voice is off in these runs).
        const element frame = Element("trainingNarrator");
        // Just inside the left edge, halfway down, so the sample falls on the frame's border and
        // not on what it surrounds.
        const Color edge = test::MeanColor(shot, D(frame, "x") + 1.5, D(frame, "y") + D(frame, "height") / 2, 1);
        EXPECT_TRUE(Golden(edge)) << edge.r << " " << edge.g << " " << edge.b;
        EXPECT_FALSE(Golden(MeanIn(png, Element("trainingMenu")))) << "\"MENU\" is a plain button";
        for (const char* button : {"trainingMenu", "trainingRepeat"}) {
            // Only the count matters here; the colour is dropped.
            Lettering(png, Element(button), &letters);  // the caption (and the button's rim)
            EXPECT_GT(letters, 40) << button;
        }
        EXPECT_FALSE(s->Hud("trainingNext")) << "no way on before the lesson is done";
        // The halo breathes over the step's planet: the mother.
        const element halo = Element("trainingHighlight");
        EXPECT_EQ(int64_t(halo["planet"]), s->Id("home"));
        const Color ring = HaloRing(halo);
        EXPECT_TRUE(Golden(ring)) << ring.r << " " << ring.g << " " << ring.b;
    }
}

TEST_F(TrainingGuideShots, TheCommanderChoiceMarksTheLessonsCommander) {
    Open(7, 1280);
    if (HasFatalFailure()) return;
    Shoot("commanders");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const std::string id = std::to_string(k);
        int letters = 0;
        const Color name = Lettering(png, Element("trainingName" + id), &letters);
        EXPECT_GT(letters, 20);
        // Comparing with k == 0 checks both ways: the first name must be golden, and none of the
        // other three may be.
        EXPECT_EQ(Golden(name), k == 0) << "the Admiral's name in gold, the others muted";
        EXPECT_EQ(Golden(MeanIn(png, Element("trainingPick" + id))), k == 0) << "\"WYBIERZ\" accented for the Admiral only";
        const Color portrait = MeanIn(png, Element("trainingPortrait" + id));
        // The sum of three channels, so an average above 0.1 each is enough to tell a portrait
        // from an almost black box.
        EXPECT_GT(portrait.r + portrait.g + portrait.b, 0.3f) << "a portrait is drawn";
    }
    EXPECT_FALSE(s->Hud("trainingHighlight")) << "no planet to mark during the choice";
}

TEST_F(TrainingGuideShots, TheEconomyCardOfLessonSix) {
    Open(6, 1280);
    if (HasFatalFailure()) return;
    Shoot("economy");
    const element card = Element("trainingEconomy");
    // Only the beginning of the bonus is matched; the number after the plus may change without
    // breaking the test.
    EXPECT_NE(std::string_view(card["text"].get_string()).find("OBRONA EMP: +"), std::string_view::npos);
    int letters = 0;
    const Color words = Lettering(png, card, &letters);
    EXPECT_GT(letters, 100);
    EXPECT_TRUE(Cyanish(words)) << words.r << " " << words.g << " " << words.b;
    // The panel's y is its lower edge and y + height the card's upper one, as y grows upwards
    // here. The two may touch but not overlap.
    EXPECT_GE(D(Element("trainingPanel"), "y"), D(card, "y") + D(card, "height")) << "under the panel";
}

TEST_F(TrainingGuideShots, TheMothersAlarmTurnsTheTitleRed) {
    Open(5, 1280);  // the enemy's opening order heads for the mother
    if (HasFatalFailure()) return;
    Shoot("alarm");
    const element title = Element("trainingTitle");
    EXPECT_EQ(std::string_view(title["text"].get_string()), "ALARM · MATKA ATAKOWANA");
    int letters = 0;
    const Color red = Lettering(png, title, &letters);
    EXPECT_GT(letters, 50);
    EXPECT_TRUE(Reddish(red)) << red.r << " " << red.g << " " << red.b;
    const element accent = Element("trainingAccent");
    const Color line = test::MeanColor(shot, D(accent, "x") + D(accent, "width") / 2, D(accent, "y") + D(accent, "height") / 2, 1);
    EXPECT_TRUE(Reddish(line)) << line.r << " " << line.g << " " << line.b;
    EXPECT_FALSE(s->Hud("alarm")) << "the lesson's title carries the alarm, not the banner";
}

TEST_F(TrainingGuideShots, OnTouchAHaloMarksTheSkillButtonToPress) {
    Open(1, 1280, /*touch=*/true);
    if (HasFatalFailure()) return;
    // The drag and the pinch come before the picture because the halo is expected at step 1; the
    // assert after Shoot stops the test if the lesson is at another step.
    s->screen.Drag(700, 360, 900, 420);
    s->screen.Pinch(640, 360, 120, 320);
    Shoot("skill-halo");
    ASSERT_EQ(s->Step(), 1);
    const element halo = Element("trainingSkillHalo");
    const element scanner = Element("skill", 0);
    // Only the horizontal centres are compared, with 6 HUD units (9.6 pixels) of play.
    EXPECT_NEAR(D(halo, "x") + D(halo, "width") / 2, D(scanner, "x") + D(scanner, "width") / 2, 6 * kScale)
        << "round the scanner's button";
    const Color ring = HaloRing(halo);
    EXPECT_TRUE(Golden(ring)) << ring.r << " " << ring.g << " " << ring.b;
}

}  // namespace
}  // namespace vex
