#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "control/MapControls.h"
#include "engine/gui/GuiTypes.h"

namespace vex {

class Gui;
class JsonWriter;

// The in-match display over the map, laid out on a canvas 450 HUD units high: fleet-count
// badges over the visible planets (attackers' counts beside them), capture bars, the status
// line and the skill bar. It remembers what it drew so a press over it never reaches the map.
class MatchHud {
public:
    MatchHud(Match& match, MapControls& controls) : match_(match), controls_(controls) {}

    // HUD space: pixels per HUD unit, and a screen point (origin bottom-left) in HUD units.
    float MobileScale() const;
    glm::vec2 MobileGuiPoint(glm::vec2 screen) const;
    float MobileWidth() const;
    // The rectangle of a planet's badge column (0: its own count, then the attackers').
    Rect MobilePlanetBadge(const Planet& p, int column) const;

    // The GUI pass (call from OnGui). `touchScheme` words the hints for fingers.
    bool touchScheme = false;
    void Draw();
    // True when the screen point lies over an element drawn in the last pass.
    bool HitTest(glm::vec2 screen) const;
    // What the last pass showed, for scripted checks (rectangles in screen pixels, origin
    // bottom-left, like the script's pointer).
    void Dump(JsonWriter& w) const;

    struct Element {
        std::string kind;  // "badge", "attackers", "captureBar", "status", "hint", "skill", ...
        int planet = 0;
        int value = 0;
        Rect rect;         // HUD units
        Color color;
        float fill = 0;
        bool interactive = false;
    };
    const std::vector<Element>& Elements() const { return elements_; }

private:
    Color PlayerColor(int owner) const;
    bool WorldLabel(const Planet& p, glm::vec2& out) const;
    void DrawBadges(Gui& gui);
    void DrawMapRoutes(Gui& gui);
    void DrawRoute(Gui& gui, const Planet& from, const Planet& to, Color color, float width);
    void DrawUiLine(Gui& gui, glm::vec2 start, glm::vec2 end, Color color, float width);
    void DrawInterceptions(Gui& gui);
    void DrawStatus(Gui& gui);
    void DrawSkillBar(Gui& gui);
    void DrawOrderControls(Gui& gui);
    void DrawPlayers(Gui& gui);
    void DrawDefensePanel(Gui& gui);
    void DrawNavigation(Gui& gui);
    void DrawPause(Gui& gui);
    std::string HintText() const;
    std::string SkillHint() const;
    Rect PlayersRect() const;
    Rect DefensePanelRect() const;
    bool DefensePanelVisible() const;
    void Note(const char* kind, const Rect& r, int planet = 0, int value = 0, Color color = {}, float fill = 0);
    double Now() const;
    float ScreenHeight() const;

    Match& match_;
    MapControls& controls_;
    std::vector<Element> elements_;
};

}  // namespace vex
