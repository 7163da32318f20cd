#include "hud/MatchHud.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/json/JsonWriter.h"

namespace vex {
namespace {

constexpr float kBadgeWidth = 30, kBadgeHeight = 16, kBadgeLift = 8;
constexpr Color kPanel{0.02f, 0.04f, 0.1f, 0.78f};
constexpr Color kInk{0.92f, 0.96f, 1, 1};
const char* const kSkillNames[4] = {"SKAN", "TARCZA", "EMP", "DZIAŁO"};

}  // namespace

float MatchHud::ScreenHeight() const {
    App* app = App::Current();
    return app ? float(app->ScreenHeight()) : 450.0f;
}

float MatchHud::MobileScale() const { return std::max(0.1f, ScreenHeight() / 450.0f); }

float MatchHud::MobileWidth() const {
    App* app = App::Current();
    return (app ? float(app->ScreenWidth()) : 800.0f) / MobileScale();
}

glm::vec2 MatchHud::MobileGuiPoint(glm::vec2 s) const {
    const float scale = MobileScale();
    return {s.x / scale, (ScreenHeight() - s.y) / scale};
}

Color MatchHud::PlayerColor(int owner) const {
    const auto& c = match_.colors[std::clamp(owner, 0, kMaxPlayers)];
    return {c.r, c.g, c.b, c.a};
}

bool MatchHud::WorldLabel(const Planet& p, glm::vec2& out) const {
    glm::vec2 s;
    if (!controls_.ScreenOf({p.pos.x, p.pos.y, p.pos.z}, s)) return false;
    out = MobileGuiPoint(s);
    return true;
}

Rect MatchHud::MobilePlanetBadge(const Planet& p, int column) const {
    glm::vec2 c;
    if (!WorldLabel(p, c)) return {};
    const float r = controls_.PlanetRadiusPixels(p) / MobileScale();
    const float top = c.y - r - kBadgeLift - kBadgeHeight;
    return {c.x - kBadgeWidth * 0.5f + float(column) * (kBadgeWidth + 2), top, kBadgeWidth, kBadgeHeight};
}

void MatchHud::Draw() {
    elements_.clear();
    GuiAppLayer* layer = GuiAppLayer::Current();
    if (!layer || !match_.running && match_.planets.empty()) return;
    Gui& gui = layer->GetGui();
    const float scale = MobileScale();
    gui.SetMatrix(GuiMatrix::Scaling(scale, scale));
    DrawBadges(gui);
    DrawStatus(gui);
    DrawSkillBar(gui);
    gui.SetMatrix(GuiMatrix::Identity());
}

void MatchHud::DrawBadges(Gui& gui) {
    GuiStyle number;
    number.fontSize = 11;
    number.bold = true;
    number.alignment = TextAnchor::MiddleCenter;
    number.clipping = false;
    const GuiTexture white = gui.WhiteTexture();
    for (const auto& up : match_.planets) {
        const Planet& p = *up;
        if (!p.shown) continue;
        const Rect own = MobilePlanetBadge(p, 0);
        if (own.width <= 0) continue;
        const int owner = match_.DisplayOwner(p);
        const Color c = PlayerColor(owner);
        // Badge: a dark plate with an owner-coloured rim and the garrison count.
        gui.DrawTexture(own, white, ScaleMode::StretchToFill, {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 0.95f});
        const Rect inner{own.x + 1.5f, own.y + 1.5f, own.width - 3, own.height - 3};
        gui.DrawTexture(inner, white, ScaleMode::StretchToFill, kPanel);
        number.normal.textColor = kInk;
        gui.Label(own, std::to_string(p.ships), number);
        elements_.push_back({"badge", p.localId, p.ships, own, c, 0, false});
        // Attackers' counts by owner, to the right.
        int column = 1;
        for (int o = 1; o <= kMaxPlayers; ++o) {
            int ships = 0;
            for (const Fleet* a : p.attackers)
                if (a->owner == o) ships += a->ships;
            if (ships <= 0) continue;
            const Rect r = MobilePlanetBadge(p, column++);
            const Color ac = PlayerColor(o);
            gui.DrawTexture(r, white, ScaleMode::StretchToFill, {ac.r, ac.g, ac.b, 0.9f});
            number.normal.textColor = Color{0.02f, 0.03f, 0.06f, 1};
            gui.Label(r, std::to_string(ships), number);
            elements_.push_back({"attackers", p.localId, ships, r, ac, 0, false});
        }
        // Capture hold: a bar under the badge that fills in the captor's colour over 5 s.
        if (p.captureActive) {
            const float fill = std::clamp(p.captureElapsed / MatchRules::CaptureHold, 0.0f, 1.0f);
            const Rect bar{own.x - 6, own.Bottom() + 2, own.width + 12, 5};
            gui.DrawTexture(bar, white, ScaleMode::StretchToFill, {0, 0, 0, 0.75f});
            const Color cc = PlayerColor(p.owner);
            gui.DrawTexture({bar.x + 1, bar.y + 1, (bar.width - 2) * fill, bar.height - 2}, white, ScaleMode::StretchToFill,
                            {cc.r, cc.g, cc.b, 1});
            elements_.push_back({"captureBar", p.localId, p.owner, bar, cc, fill, false});
        }
    }
}

void MatchHud::DrawStatus(Gui& gui) {
    if (match_.status.empty()) return;
    GuiStyle style;
    style.fontSize = 13;
    style.bold = true;
    style.alignment = TextAnchor::MiddleCenter;
    style.normal.textColor = kInk;
    const float w = std::min(MobileWidth() - 20, 420.0f);
    const Rect r{(MobileWidth() - w) * 0.5f, 8, w, 24};
    gui.DrawTexture(r, gui.WhiteTexture(), ScaleMode::StretchToFill, kPanel);
    gui.Label(r, match_.status, style);
    elements_.push_back({"status", 0, 0, r, kInk, 0, true});
}

void MatchHud::DrawSkillBar(Gui& gui) {
    GuiStyle style;
    style.fontSize = 11;
    style.bold = true;
    style.alignment = TextAnchor::MiddleCenter;
    const float w = 64, h = 30, gap = 6;
    const float x0 = (MobileWidth() - (4 * w + 3 * gap)) * 0.5f, y = 450 - h - 10;
    const int armed = controls_.MobileArmedSkillKind();
    for (int k = 0; k < 4; ++k) {
        Planet* source = match_.SkillSource(k);
        const Rect r{x0 + float(k) * (w + gap), y, w, h};
        const bool ready = source && source->cooldown <= 0;
        const Color fill = armed == k ? Color{0.1f, 0.7f, 0.8f, 0.95f} : ready ? Color{0.08f, 0.2f, 0.35f, 0.9f} : Color{0.1f, 0.1f, 0.14f, 0.8f};
        style.normal.fill = fill;
        style.hover.fill = {fill.r + 0.1f, fill.g + 0.1f, fill.b + 0.1f, fill.a};
        style.active.fill = {0.2f, 0.8f, 0.9f, 1};
        style.normal.textColor = ready ? kInk : Color{0.5f, 0.55f, 0.6f, 1};
        std::string label = std::to_string(k + 1) + " " + kSkillNames[k];
        if (source && source->cooldown > 0) label += " " + std::to_string(int(std::ceil(source->cooldown)));
        if (gui.Button(r, label, style)) controls_.ArmSkill(source, k);
        elements_.push_back({"skill", source ? source->localId : 0, k, r, fill, ready ? 1.0f : 0.0f, true});
    }
}

bool MatchHud::HitTest(glm::vec2 screen) const {
    const glm::vec2 g = MobileGuiPoint(screen);
    for (const auto& e : elements_)
        if (e.interactive && e.rect.Contains({g.x, g.y})) return true;
    return false;
}

void MatchHud::Dump(JsonWriter& w) const {
    const float scale = MobileScale(), h = ScreenHeight();
    w.BeginObject();
    w.Field("scale", scale);
    w.Key("elements");
    w.BeginArray();
    for (const auto& e : elements_) {
        w.BeginObject();
        w.Field("kind", e.kind);
        w.Field("planet", e.planet);
        w.Field("value", e.value);
        // Screen pixels, origin bottom-left: x, y of the lower-left corner.
        w.Field("x", e.rect.x * scale);
        w.Field("y", h - e.rect.Bottom() * scale);
        w.Field("width", e.rect.width * scale);
        w.Field("height", e.rect.height * scale);
        w.Field("fill", e.fill);
        w.Key("color");
        w.BeginArray();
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
