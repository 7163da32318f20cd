/*
 * Lays out and draws the HUD of a running match and records what it drew. Draw sets up the skin
 * and input state, then DrawMatchHud paints routes in screen pixels and switches to HUD units for
 * planet marks, buttons and panels; pixel overlays and the training guide or the pause menu
 * follow. In HUD units the safe area is 450 high at any resolution, with y pointing down, while
 * ScreenOf and the pointer use pixels with y up, so many lines here flip y. Rectangles come from
 * small functions so that drawing and layout agree. The drawing steps add entries to elements_,
 * which Dump later writes out.
 */
#include "hud/MatchHud.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/Scene.h"
#include "hud/HudWidgets.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"

namespace vex {
namespace {


constexpr Color kNeutralBadge{0.65f, 0.7f, 0.8f, 1};
constexpr Color kTrack{0.14f, 0.21f, 0.3f, 1};
constexpr Color kHaloCyan{0, 1, 1, 1};

// Whole units, halves to even, as the badge cells are placed.
float Even(float v) { return std::nearbyint(v); }

glm::vec3 World(const Vec3& v) { return {v.x, v.y, v.z}; }

// The sideways bow of a flight line: up to 1.2 units at its middle, less for short routes.
glm::vec3 FlightOffset(const glm::vec3& from, const glm::vec3& to, float progress) {
    // Works in the ground plane, so the vector's second component holds z.
    glm::vec2 d{to.x - from.x, to.z - from.z};
    const float l = glm::length(d);
    // Planets at the same spot have no direction, and normalising would divide by zero.
    if (l < 0.00001f) return {0, 0, 0};
    d /= l;
    const float p = std::clamp(progress, 0.0f, 1.0f);
    // Zero at both ends and largest halfway. A route 10 units long bows by 0.9; from about 13.3
    // units on, the cap of 1.2 applies.
    const float bow = std::sin(3.14159265f * p) * std::min(0.09f * l, 1.2f);
    // The sideways vector turns with the direction of travel, so opposite flights between two
    // planets bow to opposite sides and don't cover each other.
    return glm::vec3(-d.y, 0, d.x) * bow;
}

}  // namespace

// ---- HUD space -------------------------------------------------------------------------------

void MatchHud::SetScreen(float width, float height, Rect safe) {
    // These values count only while no App is current; with one, its own screen size and safe area
    // are used.
    screenWidth_ = width;
    screenHeight_ = height;
    safeOverride_ = safe;
}

float MatchHud::ScreenHeight() const {
    App* app = App::Current();
    return app ? float(app->ScreenHeight()) : screenHeight_;
}

float MatchHud::ScreenWidth() const {
    App* app = App::Current();
    return app ? float(app->ScreenWidth()) : screenWidth_;
}

Rect MatchHud::MobileSafe() const {
    Rect safe = safeOverride_;
    if (App* app = App::Current()) {
        const ScreenRect s = app->SafeArea();
        safe = {float(s.x), float(s.y), float(s.width), float(s.height)};
    }
    // A device that reports no usable safe area gets the whole screen.
    if (safe.width > 0 && safe.height > 0) return safe;
    return {0, 0, ScreenWidth(), ScreenHeight()};
}

// A safe area 900 pixels high gives a scale of 2. The lower bound keeps the divisions by scale
// finite for a tiny or empty screen.
float MatchHud::MobileScale() const { return std::max(0.1f, MobileSafe().height / 450.0f); }

float MatchHud::MobileWidth() const { return MobileSafe().width / MobileScale(); }

glm::vec2 MatchHud::MobileGuiPoint(glm::vec2 s) const {
    const Rect safe = MobileSafe();
    const float scale = MobileScale();
    // Moves the origin to the safe area's top-left corner and flips y. With a safe area of 1600 x
    // 900 at the origin, the pixel (800, 700) becomes (400, 100).
    return {(s.x - safe.x) / scale, (safe.y + safe.height - s.y) / scale};
}

bool MatchHud::MobileWorldLabel(const glm::vec3& world, glm::vec2& out) const {
    glm::vec2 s;
    // On failure `out` is left untouched, so callers must check the result before using it.
    if (!controls_.ScreenOf(world, s)) return false;
    out = MobileGuiPoint(s);
    return true;
}

// Screen pixels from a planet's centre to centre + camera right * scale * factor: the camera is
// orthographic, so that is the body scale in pixels times the factor.
float MatchHud::ScreenRadius(const Planet& p, float factor) const { return controls_.PlanetRadiusPixels(p) * 2 * factor; }

float MatchHud::MobilePlanetRadius(const Planet& p) const { return ScreenRadius(p, 0.55f) / MobileScale(); }

Rect MatchHud::MobilePlanetBadge(const Planet& p, int column) const {
    glm::vec2 c;
    // A planet that can't be projected gives an empty rectangle.
    if (!MobileWorldLabel(World(p.pos), c)) return {};
    // Column 0 is centred over the planet and ends one unit above its disc. Further columns go
    // right in steps of 50, leaving a gap of 2 between cells 48 wide.
    return {c.x - 24 + 50 * float(column), c.y - MobilePlanetRadius(p) - 43, 48, 42};
}

double MatchHud::Now() const {
    App* app = App::Current();
    return app ? app->GetScene().Clock().realTime : 0;
}

Color MatchHud::PlayerColor(int owner) const { return view_.PlayerColor(owner); }

bool MatchHud::FrontEndOpen() const {
    // The results screen does not exist yet, so the outcome shows in the HUD's status line.
    return hooks.frontEndOpen && hooks.frontEndOpen();
}

// The outcome is tested first, so neither Won nor Lost holds during play and exactly one does
// afterwards, provided the rules don't change in between.
bool MatchHud::Won() const { return Rules().outcome.ended && view_.Victory(); }

bool MatchHud::Lost() const { return Rules().outcome.ended && !view_.Victory(); }

// ---- Rectangles ------------------------------------------------------------------------------

Rect MatchHud::MobilePlayersRect() const {
    const float w = std::clamp(MobileWidth() / 4 - 8, 120.0f, 200.0f);
    // Without a roster the rows are the bots plus the local player.
    const int n = view_.online && !view_.roster.empty() ? int(view_.roster.size()) : Rules().botCount + 1;
    // Each row takes 23 units and 22 go to the frame, so four players give 114. Height stops
    // growing at eight rows.
    return {12, 12, w, float(std::min(n, 8)) * 23 + 22};
}

Rect MatchHud::MobileObjectiveRect() const {
    const float W = MobileWidth();
    const Rect players = MobilePlayersRect();
    // Centred for a box of 300, unless the player list reaches further right. The 138 below keeps
    // the box clear of the two navigation buttons, the first of which starts 126 from the right
    // edge.
    const float x = std::max(players.Right() + 12, W / 2 - 150);
    return {x, 8, std::min(W - 138 - x, 300.0f), 54};
}

Rect MatchHud::MobileAlarmRect() const {
    const Rect o = MobileObjectiveRect();
    // With an objective shown, which ends at 62, the alarm moves down to 72; otherwise it takes
    // the top place.
    return {o.x, ObjectiveShown() ? 72.0f : 12.0f, o.width, 34};
}

Rect MatchHud::DefensePanelRect() const {
    const float W = MobileWidth(), x = W - 220;
    // The four skill buttons end at W / 2 + 136. If the panel clears them by 15 it shares their
    // row at 382, otherwise it goes above the hint line at 282. At W = 800 x is 580 and passes the
    // limit of 551; at 700 it is 480 and falls short of 501.
    return {x, x >= W / 2 + 151 ? 382.0f : 282.0f, 208, 58};
}

Rect MatchHud::HintRect() const {
    const float W = MobileWidth(), w = std::min(W - 32, 620.0f);
    // Ends at 382, exactly where the skill buttons begin.
    return {(W - w) / 2, 351, w, 31};
}

Rect MatchHud::MobileSkillConfirmRect() const { return {MobileWidth() - 146, 389, 132, 50}; }

// Four buttons of 56 at steps of 72 span 272 units, and starting 136 left of the middle centres
// them.
Rect MatchHud::SkillButtonRect(int k) const { return {MobileWidth() / 2 - 136 + 72 * float(k), 382, 56, 50}; }

bool MatchHud::DefensePanelVisible() const {
    // The selection is tested before the calls that use it; DrawDefensePanel dereferences it on
    // the strength of this result.
    const Planet* s = view_.selected;
    return Rules().running && !FrontEndOpen() && !controls_.mobileMenu && s && view_.DefenseWorldVisible(s) &&
           Rules().AreAllies(s->owner, view_.localPlayer);
}

// Hidden during an active training.
bool MatchHud::AlarmShown() const { return view_.alarm.ships > 0 && !(Rules().training && Rules().training->Active()); }

bool MatchHud::ObjectiveShown() const {
    return view_.online && (view_.mode == GameMode::Domination || view_.mode == GameMode::Invasion);
}

// ---- Notes for the dump ------------------------------------------------------------------------

void MatchHud::Note(const char* kind, const Rect& r, int planet, int value, Color color, float fill, std::string text) {
    // Expects a rectangle in HUD units; pixel rectangles go through NotePixels. Entries keep the
    // order of drawing.
    elements_.push_back({kind, planet, value, r, color, fill, std::move(text)});
}

void MatchHud::NotePixels(const char* kind, const Rect& px, int planet, int value, Color color, float fill,
                          std::string text) {
    // Back from screen GUI pixels to HUD units, so every element dumps the same way.
    const Rect safe = MobileSafe();
    // `top` is the strip above the safe area, measured in pixels from the top of the screen.
    const float scale = MobileScale(), top = ScreenHeight() - (safe.y + safe.height);
    Note(kind, {(px.x - safe.x) / scale, (px.y - top) / scale, px.width / scale, px.height / scale}, planet, value, color, fill,
         std::move(text));
}

// ---- The pass ----------------------------------------------------------------------------------

void MatchHud::Draw() {
    if (GuiAppLayer* layer = GuiAppLayer::Current()) Draw(layer->GetGui());
}

void MatchHud::Draw(Gui& gui) {
    // Cleared ahead of the early return, so a match without planets doesn't leave the last pass's
    // elements for Dump.
    elements_.clear();
    if (Rules().planets.empty()) return;
    const GuiMatrix saved = gui.Matrix();
    const bool enabled = gui.Enabled();
    const bool front = FrontEndOpen();
    // The in-match skin for the pass; whatever screen draws next finds its own skin again.
    const GuiSkin skin = gui.Skin();
    gui.SetSkin(VexmoraUi::Skin(gui, skin));
    // Under the pause menu the HUD still shows, dimmed and deaf.
    if (controls_.mobileMenu) gui.SetEnabled(false);
    if (!front) DrawMatchHud(gui);
    // Input is restored before the pause menu is drawn, or its own buttons would be dead as well.
    gui.SetEnabled(enabled);
    if (!front) {
        // Read again here because the menu button inside DrawMatchHud may just have set it; the
        // pause menu then appears in the same pass.
        if (controls_.mobileMenu) {
            DrawMatchPause(gui);
        } else {
            // These overlays compute their positions in screen pixels, so no HUD scaling may be
            // active.
            gui.SetMatrix(GuiMatrix::Identity());
            DrawInterceptions(gui);
            DrawCannonTargets(gui);
            // Last: a lesson's guide, whose buttons may end this match (nothing is drawn after).
            guide_.DrawTrainingHUD(gui);
        }
    }
    gui.SetSkin(skin);
    gui.SetMatrix(saved);
    gui.SetColor({1, 1, 1, 1});
}

void MatchHud::DrawMatchHud(Gui& gui) {
    const GuiMatrix saved = gui.Matrix();
    gui.SetMatrix(GuiMatrix::Identity());
    // Drawn first and without scaling, so the lines lie beneath badges and panels.
    DrawMapRoutes(gui);
    const Rect safe = MobileSafe();
    const float scale = MobileScale();
    // Scales HUD units to pixels, then shifts them to the safe area's top-left corner. On a 1600 x
    // 1000 screen with a safe area 900 high starting at y = 50, the scale is 2 and the shift 50,
    // so (10, 10) lands on (20, 70).
    gui.SetMatrix(GuiMatrix::Translation(safe.x, ScreenHeight() - (safe.y + safe.height)) * GuiMatrix::Scaling(scale, scale));
    EnsureCounterStyle(gui);
    DrawPlanetMarks(gui);
    DrawMobileSkillMarker(gui);
    DrawOrderControls(gui);
    for (int k = 0; k < 4; ++k) DrawMobileSkill(gui, SkillButtonRect(k), k);
    DrawDefensePanel(gui);
    DrawMobilePlayers(gui);
    const float W = MobileWidth();
    if (MobileNavigationButton(gui, {W - 126, 8, 52, 48}, 0)) controls_.FocusMobileMother();
    if (MobileNavigationButton(gui, {W - 66, 8, 52, 48}, 1)) {
        controls_.mobileMenu = true;
        // Opening the menu also drops the gesture in progress and the pending follow-up, so
        // neither carries on behind it.
        controls_.touchGesture.Reset();
        controls_.ClearMobileFollowUp();
    }
    if (ObjectiveShown()) DrawHudObjective(gui, MobileObjectiveRect());
    // DrawHudAlarm both draws and reports the click, so it has to stand before the tests for a
    // mother and a hook; behind them the alarm would vanish whenever either is missing.
    if (AlarmShown() && DrawHudAlarm(gui, MobileAlarmRect()) && view_.alarm.mother && hooks.focusOn)
        hooks.focusOn(World(view_.alarm.mother->pos));
    if (view_.online && hooks.connected && !hooks.connected()) {
        const Rect alarm = MobileAlarmRect();
        // Below the alarm's lowest position, which ends at 106. DrawStatus repeats this 126 and 32
        // to stay clear of the notice, so change them together.
        const Rect r{alarm.x, 126, alarm.width, 32};
        VexMenuUi::Notice(gui, r, "Łączenie ponowne · mecz trwa dalej", VexMenuUi::Gold, 14);
        Note("reconnect", r, 0, 0, VexMenuUi::Gold, 0, "Łączenie ponowne · mecz trwa dalej");
    }
    DrawStatus(gui);
    gui.SetMatrix(saved);
    gui.SetColor({1, 1, 1, 1});
}

void MatchHud::EnsureCounterStyle(Gui& gui) {
    // Copied from the skin once and then kept; a later change of skin doesn't reach it.
    if (hasCounterStyle_) return;
    fleetCounter_ = gui.Skin().label;
    fleetCounter_.fontSize = 15;
    fleetCounter_.bold = true;
    fleetCounter_.alignment = TextAnchor::MiddleCenter;
    fleetCounter_.clipping = false;
    fleetCounter_.normal.textColor = VexMenuUi::Ink;
    hasCounterStyle_ = true;
}

// ---- Routes (screen pixels, y down) -----------------------------------------------------------

void MatchHud::DrawUiLine(Gui& gui, glm::vec2 start, glm::vec2 end, Color color, float width) {
    const GuiMatrix saved = gui.Matrix();
    const Color savedColor = gui.DrawColor();
    const glm::vec2 d = end - start;
    const float length = glm::length(d);
    // A line without length has no direction. Leaving here is harmless because the matrix hasn't
    // been changed yet.
    if (length <= 0) return;
    const float degrees = std::atan2(d.y, d.x) * 57.29578f;
    // Draws a horizontal bar turned about its start point: a line going straight down the screen
    // has an angle of 90 degrees. The rotation is added to the caller's matrix, not put in its
    // place.
    gui.SetMatrix(saved * GuiMatrix::Rotation(degrees, {start.x, start.y}));
    gui.DrawTexture({start.x, start.y - width / 2, length, width}, gui.WhiteTexture(), ScaleMode::StretchToFill, color);
    gui.SetMatrix(saved);
    gui.SetColor(savedColor);
}

void MatchHud::DrawRoute(Gui& gui, const Planet& from, const Planet& to, Color color, float width) {
    const glm::vec3 wa = World(from.pos), wb = World(to.pos);
    glm::vec2 a, b;
    if (!controls_.ScreenOf(wa, a) || !controls_.ScreenOf(wb, b)) return;
    const float h = ScreenHeight();
    const float r1 = ScreenRadius(from, 0.58f), r2 = ScreenRadius(to, 0.58f);
    if (glm::distance(a, b) <= r1 + r2) return;  // the discs overlap on screen
    const float d = glm::distance(wa, wb);
    if (d <= 0) return;
    // Starts and ends the line outside the planets, as fractions of the route. A planet of size 2
    // on a route of 10 hides 0.136 of it. The cap of 0.45 at each end leaves at least a tenth of
    // the route to draw.
    const float p0 = std::min(from.size * 0.68f / d, 0.45f), p1 = 1 - std::min(to.size * 0.68f / d, 0.45f);
    // Points along the fleets' curved flight line, in GUI pixels (y down).
    auto at = [&](float p, glm::vec2& out) {
        const float q = std::clamp(p, 0.0f, 1.0f);
        glm::vec2 s;
        if (!controls_.ScreenOf(wa + (wb - wa) * q + FlightOffset(wa, wb, p), s)) return false;
        out = {s.x, h - s.y};
        return true;
    };
    glm::vec2 rimA, rimB;
    if (!at(p0, rimA) || !at(p1, rimB)) return;
    // About one piece per 9 pixels between the rims: 450 pixels give 50 pieces. The limits keep
    // short lines curved and long ones affordable.
    const int segments = std::clamp(int(std::ceil(glm::distance(rimA, rimB) / 9)), 8, 100);
    std::vector<glm::vec2> points(size_t(segments) + 1);
    // All points are projected before anything is drawn, so a route with one failing point is
    // skipped whole instead of appearing in part.
    for (int i = 0; i <= segments; ++i)
        if (!at(p0 + (p1 - p0) * std::clamp(float(i) / float(segments), 0.0f, 1.0f), points[size_t(i)])) return;
    // Collects the bounds of the points, which become the rectangle of the route's note.
    glm::vec2 lo = points[0], hi = points[0];
    for (int i = 1; i <= segments; ++i) {
        lo = glm::min(lo, points[size_t(i)]);
        hi = glm::max(hi, points[size_t(i)]);
        if (i % 2 == 0) DrawUiLine(gui, points[size_t(i) - 1], points[size_t(i)], color, width);  // dashes
    }
    // The arrowhead follows the last piece, not the straight line between the planets, so it
    // agrees with the curve.
    const glm::vec2 e = points.back(), last = e - points[points.size() - 2];
    const float len = glm::length(last);
    if (len > 0) {
        const glm::vec2 u = last / len, side{-u.y, u.x};
        // The preview, 2.5 wide, gets a 12-pixel head and ordinary routes, 1.5 wide, one of 9. The
        // two strokes open half that length to each side.
        const float k = width > 2 ? 12.0f : 9.0f;
        DrawUiLine(gui, e - k * u + side * (k / 2), e, color, width);
        DrawUiLine(gui, e - k * u - side * (k / 2), e, color, width);
    }
    // In a route entry the planet is the target, the value is the source and the fill is the line
    // width.
    NotePixels("route", {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, to.localId, from.localId, color, width,
               "segments " + std::to_string(segments));
}

void MatchHud::DrawMapRoutes(Gui& gui) {
    // One arrow per route the local player's fleets fly, however many fleets share it.
    std::vector<std::pair<const Planet*, const Planet*>> drawn;
    for (const Fleet* f : Rules().fleets) {
        if (f->owner != view_.localPlayer || f->ships < 1 || !f->source || !f->target) continue;
        // Routes to planets the player can't see are left out.
        if (!Rules().VisibleTo(*f->target, view_.localPlayer)) continue;
        // The pair is ordered, so flights there and back count as two routes.
        const std::pair<const Planet*, const Planet*> key{f->source, f->target};
        if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
        drawn.push_back(key);
        DrawRoute(gui, *f->source, *f->target, {0.1f, 0.7f, 1, 0.6f}, 1.5f);
    }
    // Preview of the next order: from the selection to the planet under the pointer.
    App* app = App::Current();
    if (Rules().running && view_.selected && app) {
        const glm::vec2 pointer = app->GetInput().MousePosition();
        // Over a HUD control the pointer isn't aiming at the map, so no preview is drawn.
        if (!MobileUiAt(pointer))
            if (Planet* under = controls_.PlanetAtScreen(pointer); under && under != view_.selected)
                DrawRoute(gui, *view_.selected, *under, {0.25f, 0.95f, 1, 0.95f}, 2.5f);
    }
}

// ---- Planets: badges, halos, capture bars, EMP labels ------------------------------------------

void MatchHud::DrawPlanetMarks(Gui& gui) {
    const int me = view_.localPlayer;
    const GuiTexture halo = VexmoraUi::Halo(gui);
    for (const auto& up : Rules().planets) {
        const Planet& p = *up;
        if (!p.shown || !Rules().VisibleTo(p, me)) continue;
        glm::vec2 label;
        if (!MobileWorldLabel(World(p.pos), label)) continue;
        const float r = MobilePlanetRadius(p);
        // The first column shows the planet's own ships, tinted for its owner.
        DrawFleetCount(gui, MobilePlanetBadge(p, 0), p.owner, p.ships, view_.DefenseBonus(p), p.localId);
        int column = 1;
        // Adds up the attacking fleets per player and gives each one with ships the next column,
        // so there are no gaps. The bonus of -1 marks the cell as attackers and leaves out the
        // defence gauge.
        for (int o = 1; o < kPlayerSlots; ++o) {
            int ships = 0;
            for (const Fleet* a : p.attackers)
                if (a->owner == o) ships += a->ships;
            if (ships >= 1) DrawFleetCount(gui, MobilePlanetBadge(p, column++), o, ships, -1, p.localId);
        }
        const Planet* q = &p;
        if (q == view_.selected || q == view_.scanSource || q == view_.shieldSource || q == view_.empSource ||
            q == view_.cannonSource) {
            // Reaches 5 units beyond the disc on every side.
            const Rect hr{label.x - r - 5, label.y - r - 5, 2 * (r + 5), 2 * (r + 5)};
            const Color saved = gui.DrawColor();
            gui.DrawTexture(hr, halo, ScaleMode::StretchToFill, kHaloCyan);
            gui.SetColor(saved);
            Note("halo", hr, p.localId, 0, kHaloCyan);
        }
        if (p.captureActive) DrawHudCapture(gui, {label.x - 75, label.y + r + 8, 150, 31}, p);
        const float emp = view_.PlanetEmpRemaining(p);
        if (emp > 0) {
            // The capture bar occupies 8 to 39 below the disc, so while it shows the EMP label
            // starts at 46 instead of 8.
            const Rect er{label.x - 65, p.captureActive ? label.y + r + 46 : label.y + r + 8, 130, 22};
            const std::string text = HudText::EmpLabel(emp);
            HudWidgets::MLabel(gui, er, text, 13, TextAnchor::MiddleCenter, kHaloCyan);
            Note("empLabel", er, p.localId, int(std::ceil(emp)), kHaloCyan, emp, text);
        }
    }
}

void MatchHud::DrawFleetCount(Gui& gui, const Rect& cellIn, int owner, int count, int bonus, int planet) {
    EnsureCounterStyle(gui);
    // Snapping the corner to whole units keeps a cell's parts aligned while its planet moves.
    const Rect cell{Even(cellIn.x), Even(cellIn.y), cellIn.width, cellIn.height};
    const Color saved = gui.DrawColor();
    const Color c = owner > 0 ? PlayerColor(owner) : kNeutralBadge;
    gui.DrawTexture(cell, VexmoraUi::FleetBadge(gui), ScaleMode::StretchToFill, c);
    gui.Label({cell.x + 3, cell.y + 4, cell.width - 6, 22}, std::to_string(count), fleetCounter_);
    if (bonus >= 0) {
        // Defence gauge: a small shield and four pips, one per 25% of bonus.
        const float l = bonus > 0 ? 1.0f : 0.15f;
        // Without a bonus the shield keeps just 15% of the owner's colour; with one it takes that
        // colour fully.
        const Color g = LerpColor({0.25f, 0.35f, 0.45f, 1}, c, l);
        const float cx = cell.x + cell.width / 2, by = cell.y + 27;
        VexMenuUi::Fill(gui, {cx - 3, by - 3, 6, 5}, g);
        VexMenuUi::Fill(gui, {cx - 2, by + 2, 4, 2}, g);
        // Integer division counts full quarters: 50 lights two pips, 40 lights one, and 100 or
        // more lights all four.
        for (int i = 0; i < 4; ++i)
            VexMenuUi::Fill(gui, {cx - 11 + 6 * float(i), by + 7, 4, 3}, i < bonus / 25 ? c : Color{c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, 0.65f});
        // Transparent, empty text over the whole cell: the label is there just to carry the
        // tooltip.
        GuiStyle tip = fleetCounter_;
        tip.normal.textColor = Color{0, 0, 0, 0};
        gui.Label(cell, GuiContent(std::string_view{}, HudText::DefenseTooltip(bonus)), tip);
    }
    gui.SetColor(saved);
    // For attackers the text holds the owner's number, as the entry has no field for it.
    Note(bonus < 0 ? "attackers" : "badge", cell, planet, count, c, float(std::max(bonus, 0)),
         bonus < 0 ? std::to_string(owner) : std::string());
}

void MatchHud::DrawHudCapture(Gui& gui, const Rect& r, const Planet& p) {
    // The hold: a bar filling over five seconds, gold while attackers contest it.
    const bool contested = !p.attackers.empty();
    const Color c = contested ? VexMenuUi::Gold : PlayerColor(p.owner);
    // Clamped so that the bar can't run past its track when the elapsed time exceeds the hold.
    const float fill = std::clamp(p.captureElapsed / MatchRules::CaptureHold, 0.0f, 1.0f);
    VexMenuUi::Fade(gui, r, 0.8f);
    VexMenuUi::Fill(gui, {r.x + 4, r.y + 4, r.width - 8, 5}, kTrack);
    VexMenuUi::Fill(gui, {r.x + 4, r.y + 4, (r.width - 8) * fill, 5}, c);
    const std::string text = HudText::Capture(p.captureElapsed, contested);
    VexMenuUi::Text(gui, {r.x + 3, r.y + 10, r.width - 6, 18}, text, 11, contested ? VexMenuUi::Gold : VexMenuUi::Ink, false, TextAnchor::MiddleCenter);
    Note("captureBar", r, p.localId, p.owner, c, fill, text);
}

// ---- Panels ------------------------------------------------------------------------------------

void MatchHud::DrawDefensePanel(Gui& gui) {
    if (!DefensePanelVisible()) return;
    const Rect r = DefensePanelRect();
    const Planet& s = *view_.selected;
    VexMenuUi::GoldFrame(gui, r);
    const Color saved = gui.DrawColor();
    gui.DrawTexture({r.x + 12, r.y + 12, 32, 34}, SkillIcons::Get(gui, kSkillShield), ScaleMode::ScaleToFit, VexMenuUi::Cyan);
    gui.SetColor(saved);
    VexMenuUi::Rule(gui, {r.x + 53, r.y + 12, 1, r.height - 24});
    VexMenuUi::Text(gui, {r.x + 65, r.y + 9, 68, 22}, "OBRONA", 14, VexMenuUi::Ink, true, TextAnchor::MiddleLeft);
    // Taken from the view, like the badge's figure, so panel and badge agree.
    const int bonus = view_.DefenseBonus(s);  // online: the server's figure
    VexMenuUi::Text(gui, {r.x + 134, r.y + 9, 64, 22}, "+" + std::to_string(bonus) + "%", 16, VexMenuUi::Cyan, true, TextAnchor::MiddleLeft);
    const std::string links = HudText::LinkCount(Rules().DefenseLinkCount(s));
    // Leaves 65 on the left and 8 on the right; Fit shrinks or shortens a longer phrase.
    VexMenuUi::Fit(gui, {r.x + 65, r.y + 31, r.width - 73, 18}, links, 11, VexMenuUi::Muted, false, TextAnchor::MiddleLeft);
    Note("defensePanel", r, s.localId, bonus, VexMenuUi::Gold, float(Rules().DefenseLinkCount(s)), links);
}

void MatchHud::DrawHudObjective(Gui& gui, const Rect& r) {
    const GameMode mode = view_.mode;
    VexMenuUi::Fade(gui, r, 0.9f);
    const std::string title = HudText::ObjectiveTitle(mode, objective);
    const std::string detail = HudText::ObjectiveDetail(view_, playerName, mode, objective);
    VexMenuUi::Fit(gui, {r.x + 12, r.y + 6, r.width - 24, 19}, title, 12, VexMenuUi::Cyan, true, TextAnchor::MiddleCenter);
    VexMenuUi::Fit(gui, {r.x + 12, r.y + 26, r.width - 24, 22}, detail, 13, VexMenuUi::Ink, false, TextAnchor::MiddleCenter);
    float progress = 0;
    if (mode == GameMode::Domination) {
        // Both readings are out of 60: the seconds held once somebody leads, and before that the
        // percentage on the way to 60%. A share of 45% fills three quarters.
        const float v = objective.dominationLeader > 0 ? objective.dominationElapsed : float(objective.dominationPercent);
        progress = std::clamp(v / 60, 0.0f, 1.0f);
        VexMenuUi::Fill(gui, {r.x + 12, r.y + r.height - 5, r.width - 24, 2}, kTrack);
        VexMenuUi::Fill(gui, {r.x + 12, r.y + r.height - 5, (r.width - 24) * progress, 2}, VexMenuUi::Cyan);
    }
    Note("objective", r, 0, 0, VexMenuUi::Cyan, progress, title + " | " + detail);
}

bool MatchHud::DrawHudAlarm(Gui& gui, const Rect& r) {
    const MotherThreat& alarm = view_.alarm;
    const std::string text = HudText::Alarm(alarm.countdown);
    VexMenuUi::Alert(gui, r, text);
    Note("alarm", r, alarm.mother ? alarm.mother->localId : 0, alarm.countdown, VexMenuUi::Red, 0, text);
    // The click area covers the whole alert, and its result goes back to the caller, which decides
    // where to move the view.
    return HudWidgets::InvisibleButton(gui, r);
}

void MatchHud::DrawStatus(Gui& gui) {
    const std::string& status = view_.status.Text();
    if (status.empty()) return;
    // The one-line status sits where the objective would, below whatever else holds that column.
    const Rect o = MobileObjectiveRect();
    Rect r{o.x, 8, o.width, 30};
    const bool reconnect = view_.online && hooks.connected && !hooks.connected();
    // Must stay sorted from top to bottom, since the line is pushed down one box at a time. With
    // all three shown it moves from 8 to 68 below the objective, to 112 below the alarm and to 164
    // below the notice. An earlier box isn't tested again.
    const std::pair<bool, Rect> above[] = {
        {ObjectiveShown(), o}, {AlarmShown(), MobileAlarmRect()}, {reconnect, Rect{o.x, 126, o.width, 32}}};
    for (const auto& [shown, a] : above)
        if (shown && a.Overlaps(r)) r.y = a.Bottom() + 6;
    // In a lesson the guide holds the top of the screen and the lesson's map its middle: the line
    // sits just above the hint line, so a refused order is read where the player looks, and
    // below the commander choice while that reaches lower (a wrong pick is said there).
    if (TrainingGuideSource* lesson = hooks.training; lesson && lesson->LessonActive()) {
        // Gives a top of 315, ending 6 above the hint line. This replaces the position found
        // above.
        r.y = HintRect().y - 6 - r.height;
        if (lesson->CommanderChoice()) r.y = std::max(r.y, TrainingGuide::TrainingCommanderRect(MobileWidth()).Bottom() + 4);
    }
    // Once the match is over the line reads like the results title: gold for a win, red for a
    // defeat. The outcome decides, not the words on the line.
    const bool won = Won(), lost = Lost();
    const Color color = won ? VexMenuUi::Gold : lost ? VexMenuUi::Red : VexMenuUi::Ink;
    VexMenuUi::Fade(gui, r, 0.85f);
    VexMenuUi::Fit(gui, {r.x + 6, r.y, r.width - 12, r.height}, status, won || lost ? 16 : 12, color, true,
        TextAnchor::MiddleCenter);
    Note("status", r, 0, 0, color, 0, status);
}

// ---- Screen-pixel overlays ---------------------------------------------------------------------

void MatchHud::DrawInterceptions(Gui& gui) {
    if (!Rules().running || controls_.mobileMenu || FrontEndOpen()) return;
    const float w = ScreenWidth(), h = ScreenHeight();
    const int me = view_.localPlayer;
    for (const SpaceSkirmish& k : Rules().spaceSkirmishes) {
        // Shown for the player's own fights and for those within sight of the player's troops.
        if (k.a != me && k.b != me && !Rules().TroopsSee(k.pos, me)) continue;
        glm::vec2 s;
        if (!controls_.ScreenOf({k.pos.x, 0, k.pos.z}, s) || s.x < 0 || s.y < 0 || s.x > w || s.y > h) continue;
        // Centred on the fight, with its lower edge 8 pixels above it. Sizes here are plain pixels
        // and don't grow with the HUD scale.
        const Rect r{s.x - 77, h - s.y - 42, 154, 34};
        VexMenuUi::Fade(gui, r, 0.7f);
        VexMenuUi::Text(gui, {r.x, r.y, 154, 16}, "PRZECHWYCENIE", 10, VexMenuUi::Gold, true, TextAnchor::MiddleCenter);
        VexMenuUi::Text(gui, {r.x + 4, r.y + 15, 68, 18}, std::to_string(k.shipsA), 12, PlayerColor(k.a), true, TextAnchor::MiddleRight);
        VexMenuUi::Text(gui, {r.x + 82, r.y + 15, 68, 18}, std::to_string(k.shipsB), 12, PlayerColor(k.b), true, TextAnchor::MiddleLeft);
        NotePixels("interception", r, 0, k.shipsA + k.shipsB, VexMenuUi::Gold);
    }
}

void MatchHud::DrawCannonTargets(Gui& gui) {
    if (!Rules().running || !view_.cannonSource || !controls_.mobileSkillPlaced) return;
    const Planet* target = controls_.mobileSkillTarget;
    // The marker appears only when the placed target is one the cannon may fire at.
    if (!target || !Rules().CanCannonTarget(view_.cannonSource, target)) return;
    DrawSelectionHalo(gui, *target, {1, 0.75f, 0.2f, 0.8f});
}

void MatchHud::DrawSelectionHalo(Gui& gui, const Planet& p, Color color) {
    glm::vec2 s;
    if (!controls_.ScreenOf(World(p.pos), s)) return;
    const float h = ScreenHeight(), c = ScreenRadius(p, 0.7f), e = Even(2.3f * c);
    const Color saved = gui.DrawColor();
    const Rect square{Even(s.x - e / 2), Even(h - s.y - e / 2), e, e};
    gui.DrawTexture(square, VexmoraUi::Halo(gui), ScaleMode::StretchToFill, color);
    // Two short bars mark the top and bottom, each 2 pixels outside the circle of radius c.
    VexMenuUi::Fill(gui, {Even(s.x - 4), Even(h - s.y - c - 5), 8, 3}, color);
    VexMenuUi::Fill(gui, {Even(s.x - 4), Even(h - s.y + c + 2), 8, 3}, color);
    gui.SetColor(saved);
    NotePixels("cannonTarget", square, p.localId, 0, color);
}

// ---- Dump --------------------------------------------------------------------------------------

void MatchHud::Dump(JsonWriter& w) const {
    // Uses the current safe area and scale, while the elements come from the last Draw; both need
    // the same screen for the pixel values to match.
    const Rect safe = MobileSafe();
    const float scale = MobileScale();
    w.BeginObject();
    w.Field("scale", scale);
    w.Field("width", MobileWidth());
    w.Field("touch", touchScheme);
    w.Field("hint", controls_.HasMobileOrder(Now()) ? HintText() : std::string());
    w.Key("elements");
    w.BeginArray();
    for (const auto& e : elements_) {
        w.BeginObject();
        w.Field("kind", e.kind);
        w.Field("planet", e.planet);
        w.Field("value", e.value);
        // Screen pixels, origin bottom-left: x, y of the lower-left corner.
        w.Field("x", safe.x + e.rect.x * scale);
        // Turns the lower edge into a height above the screen's bottom. With a scale of 2 and a
        // 900-pixel safe area at the origin, a box from 8 to 62 gives 900 - 124 = 776.
        w.Field("y", safe.y + safe.height - e.rect.Bottom() * scale);
        w.Field("width", e.rect.width * scale);
        w.Field("height", e.rect.height * scale);
        w.Field("fill", e.fill);
        w.Field("text", e.text);
        w.Key("color");
        w.BeginArray();
        // Three numbers only: alpha isn't written.
        w.Value(e.color.r);
        w.Value(e.color.g);
        w.Value(e.color.b);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

}  // namespace vex
