#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "control/MapControls.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTypes.h"
#include "hud/HudText.h"
#include "hud/TrainingGuide.h"

namespace vex {

class Gui;
class JsonWriter;
class Settings;

// What the HUD asks of the game around it. Every hook may stay empty: the HUD then draws
// without that piece (no portrait, no music button, ...).
struct MatchHudHooks {
    // A front-end screen (main menu, lobby, results) is drawn instead of the match HUD; without
    // the hook none is.
    std::function<bool()> frontEndOpen;
    // The commander portrait of a player row.
    std::function<void(const Rect&, int owner)> drawPortrait;
    // The training overlay claims a screen position.
    std::function<bool(glm::vec2)> trainingUiAt;
    // A lesson's guide over the HUD: what it shows and what its buttons do (null: no guide).
    TrainingGuideSource* training = nullptr;
    // A commander's portrait (the guide's narrator and its commander choice).
    std::function<void(const Rect&, int commander)> drawCommander;
    // Online: the match connection is up (the reconnect notice shows while it is not).
    std::function<bool()> connected;
    // The music level button of the pause menu: its caption, and a click.
    std::function<std::string()> musicCaption;
    std::function<void()> cycleMusic;
    // "OPUŚĆ MECZ": back to the main menu.
    std::function<void()> leaveMatch;
    // The strategy camera flies to a world point (the alarm banner's click).
    std::function<void(glm::vec3)> focusOn;
    // Where the vibration switch is stored ("VexVibrate").
    Settings* settings = nullptr;
};

// The in-match display over the map, laid out on a canvas 450 HUD units high ("HUD space",
// the safe area scaled): route arrows, fleet-count badges with defence pips over the visible
// planets and the attackers' counts beside them, selection halos, capture bars, EMP labels, the
// hint line with cancel and "UŻYJ", the skill bar with cooldown dials, the skill area marker,
// the defence panel, the player list, the navigation buttons, the objective, the mother alarm,
// the reconnect notice, interception badges, the cannon target marker and the pause menu.
// It keeps no match state of its own: each pass is drawn from the local player's view of the
// match and from the controls.
class MatchHud {
public:
    MatchHud(MatchView& view, MapControls& controls) : view_(view), controls_(controls), guide_(*this) {}

    bool touchScheme = false;    // wording for fingers, no key digits, the vibration switch
    std::string playerName = "Gracz";  // the local player's name in the player list (his nick)
    HudText::Objective objective;  // online modes: filled by the mirror
    MatchHudHooks hooks;

    // ---- HUD space ----
    // The safe area in screen pixels (origin bottom-left); the whole screen without insets.
    Rect MobileSafe() const;
    float MobileScale() const;
    float MobileWidth() const;
    // A screen point (origin bottom-left) in HUD units.
    glm::vec2 MobileGuiPoint(glm::vec2 screen) const;
    // A world point's place in HUD units; false when it lies behind the camera.
    bool MobileWorldLabel(const glm::vec3& world, glm::vec2& out) const;
    // A planet's on-screen radius in HUD units (0.55 of its body scale).
    float MobilePlanetRadius(const Planet& p) const;
    // A planet's badge column (0: its own count, then the attackers').
    Rect MobilePlanetBadge(const Planet& p, int column) const;

    // ---- HUD rectangles, in HUD units ----
    Rect MobilePlayersRect() const;
    Rect MobileObjectiveRect() const;
    Rect MobileAlarmRect() const;
    Rect DefensePanelRect() const;
    Rect HintRect() const;
    Rect MobileSkillConfirmRect() const;
    Rect SkillButtonRect(int kind) const;
    bool DefensePanelVisible() const;
    bool AlarmShown() const;
    bool ObjectiveShown() const;

    // ---- Texts ----
    std::string HintText() const;
    std::string MobileSkillHint() const;

    // The GUI pass (from OnGui): the HUD frame, then the pause menu or the interception badges
    // and the cannon target marker. Draw() uses the app's GUI layer.
    void Draw();
    void Draw(Gui& gui);
    // A screen in front of the match (the results) takes the frame: the HUD draws nothing and
    // reports nothing drawn.
    void StepAside() { elements_.clear(); }
    // Without a running app (tests, tools) the HUD lays out for this screen and safe area
    // (an empty safe area is the whole screen).
    void SetScreen(float width, float height, Rect safe = {});

