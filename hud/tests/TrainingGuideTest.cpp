// The training guide over the HUD, drawn from a lesson the test stands in for: where its panels
// sit at each HUD width, what they say, which buttons they show and what each does, the halos,
// and that the panels keep presses away from the map. Also the narrator's button glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/TrainingGuide.h"
#include "hud/TrainingVoiceIcons.h"
#include "match/TrainingGate.h"
#include "hud/tests/HudFixture.h"
#include "ui/VexMenuUi.h"

namespace vex {
namespace {

using test::HudFixture;
using test::Near;

// A lesson as the guide sees it, writing down every button it was asked to press.
class FakeLesson : public TrainingGuideSource {
public:
    // The defaults describe a lesson in progress: active, neither completed nor failed, with the
    // narration switched on but silent. A test changes the field it is about and draws again.
    bool active = true, ready = false, failed = false, next = true, choice = false, voice = true, speaking = false;
    // Missions count from 0 while the title counts from 1, so 3 is shown as "4 / 12". A hint of -1
    // means that the step asks for no skill.
    int mission = 3, hint = -1;
    std::string instruction = "Wybierz podświetloną planetę z działem.";
    Planet* highlight = nullptr;
    Planet* economy = nullptr;
    std::vector<std::string> calls;

    bool LessonActive() override { return active; }
    int Mission() override { return mission; }
    int LessonCount() override { return 12; }
    std::string LessonName(int m) override { return m == 3 ? "Trzy pociski" : "Lekcja " + std::to_string(m); }
    bool Ready() override { return ready; }
    bool Failed() override { return failed; }
    std::string Instruction() override { return instruction; }
    bool HasNextLesson() override { return next; }
    int SkillHint() override { return hint; }
    bool CommanderChoice() override { return choice; }
    // Ties the expected commander to the mission: 7 expects commander 0, and 9 expects commander
    // 2.
    int ExpectedCommander() override { return mission - 7; }
    Planet* Highlight() override { return highlight; }
    Planet* EconomyPlanet() override { return economy; }
    bool VoiceEnabled() override { return voice; }
    bool Speaking() override { return speaking; }
    // The actions only write their name down and leave the lesson as it is, so the same panel is
    // still there after a press and the list shows both what was called and in which order.
    void RepeatLesson() override { calls.push_back("repeat"); }
    void LeaveLessons() override { calls.push_back("menu"); }
    void NextLesson() override { calls.push_back("next"); }
    void PickCommander(int c) override { calls.push_back("pick " + std::to_string(c)); }
    void ToggleVoice() override { calls.push_back("voice"); }
    void ReplayVoice() override { calls.push_back("replay"); }
};

// Draws the whole HUD with the lesson hooked in, so the guide is tested together with the status
// line, the skill bar and the hit test it has to share the screen with. width and height are kept
// here because the layout, the camera view, the passes and the flipped screen points must all use
// the same size.
class TrainingGuideTest : public HudFixture {
protected:
    FakeLesson lesson;
    float width = 800, height = 450;

