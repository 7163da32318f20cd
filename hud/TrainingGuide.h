#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/gui/GuiTypes.h"
#include "match/Records.h"

namespace vex {

class Gui;
class MatchHud;

// What the training guide shows and what its buttons do. The game fills it in from the lesson
// machinery and the narrator; the HUD knows nothing of either.
class TrainingGuideSource {
public:
    virtual ~TrainingGuideSource() = default;

    virtual bool LessonActive() = 0;
    virtual int Mission() = 0;  // 0 .. LessonCount() - 1
    virtual int LessonCount() = 0;
    virtual std::string LessonName(int mission) = 0;
    virtual bool Ready() = 0;   // completed
    virtual bool Failed() = 0;
    // The step's instruction, or the completion or failure line.
    virtual std::string Instruction() = 0;
    // After completion: a lesson follows ("DALEJ"), else the course is done ("GRAJ").
    virtual bool HasNextLesson() = 0;
    // The skill button the touch guide marks (skill kind), -1 none.
    virtual int SkillHint() = 0;
    // Lessons 7 to 10 open with a choice of commander; the one the lesson expects.
    virtual bool CommanderChoice() = 0;
    virtual int ExpectedCommander() = 0;
    // The planet the step is about; null when none.
    virtual Planet* Highlight() = 0;
    // Lesson 6: the EMP planet whose defence the economy card shows; null in other lessons.
    virtual Planet* EconomyPlanet() = 0;
    // The narrator: on, and speaking now.
    virtual bool VoiceEnabled() = 0;
    virtual bool Speaking() = 0;

    // The buttons. Repeat, leave and next may end the match the guide is drawn over.
    virtual void RepeatLesson() = 0;
    virtual void LeaveLessons() = 0;
    virtual void NextLesson() = 0;
    virtual void PickCommander(int commander) = 0;
    virtual void ToggleVoice() = 0;
    virtual void ReplayVoice() = 0;
};

// The training guide over the match HUD: the panel at the top centre (lesson number and name,
// the narrator's portrait and voice buttons, the instruction, "Powtórz", "MENU" and, after
// completion, "DALEJ" or "GRAJ"), the economy card of lesson 6, the commander choice of lessons
// 7 to 10, the halo round the skill button to press (touch scheme) and the breathing halo on the
// planet the step is about. It keeps no state: each pass is drawn from the source. Every drawn
// piece is noted in the HUD's elements ("training..." kinds) for scripted checks.
class TrainingGuide {
public:
    explicit TrainingGuide(MatchHud& hud) : hud_(hud) {}

    // ---- rectangles in HUD units, for a HUD space W units wide ----
    static float TrainingWidth(float W);
    static Rect TrainingPanel(float W);
    static Rect TrainingEconomyRect(float W);
    static Rect TrainingCommanderRect(float W);
    // The skill bar's halo round the button of a skill kind.
    static Rect SkillHintRect(float W, int kind);

    // The whole guide (after the HUD, unless the pause menu is open).
    void DrawTrainingHUD(Gui& gui);
    // True when the screen point (origin bottom-left) lies on one of the guide's panels.
    bool TrainingUiAt(glm::vec2 screen) const;
    // The panels drawn in this pass, in HUD units (empty rectangles when not drawn), for the
    // HUD's status line to keep clear of.
    Rect PanelShown() const { return panelShown_; }
    Rect CardShown() const { return cardShown_; }

private:
    TrainingGuideSource* Source() const;
    // The panel; false when one of its buttons acted (the pass stops).
    bool DrawPanel(Gui& gui, const Rect& panel);
    void DrawTrainingGuide(Gui& gui, const Rect& panel);
    bool TrainingVoiceButton(Gui& gui, const Rect& r, int icon, const Color& tint, bool enabled);
    // False when a commander was picked.
    bool DrawExtendedTrainingUI(Gui& gui);
    void DrawSkillHint(Gui& gui);
    void DrawMapHighlight(Gui& gui);

    MatchHud& hud_;
    Rect panelShown_, cardShown_;
};

}  // namespace vex