    // One fleet badge (bonus -1: an attacker's count, no defence pips); `planet` labels the dump.
    void DrawFleetCount(Gui& gui, const Rect& cell, int owner, int count, int bonus, int planet = 0);
    // True when the screen point (origin bottom-left) belongs to the HUD rather than the map.
    bool MobileUiAt(glm::vec2 screen) const;
    bool HitTest(glm::vec2 screen) const { return MobileUiAt(screen); }
    // Every element the last pass showed, for scripted checks: kind, rectangle in screen
    // pixels (origin bottom-left, like the script's pointer), values and text.
    void Dump(JsonWriter& w) const;

    struct Element {
        std::string kind;
        int planet = 0;   // the planet it belongs to (local id), 0 for none
        int value = 0;    // count, player, kind, ... (per element kind)
        Rect rect;        // HUD units (routes, interceptions and cannon marks converted)
        Color color;
        float fill = 0;   // progress, bonus or enabled flag (per element kind)
        std::string text;
    };
    const std::vector<Element>& Elements() const { return elements_; }
    const TrainingGuide& Guide() const { return guide_; }

private:
    friend class TrainingGuide;  // draws in HUD space and notes its pieces with the HUD's own
    Color PlayerColor(int owner) const;
    bool FrontEndOpen() const;
    float ScreenHeight() const;
    float ScreenWidth() const;
    double Now() const;
    float ScreenRadius(const Planet& p, float factor) const;

    // Part of the frame, in drawing order.
    void DrawMatchHud(Gui& gui);
    void EnsureCounterStyle(Gui& gui);
    void DrawMapRoutes(Gui& gui);
    void DrawRoute(Gui& gui, const Planet& from, const Planet& to, Color color, float width);
    void DrawUiLine(Gui& gui, glm::vec2 start, glm::vec2 end, Color color, float width);
    void DrawPlanetMarks(Gui& gui);
    void DrawHudCapture(Gui& gui, const Rect& r, const Planet& p);
    void DrawMobileSkillMarker(Gui& gui);
    void DrawConfirmationStroke(Gui& gui, glm::vec2 start, glm::vec2 end, Color color);
    void DrawOrderControls(Gui& gui);
    void DrawMobileSkill(Gui& gui, const Rect& r, int kind);
    void DrawDefensePanel(Gui& gui);
    void DrawMobilePlayers(Gui& gui);
    void DrawHudPlayerRow(Gui& gui, const Rect& r, int owner, int fontSize);
    bool MobileNavigationButton(Gui& gui, const Rect& r, int kind);
    void DrawHudObjective(Gui& gui, const Rect& r);
    bool DrawHudAlarm(Gui& gui, const Rect& r);
    void DrawStatus(Gui& gui);
    void DrawMatchPause(Gui& gui);
    void DrawMobilePause(Gui& gui, float w);
    void DrawInterceptions(Gui& gui);
    void DrawCannonTargets(Gui& gui);
    void DrawSelectionHalo(Gui& gui, const Planet& p, Color color);

    void Note(const char* kind, const Rect& r, int planet = 0, int value = 0, Color color = {}, float fill = 0,
              std::string text = {});
    // Notes a rectangle given in screen GUI pixels (y down) in HUD units.
    void NotePixels(const char* kind, const Rect& pixels, int planet, int value, Color color, float fill = 0,
                    std::string text = {});

    Match& Rules() const { return view_.match; }
    // The status line in the outcome's look: the match has ended and the local player won, or lost.
    bool Won() const;
    bool Lost() const;

    MatchView& view_;
    MapControls& controls_;
    std::vector<Element> elements_;
    float screenWidth_ = 800, screenHeight_ = 450;
    Rect safeOverride_;
    bool hasCounterStyle_ = false;
    GuiStyle fleetCounter_;
    TrainingGuide guide_;
};

}  // namespace vex