    void SetUp() override {
        // The base class has to run first: it provides the hud and the neutral planet used here.
        HudFixture::SetUp();
        hud->hooks.training = &lesson;
        lesson.highlight = neutral;
    }
    // A screen `w` pixels wide and 450 high: HUD space is w units wide.
    void Screen(float w) {
        width = w;
        hud->SetScreen(w, height);
        // The camera's view needs the new size as well. Otherwise planets would be projected for
        // one screen while the panels are laid out for another.
        nav->view->SetPixelSize(int(w), int(height));
    }
    void Pass(const GuiInput& input = NoPointer()) {
        gui.BeginFrame(input, width, height);
        hud->Draw(gui);
        gui.EndFrame();
    }
    // A click at a HUD point (one pixel per unit on these screens).
    void Press(float x, float y) {
        // A click takes two passes, one with the button going down and one with it released at the
        // same point. The elements left afterwards come from the second pass, so a test can read
        // the result straight away.
        GuiInput down;
        down.pointer = {x, y};
        down.pointerDown = down.pointerHeld = true;
        Pass(down);
        GuiInput up;
        up.pointer = {x, y};
        up.pointerUp = true;
        Pass(up);
    }
    bool PressElement(const std::string& kind) {
        // Draws first so that the element's place is current, for instance after a test has
        // changed the lesson.
        Pass();
        const MatchHud::Element* e = Find(kind);
        if (!e) {
            // Records the failure with the missing kind and returns false, so the caller's
            // ASSERT_TRUE can stop the test; ASSERT itself cannot be used in a function that
            // returns a value.
            ADD_FAILURE() << "no " << kind;
            return false;
        }
        Press(e->rect.x + e->rect.width / 2, e->rect.y + e->rect.height / 2);
        return true;
    }
    // A HUD point as the map input receives it (screen pixels, origin bottom-left).
    glm::vec2 ScreenPoint(float x, float y) const { return {x, height - y}; }
    // Lists the recorded elements whose kind starts with "training". An empty list means that the
    // guide drew nothing.
    std::vector<std::string> GuideKinds() const {
        std::vector<std::string> out;
        for (const auto& e : hud->Elements())
            if (e.kind.rfind("training", 0) == 0) out.push_back(e.kind);
        return out;
    }
};

TEST_F(TrainingGuideTest, ThePanelFollowsTheHudWidth) {
    struct Case {
        float W;
        Rect panel;
        int textSize, buttonSize;
    };
    // The width is W - 440, held between 260 and 500: 779 gives 339, and 1000 would give 560 but
    // stops at 500. The panel is centred, so x is 220 until that cap and (1000 - 500) / 2 = 250
    // beyond it. Below W = 780 the panel is 28 units taller to make room for the same text in
    // narrower lines.
    const Case cases[] = {
        {700, {220, 6, 260, 188}, 12, 10},  // narrow: 260 wide, taller, smaller words
        {779, {220, 6, 339, 188}, 12, 10},
        {780, {220, 6, 340, 160}, 13, 12},
        {800, {220, 6, 360, 160}, 13, 12},
        {940, {220, 6, 500, 160}, 13, 12},
        {1000, {250, 6, 500, 160}, 13, 12},  // at 940 and more: 500 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        Screen(c.W);
        EXPECT_FLOAT_EQ(TrainingGuide::TrainingWidth(c.W), c.panel.width);
        Pass();
        const MatchHud::Element* panel = Find("trainingPanel");
        ASSERT_TRUE(panel);
        EXPECT_FLOAT_EQ(panel->rect.x, c.panel.x);
        EXPECT_FLOAT_EQ(panel->rect.y, c.panel.y);
        EXPECT_FLOAT_EQ(panel->rect.width, c.panel.width);
        EXPECT_FLOAT_EQ(panel->rect.height, c.panel.height);
        const MatchHud::Element* text = Find("trainingInstruction");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->value, c.textSize);
        EXPECT_EQ(text->text, lesson.instruction);
        // The first 80 units are kept for the narrator, and 14 more stay free on the right: 80 +
        // 14 = 94.
        EXPECT_FLOAT_EQ(text->rect.x, c.panel.x + 80);
        EXPECT_FLOAT_EQ(text->rect.width, c.panel.width - 94);
        EXPECT_FLOAT_EQ(text->rect.height, c.panel.height - 75);
        // Three buttons share the width left by two margins of 10 and two gaps of 6, 32 in all. At
        // W = 800 that is (360 - 32) / 3, about 109.3 each, in a row at y 6 + 160 - 30 = 136. The
        // menu button follows after margin, first button and gap: 10 + bw + 6.
        const float bw = (c.panel.width - 32) / 3, row = c.panel.y + c.panel.height - 30;
        const MatchHud::Element* repeat = Find("trainingRepeat");
        ASSERT_TRUE(repeat);
        EXPECT_EQ(repeat->value, c.buttonSize);
        EXPECT_FLOAT_EQ(repeat->rect.x, c.panel.x + 10);
        EXPECT_FLOAT_EQ(repeat->rect.y, row);
        EXPECT_FLOAT_EQ(repeat->rect.width, bw);
        EXPECT_FLOAT_EQ(Find("trainingMenu")->rect.x, c.panel.x + 16 + bw);
        // The cards under the panel.
        const Rect economy = TrainingGuide::TrainingEconomyRect(c.W);
        // At W = 800 the panel ends at 166, so the economy card runs from 170 to 214.
        EXPECT_FLOAT_EQ(economy.y, c.panel.y + c.panel.height + 4);
        EXPECT_FLOAT_EQ(economy.height, 44);
        const Rect commanders = TrainingGuide::TrainingCommanderRect(c.W);
        EXPECT_FLOAT_EQ(commanders.width, std::min(c.W - 32, 680.0f));
        EXPECT_FLOAT_EQ(commanders.y, c.panel.y + c.panel.height + 8);
        // The card may not reach below 372, which keeps it clear of the skill buttons at 382.
        // Under the tall panel exactly 372 - 194 - 8 = 170 remain; under the low one 198 would
        // fit, but the height is capped at 170.
        EXPECT_FLOAT_EQ(commanders.height, std::min(372 - (c.panel.y + c.panel.height) - 8, 170.0f));
    }
}

TEST_F(TrainingGuideTest, TheTitleNamesTheLessonAndTurnsRedUnderTheAlarm) {
    struct LessonGate : TrainingGate {
        bool Active() const override { return true; }
    } gate;
    // With an active gate the match counts as a lesson, which the alarm part of this test depends
    // on.
    match.training = &gate;  // the lesson's hold on the rules: no alarm banner
    Pass();
    const MatchHud::Element* title = Find("trainingTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "4 / 12 · Trzy pociski");
    EXPECT_TRUE(Near(title->color, VexMenuUi::Cyan));
    // Copied by value, so the same strip can be looked up again after the next pass has recorded
    // new elements.
    const Rect accent = Find("trainingAccent")->rect;
    EXPECT_TRUE(Near(QuadColor(accent), VexMenuUi::Cyan));
    view.alarm.ships = 12;  // the mother is threatened
    Pass();
    title = Find("trainingTitle");
    EXPECT_EQ(title->text, "ALARM · MATKA ATAKOWANA");
    EXPECT_TRUE(Near(title->color, VexMenuUi::Red));
    EXPECT_TRUE(Near(QuadColor(accent), VexMenuUi::Red));
    EXPECT_FALSE(Find("alarm")) << "in a lesson the panel's title is the alarm, not the banner";
    // The gate is a local of this test while the match belongs to the fixture, so the pointer must
    // not stay behind when the gate goes.
    match.training = nullptr;
}

TEST_F(TrainingGuideTest, ButtonsRepeatLeaveAndAfterCompletionGoOn) {
    struct Case {
        const char* name;
        bool ready, failed, next;
        const char* caption;  // of the third button; null: none
    };
    const Case cases[] = {{"during the lesson", false, false, true, nullptr},
                          {"failed", false, true, true, nullptr},
                          {"completed, a lesson follows", true, false, true, "DALEJ"},
                          {"completed, the course is done", true, false, false, "GRAJ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lesson.ready = c.ready;
        lesson.failed = c.failed;
        lesson.next = c.next;
        Pass();
        const MatchHud::Element* next = Find("trainingNext");
        // One check for both directions: the button must exist when the row has a caption and must
        // be absent when it has none, as in the failed lesson.
        ASSERT_EQ(next != nullptr, c.caption != nullptr);
        if (next) {
            EXPECT_EQ(next->text, c.caption);
            EXPECT_TRUE(Near(next->color, VexMenuUi::Gold)) << "the accent button";
            lesson.calls.clear();
            ASSERT_TRUE(PressElement("trainingNext"));
            EXPECT_EQ(lesson.calls, std::vector<std::string>{"next"});
        }
        EXPECT_EQ(Find("trainingRepeat")->text, "Powtórz");
        EXPECT_EQ(Find("trainingMenu")->text, "MENU");
        // After completion or failure the map halo and the cards are gone.
        EXPECT_EQ(Find("trainingHighlight") != nullptr, !c.ready && !c.failed);
    }
    const struct {
        const char* kind;
        const char* call;
    } presses[] = {{"trainingRepeat", "repeat"}, {"trainingMenu", "menu"}};
    for (const auto& p : presses) {
        lesson.calls.clear();
        ASSERT_TRUE(PressElement(p.kind));
        EXPECT_EQ(lesson.calls, std::vector<std::string>{p.call}) << p.kind;
        // The button may have ended the match under the guide: that pass drew nothing after it.
        EXPECT_FALSE(Find("trainingHighlight")) << p.kind;
    }
}

TEST_F(TrainingGuideTest, TheNarratorShowsWhetherHeSpeaksAndItsButtonsSwitchAndReplay) {
    Pass();
    const MatchHud::Element* frame = Find("trainingNarrator");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(QuadColor(frame->rect), VexMenuUi::Gold));
    // The level bars stand for the voice and appear only while the narrator speaks; the gold frame
    // alone means silence.
    EXPECT_FALSE(Find("trainingLevels"));
    EXPECT_EQ(Find("trainingNarratorName")->text, "ADMIRAŁ");
    lesson.speaking = true;
    Pass();
    EXPECT_TRUE(Near(QuadColor(frame->rect), VexMenuUi::Cyan));
    EXPECT_TRUE(Find("trainingLevels"));

    ASSERT_TRUE(PressElement("trainingVoice"));
    ASSERT_TRUE(PressElement("trainingReplay"));
    EXPECT_EQ(lesson.calls, (std::vector<std::string>{"voice", "replay"}));
    lesson.calls.clear();
    lesson.voice = false;
    Pass();
    EXPECT_EQ(Find("trainingVoice")->text, "off");
    // A fill of 0 marks the button as switched off. It is still drawn, so the press below does
    // find it, and the empty call list then shows that the click was ignored.
    EXPECT_EQ(Find("trainingReplay")->fill, 0);
    ASSERT_TRUE(PressElement("trainingReplay"));
    EXPECT_TRUE(lesson.calls.empty()) << "no replay while the narration is off";
    ASSERT_TRUE(PressElement("trainingVoice"));
    EXPECT_EQ(lesson.calls, std::vector<std::string>{"voice"}) << "the switch always works";
}

TEST_F(TrainingGuideTest, TheSkillHaloMarksTheButtonToPressOnlyOnTouch) {
    lesson.hint = kSkillCannon;
    Pass();
    EXPECT_FALSE(Find("trainingSkillHalo")) << "no halo on the desktop";
    hud->touchScheme = true;
    for (int kind = 0; kind < 4; ++kind) {
        lesson.hint = kind;
        Pass();
        const MatchHud::Element* halo = Find("trainingSkillHalo");
        ASSERT_TRUE(halo) << kind;
        // The halo starts at 400 - 142 = 258 for the first skill, 6 units left of the button at
        // 264, and moves on by the same 72 units as the buttons do.
        EXPECT_FLOAT_EQ(halo->rect.x, 800.0f / 2 - 142 + 72 * float(kind));
        EXPECT_FLOAT_EQ(halo->rect.y, 382);
        EXPECT_FLOAT_EQ(halo->rect.width, 68);
        // Round the skill bar's own button of that kind.
        const Rect button = hud->SkillButtonRect(kind);
        EXPECT_LT(halo->rect.x, button.x);
        EXPECT_GT(halo->rect.Right(), button.Right());
    }
    // Completion hides the halo although the hint and the touch scheme are still set.
    lesson.ready = true;
    Pass();
    EXPECT_FALSE(Find("trainingSkillHalo")) << "the lesson is over";
    lesson.ready = false;
    lesson.hint = -1;
    Pass();
    EXPECT_FALSE(Find("trainingSkillHalo"));
}

TEST_F(TrainingGuideTest, TheMapHaloBreathesOverTheStepsPlanet) {
    Pass();
    const MatchHud::Element* halo = Find("trainingHighlight");
    ASSERT_TRUE(halo);
    EXPECT_EQ(halo->planet, neutral->localId);
    glm::vec2 at;
    // ScreenOf counts y from the bottom while the HUD counts from the top, hence height - at.y in
    // the comparison.
    ASSERT_TRUE(controls->ScreenOf({neutral->pos.x, 0, neutral->pos.z}, at));
    EXPECT_NEAR(halo->rect.x + halo->rect.width / 2, at.x, 0.01f);
    EXPECT_NEAR(halo->rect.y + halo->rect.height / 2, height - at.y, 0.01f);
    // The size changes with time, so only its range can be checked: 84 give or take 8.
    EXPECT_GE(halo->rect.width, 76);
    EXPECT_LE(halo->rect.width, 92);
    lesson.highlight = nullptr;
    Pass();
    EXPECT_FALSE(Find("trainingHighlight"));
}

TEST_F(TrainingGuideTest, TheEconomyCardOfLessonSixShowsTheEmpPlanetsDefence) {
    // This is the number Mission() returns; the title would show it as lesson 7, as it adds 1.
    lesson.mission = 6;
    lesson.economy = cannon;  // linked to the mother: a defence bonus
    Pass();
    const MatchHud::Element* card = Find("trainingEconomy");
    ASSERT_TRUE(card);
    // The expected bonus is read from the same view the card uses, so the text check does not
    // depend on how much one link is worth.
    const int bonus = view.DefenseBonus(*cannon);
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(card->text, "MATKA +2,8/s · DUŻA +2/s · EMP +0/s\nOBRONA EMP: +" + std::to_string(bonus) + "%");
    const Rect r = TrainingGuide::TrainingEconomyRect(800);
    EXPECT_FLOAT_EQ(card->rect.y, r.y);
    EXPECT_FLOAT_EQ(card->rect.height, 44);
    EXPECT_TRUE(Near(card->color, VexMenuUi::Cyan));
    // The status line keeps clear of the card, above the hint line.
    EXPECT_GE(Find("status")->rect.y, r.Bottom());
    EXPECT_FLOAT_EQ(Find("status")->rect.Bottom(), hud->HintRect().y - 6);
    // lesson.economy is still set here: the mission number, not the planet, decides whether the
    // card shows.
    lesson.mission = 5;
    Pass();
    EXPECT_FALSE(Find("trainingEconomy"));
    lesson.active = false;
    Pass();
    EXPECT_FLOAT_EQ(Find("status")->rect.y, 8) << "outside a lesson it is back at the top";
}

TEST_F(TrainingGuideTest, TheCommanderChoiceOffersFourAndMarksTheLessonsOwn) {
    lesson.mission = 9;  // the Engineer
    lesson.choice = true;
    std::vector<std::pair<Rect, int>> portraits;
    // Stands in for the portrait drawing and notes which commander was asked for, and in which
    // order.
    hud->hooks.drawCommander = [&](const Rect& r, int c) { portraits.push_back({r, c}); };
    Pass();
    const Rect card = TrainingGuide::TrainingCommanderRect(800);
    ASSERT_TRUE(Find("trainingCommanders"));
    EXPECT_FLOAT_EQ(Find("trainingCommanders")->rect.y, card.y);
    // At W = 800 the card is 680 by 170. The portrait height is min(170 - 93, 72) = 72, and a
    // column is (680 - 20) / 4 = 165 wide, which leaves 165 - 14 = 151 for its button.
    const float a = std::min(card.height - 93, 72.0f), b = (card.width - 20) / 4;
    const char* names[] = {"ADMIRAŁ", "STRAŻNICZKA", "INŻYNIER", "ZWIADOWCZYNI"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const float ck = card.x + 10 + b * float(k);
        const MatchHud::Element* name = Find("trainingName" + std::to_string(k));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text, names[k]);
        // Mission 9 expects commander 9 - 7 = 2, so the third column is the highlighted one.
        EXPECT_TRUE(Near(name->color, k == 2 ? VexMenuUi::Gold : VexMenuUi::Muted));
        const MatchHud::Element* pick = Find("trainingPick" + std::to_string(k));
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->text, "WYBIERZ");
        EXPECT_EQ(pick->fill, k == 2 ? 1 : 0) << "only the lesson's commander is the accent";
        EXPECT_FLOAT_EQ(pick->rect.x, ck + 7);
        EXPECT_FLOAT_EQ(pick->rect.y, card.y + card.height - 42);
        EXPECT_FLOAT_EQ(pick->rect.width, b - 14);
        const MatchHud::Element* portrait = Find("trainingPortrait" + std::to_string(k));
        ASSERT_TRUE(portrait);
        // A portrait is centred in its column: it starts 0.375 * 72 = 27 left of the middle, half
        // of a width that is three quarters of its height.
        EXPECT_FLOAT_EQ(portrait->rect.x, ck + b / 2 - 0.375f * a);
        EXPECT_FLOAT_EQ(portrait->rect.height, a);
    }
    // The narrator's portrait first, then the four of the choice.
    ASSERT_EQ(portraits.size(), 5u);
    EXPECT_EQ(portraits[0].second, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(portraits[size_t(k) + 1].second, k);
    EXPECT_GE(Find("status")->rect.y, card.Bottom()) << "the refusal of a wrong pick is read below the card";

    // A wrong pick (0) and the expected one (2) are both handed on: the guide does not judge the
    // choice, it leaves that to the lesson.
    for (int k : {0, 2}) {
        lesson.calls.clear();
        ASSERT_TRUE(PressElement("trainingPick" + std::to_string(k)));
        EXPECT_EQ(lesson.calls, std::vector<std::string>{"pick " + std::to_string(k)});
    }
    lesson.choice = false;
    Pass();
    EXPECT_FALSE(Find("trainingCommanders"));
}

TEST_F(TrainingGuideTest, ThePanelsClaimThePointerSoTapsNeverReachTheMap) {
    const Rect panel = TrainingGuide::TrainingPanel(800);
    const Rect commanders = TrainingGuide::TrainingCommanderRect(800);
    const Rect economy = TrainingGuide::TrainingEconomyRect(800);
    struct Case {
        const char* name;
        int mission;
        bool choice;
        glm::vec2 at;  // HUD point
        bool claimed;
    };
    // Left and top edges belong to a panel, right and bottom edges do not. The cards claim their
    // place only while they show, so the same point flips with the mission number or the choice.
    const Case cases[] = {
        {"panel's top-left corner", 3, false, {panel.x, panel.y}, true},
        {"just left of the panel", 3, false, {panel.x - 0.5f, panel.y + 50}, false},
        {"panel's right edge is outside", 3, false, {panel.Right(), panel.y + 50}, false},
        {"panel's bottom edge is outside", 3, false, {panel.x + 50, panel.Bottom()}, false},
        {"commander card during the choice", 7, true, {commanders.x + 5, commanders.y + 5}, true},
        {"commander card after the choice", 7, false, {commanders.x + 5, commanders.y + 5}, false},
        {"economy card in lesson 6", 6, false, {economy.x + 5, economy.y + 5}, true},
        {"economy card's place in lesson 5", 5, false, {economy.x + 5, economy.y + 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lesson.mission = c.mission;
        lesson.choice = c.choice;
        EXPECT_EQ(hud->Guide().TrainingUiAt(ScreenPoint(c.at.x, c.at.y)), c.claimed);
        if (c.claimed) {
            // What the guide claims the whole HUD must claim too. The reverse is not checked,
            // since another HUD element may lie at a point that the guide leaves free.
            EXPECT_TRUE(hud->MobileUiAt(ScreenPoint(c.at.x, c.at.y)));
        }
    }
    lesson.active = false;
    EXPECT_FALSE(hud->Guide().TrainingUiAt(ScreenPoint(panel.x + 5, panel.y + 5))) << "no lesson, no panel";

    // A planet lying under the panel: a tap on it there neither selects nor orders anything.
    lesson.active = true;
    lesson.mission = 3;
    // Lets the map controls ask the HUD before they act on a tap, which is the path this part
    // tests.
    controls->uiAt = [this](glm::vec2 p) { return hud->HitTest(p); };
    const glm::vec2 under = ScreenPoint(panel.x + panel.width / 2, panel.y + 60);
    glm::vec3 world;
    // Works backwards from the screen: finds the map point under the panel, then moves the neutral
    // planet there.
    ASSERT_TRUE(MapPointAt(*nav->view, under, world));
    neutral->pos = {world.x, 0, world.z};
    // The planet has to be known to player 1 and the view brought up to date after the move, so
    // that it can be hit at its new place.
    neutral->discovered[1] = true;
    view.Upkeep();
    // Without this check a tap that simply missed the planet would also leave the order list
    // empty, and the test would pass for the wrong reason.
    ASSERT_EQ(controls->PlanetAtScreen(under), neutral) << "the planet is there on the map";
    view.selected = mother;
    controls->MobileTap(under, 1);
    EXPECT_EQ(view.selected, mother);
    EXPECT_TRUE(match.fleets.empty()) << "no order went out through the panel";
    // The counter-test: the planet, the selection and the tap stay the same, only the lesson ends.
    // The order that now goes out shows that it was the panel that held the first tap back.
    lesson.active = false;
    controls->MobileTap(under, 1);
    EXPECT_FALSE(match.fleets.empty()) << "without the guide the same tap orders";
}

TEST_F(TrainingGuideTest, NothingOfTheGuideUnderThePauseMenuOrWithoutALesson) {
    controls->mobileMenu = true;
    Pass();
    // The lesson is still active here, so it is the pause menu alone that hides the guide.
    EXPECT_TRUE(GuideKinds().empty());
    EXPECT_TRUE(Find("pauseMenu"));
    controls->mobileMenu = false;
    lesson.active = false;
    Pass();
    EXPECT_TRUE(GuideKinds().empty());
    // A missing source is a valid state: the HUD must draw without a lesson to ask.
    hud->hooks.training = nullptr;
    Pass();
    EXPECT_TRUE(GuideKinds().empty());
}

TEST(TrainingVoiceIcons, PixelRulesOfTheThreeGlyphs) {
    // kind 0 is the speaker with sound arcs, 1 the replay ring, 2 the speaker with a cross. x and
    // y are pixels of a 64 by 64 picture with y counted from the bottom.
    struct Case {
        int kind, x, y;
        float alpha;  // expected, within 0.01
        const char* what;
    };
    // The points sit on either side of an edge, so a shift of one pixel fails. The arcs are
    // centred on (29, 32): x 45 is 16 away and x 53 is 24 away. (39, 44) is about 15.6 from that
    // centre, close enough for the inner arc, and stays empty because of the cut at x 39 alone.
    const Case cases[] = {
        {0, 12, 25, 1, "speaker box, lower-left corner"},
        {0, 11, 25, 0, "left of the box"},
        {0, 23, 39, 1, "box's upper-right corner"},
        {0, 23, 40, 0, "above the box, at the cone's narrow end"},
        {0, 35, 46, 1, "the cone's widest row"},
        {0, 35, 47, 0, "just outside the cone"},
        {0, 45, 32, 1, "inner sound arc (radius 16)"},
        {0, 53, 32, 1, "outer sound arc (radius 24)"},
        {0, 49, 32, 0, "between the arcs"},
        {0, 39, 44, 0, "on the inner arc but not right of x 39"},
        {0, 40, 53, 0, "on the outer arc but higher than 17 above the middle"},
        {2, 12, 25, 1, "voice off: the same speaker"},
        {2, 53, 32, 0, "voice off: no arcs"},
        {2, 41, 24, 1, "voice off: the cross's corner"},
        {2, 54, 40, 1, "voice off: the cross's other corner"},
        {1, 32, 13, 1, "replay ring, bottom"},
        {1, 13, 32, 1, "replay ring, left"},
        {1, 32, 32, 0, "replay ring's middle"},
        {1, 48, 40, 1, "the ring where it still runs"},
        {1, 48, 41, 0, "the ring's opening"},
        {1, 48, 50, 1, "the arrow head's stem"},
        {1, 40, 45, 1, "the arrow head's barb"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VexTrainingVoiceIcons::Alpha(c.kind, c.x, c.y), c.alpha, 0.01f) << c.what;
    // Soft edges: the arc fades over two pixels either side of its radius.
    EXPECT_NEAR(VexTrainingVoiceIcons::Alpha(0, 46, 32), 1.0f, 0.01f);
    // x 46 is 17 from the arcs' centre, one pixel off the radius of 16, and still full; x 47 is
    // two pixels off and already empty.
    EXPECT_NEAR(VexTrainingVoiceIcons::Alpha(0, 47, 32), 0.0f, 0.01f);
    const UiImage icon = VexTrainingVoiceIcons::Picture(1);
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    EXPECT_NEAR(icon.Alpha(48, 50), 1.0f, 0.01f) << "row 0 is the bottom row: the arrow head is up";
    // The same column mirrored to row 13 is empty, so a picture stored upside down would fail
    // here.
    EXPECT_NEAR(icon.Alpha(48, 64 - 1 - 50), 0.0f, 0.01f);
    EXPECT_TRUE(Near(icon.At(48, 50), {1, 1, 1, 1})) << "white: the tint gives the colour";
}

TEST(TrainingVoiceIcons, MadeOncePerGui) {
    Gui gui;
    const GuiTexture a = VexTrainingVoiceIcons::Get(gui, 1);
    // The second request must return the same place in the atlas instead of adding the picture
    // again.
    const GuiTexture b = VexTrainingVoiceIcons::Get(gui, 1);
    EXPECT_TRUE(a.Valid());
    EXPECT_TRUE(a.InAtlas()) << "it batches with the text";
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.atlasX, b.atlasX);
    EXPECT_EQ(a.atlasY, b.atlasY);
    const GuiTexture on = VexTrainingVoiceIcons::Get(gui, 0);
    EXPECT_TRUE(on.atlasX != a.atlasX || on.atlasY != a.atlasY) << "each glyph its own picture";
    // Drops the pictures kept for this Gui before it goes out of scope at the end of the test.
    VexTrainingVoiceIcons::Forget(gui);
}

}  // namespace
}  // namespace vex
