#include "hud/MatchHud.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

// The palette of the game's screens.
constexpr Color kInk{0.92f, 0.96f, 1, 1};
constexpr Color kMuted{0.59f, 0.69f, 0.81f, 1};
constexpr Color kCyan{0.28f, 0.84f, 1, 1};
constexpr Color kGold{1, 0.77f, 0.39f, 1};
constexpr Color kRed{1, 0.51f, 0.46f, 1};
constexpr Color kPanel{0.02f, 0.04f, 0.1f, 0.85f};
constexpr Color kNeutralBadge{0.65f, 0.7f, 0.8f, 1};
constexpr Color kTrack{0.14f, 0.21f, 0.3f, 1};
const char* const kSkillNames[4] = {"SKAN", "OSŁONA", "EMP", "DZIAŁO"};
const char* const kSkillHintNames[4] = {"Skan", "Osłona", "EMP", "Działo"};

GuiStyle Text(int size, Color color, bool bold, TextAnchor align) {
    GuiStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.alignment = align;
    s.normal.textColor = color;
    return s;
}

GuiStyle ButtonStyle(int size, Color fill, Color text) {
    GuiStyle s = Text(size, text, true, TextAnchor::MiddleCenter);
    s.normal.fill = fill;
    s.hover.fill = {fill.r + 0.08f, fill.g + 0.12f, fill.b + 0.14f, fill.a};
    s.active.fill = {0.08f, 0.22f, 0.29f, 1};
    s.hover.textColor = s.active.textColor = text;
    return s;
}

bool Inside(float x, float y, float x0, float x1, float y0, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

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

double MatchHud::Now() const {
    App* app = App::Current();
    return app ? app->GetScene().Clock().realTime : 0;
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
    const float r = controls_.PlanetRadiusPixels(p) * 1.1f / MobileScale();
    return {c.x - 24 + 50 * float(column), c.y - r - 43, 48, 42};
}

Rect MatchHud::PlayersRect() const {
    const float w = std::clamp(MobileWidth() / 4 - 8, 120.0f, 200.0f);
    const int n = std::min(match_.botCount + 1, 8);
    return {12, 12, w, float(n) * 23 + 22};
}

Rect MatchHud::DefensePanelRect() const {
    const float W = MobileWidth(), x = W - 220;
    return {x, x >= W / 2 + 151 ? 382.0f : 282.0f, 208, 58};
}

bool MatchHud::DefensePanelVisible() const {
    const Planet* s = match_.selected;
    return match_.running && !controls_.mobileMenu && s && match_.DefenseWorldVisible(s) &&
           match_.AreAllies(s->owner, match_.localPlayer);
}

void MatchHud::Note(const char* kind, const Rect& r, int planet, int value, Color color, float fill) {
    elements_.push_back({kind, planet, value, r, color, fill, false});
}

void MatchHud::Draw() {
    elements_.clear();
    GuiAppLayer* layer = GuiAppLayer::Current();
    if (!layer || match_.planets.empty()) return;
    Gui& gui = layer->GetGui();
    const GuiMatrix saved = gui.Matrix();
    const bool enabled = gui.Enabled();
    const float scale = MobileScale();
    // Routes are drawn in screen pixels, under everything else.
    gui.SetMatrix(GuiMatrix::Identity());
    if (!controls_.mobileMenu) DrawMapRoutes(gui);
    gui.SetMatrix(GuiMatrix::Scaling(scale, scale));
    // Under the pause menu the HUD still shows, dimmed and deaf.
    if (controls_.mobileMenu) gui.SetEnabled(false);
    DrawBadges(gui);
    DrawStatus(gui);
    DrawOrderControls(gui);
    DrawSkillBar(gui);
    DrawDefensePanel(gui);
    DrawPlayers(gui);
    DrawNavigation(gui);
    gui.SetEnabled(enabled);
    if (controls_.mobileMenu) {
        DrawPause(gui);
    } else {
        gui.SetMatrix(GuiMatrix::Identity());
        DrawInterceptions(gui);
    }
    gui.SetMatrix(saved);
    gui.SetColor({1, 1, 1, 1});
}

void MatchHud::DrawBadges(Gui& gui) {
    GuiStyle number = Text(15, kInk, true, TextAnchor::MiddleCenter);
    number.clipping = false;
    const GuiTexture white = gui.WhiteTexture();
    for (const auto& up : match_.planets) {
        const Planet& p = *up;
        if (!p.shown || !match_.VisibleTo(p, match_.localPlayer)) continue;
        glm::vec2 label;
        if (!WorldLabel(p, label)) continue;
        const float r = controls_.PlanetRadiusPixels(p) / MobileScale();
        auto badge = [&](const Rect& cell, int owner, int count, int bonus) {
            const Color c = owner > 0 ? PlayerColor(owner) : kNeutralBadge;
            gui.DrawTexture(cell, white, ScaleMode::StretchToFill, {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 0.95f});
            gui.DrawTexture({cell.x + 2, cell.y + 2, cell.width - 4, cell.height - 4}, white, ScaleMode::StretchToFill, kPanel);
            number.normal.textColor = bonus < 0 ? c : kInk;
            gui.Label({cell.x + 3, cell.y + 4, cell.width - 6, 22}, std::to_string(count), number);
            if (bonus >= 0) {
                // Defence gauge: a small shield and four pips, one per 25% of bonus.
                const float l = bonus > 0 ? 1.0f : 0.15f;
                const Color g = LerpColor({0.25f, 0.35f, 0.45f, 1}, c, l);
                const float cx = cell.x + cell.width / 2, by = cell.y + 27;
                gui.DrawTexture({cx - 3, by - 3, 6, 5}, white, ScaleMode::StretchToFill, g);
                gui.DrawTexture({cx - 2, by + 2, 4, 2}, white, ScaleMode::StretchToFill, g);
                for (int i = 0; i < 4; ++i) {
                    const bool lit = i < bonus / 25;
                    gui.DrawTexture({cx - 11 + 6 * float(i), by + 7, 4, 3}, white, ScaleMode::StretchToFill,
                                    lit ? c : Color{c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, 0.65f});
                }
            }
            Note(bonus < 0 ? "attackers" : "badge", cell, p.localId, count, c, float(std::max(bonus, 0)));
        };
        badge(MobilePlanetBadge(p, 0), p.owner, p.ships, match_.DefenseBonus(p));
        int column = 1;
        for (int o = 1; o <= kMaxPlayers; ++o) {
            int ships = 0;
            for (const Fleet* a : p.attackers)
                if (a->owner == o) ships += a->ships;
            if (ships >= 1) badge(MobilePlanetBadge(p, column++), o, ships, -1);
        }
        if (p.captureActive) {
            // The hold: a bar filling over five seconds, gold while attackers contest it.
            const Rect bar{label.x - 75, label.y + r + 8, 150, 31};
            const bool contested = !p.attackers.empty();
            const Color c = contested ? kGold : PlayerColor(p.owner);
            const float fill = std::clamp(p.captureElapsed / 5.0f, 0.0f, 1.0f);
            gui.DrawTexture(bar, white, ScaleMode::StretchToFill, {0.012f, 0.03f, 0.07f, 0.8f});
            gui.DrawTexture({bar.x + 4, bar.y + 4, bar.width - 8, 5}, white, ScaleMode::StretchToFill, kTrack);
            gui.DrawTexture({bar.x + 4, bar.y + 4, (bar.width - 8) * fill, 5}, white, ScaleMode::StretchToFill, c);
            const std::string text = contested ? "Przejmowanie wstrzymane"
                                               : "Przejmowanie · " + std::to_string(int(std::ceil(5 - p.captureElapsed))) + " s";
            gui.Label({bar.x + 3, bar.y + 10, bar.width - 6, 18}, text,
                      Text(11, contested ? kGold : kInk, false, TextAnchor::MiddleCenter));
            Note("captureBar", bar, p.localId, p.owner, c, fill);
        }
    }
}

void MatchHud::DrawUiLine(Gui& gui, glm::vec2 start, glm::vec2 end, Color color, float width) {
    const GuiMatrix saved = gui.Matrix();
    const glm::vec2 d = end - start;
    const float length = glm::length(d);
    if (length <= 0) return;
    const float degrees = std::atan2(d.y, d.x) * 57.29578f;
    gui.SetMatrix(saved * GuiMatrix::Rotation(degrees, {start.x, start.y}));
    gui.DrawTexture({start.x, start.y - width / 2, length, width}, gui.WhiteTexture(), ScaleMode::StretchToFill, color);
    gui.SetMatrix(saved);
}

void MatchHud::DrawRoute(Gui& gui, const Planet& from, const Planet& to, Color color, float width) {
    glm::vec2 a, b;
    if (!controls_.ScreenOf({from.pos.x, from.pos.y, from.pos.z}, a) || !controls_.ScreenOf({to.pos.x, to.pos.y, to.pos.z}, b))
        return;
    const float h = ScreenHeight();
    a.y = h - a.y;  // GUI pixels run downwards
    b.y = h - b.y;
    const float r1 = controls_.PlanetRadiusPixels(from) * 1.16f, r2 = controls_.PlanetRadiusPixels(to) * 1.16f;
    const float dist = glm::distance(a, b);
    if (dist <= r1 + r2) return;
    const glm::vec2 u = (b - a) / dist;
    const glm::vec2 s = a + u * r1, e = b - u * r2;
    const int segments = std::clamp(int(std::ceil(glm::distance(s, e) / 9)), 8, 100);
    for (int i = 2; i <= segments; i += 2)
        DrawUiLine(gui, s + (e - s) * (float(i - 1) / float(segments)), s + (e - s) * (float(i) / float(segments)), color, width);
    // Arrow head at the target's rim.
    const float k = width > 2 ? 12.0f : 9.0f;
    const glm::vec2 side{-u.y, u.x};
    DrawUiLine(gui, e - u * k + side * (k / 2), e, color, width);
    DrawUiLine(gui, e - u * k - side * (k / 2), e, color, width);
    const float scale = MobileScale();
    Note("route", {std::min(s.x, e.x) / scale, std::min(s.y, e.y) / scale, std::abs(e.x - s.x) / scale, std::abs(e.y - s.y) / scale},
         to.localId, from.localId, color);
}

void MatchHud::DrawMapRoutes(Gui& gui) {
    // One arrow per route the local player's fleets fly, however many fleets share it.
    std::vector<std::pair<const Planet*, const Planet*>> drawn;
    for (const Fleet* f : match_.fleets) {
        if (f->owner != match_.localPlayer || f->ships < 1 || !f->source || !f->target) continue;
        if (!match_.VisibleTo(*f->target, match_.localPlayer)) continue;
        const std::pair<const Planet*, const Planet*> key{f->source, f->target};
        if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
        drawn.push_back(key);
        DrawRoute(gui, *f->source, *f->target, {0.1f, 0.7f, 1, 0.6f}, 1.5f);
    }
    // Preview of the next order: from the selection to the planet under the pointer.
    App* app = App::Current();
    if (match_.running && match_.selected && app) {
        const glm::vec2 pointer = app->GetInput().MousePosition();
        if (!HitTest(pointer))
            if (Planet* under = controls_.PlanetAtScreen(pointer); under && under != match_.selected)
                DrawRoute(gui, *match_.selected, *under, {0.25f, 0.95f, 1, 0.95f}, 2.5f);
    }
}

void MatchHud::DrawInterceptions(Gui& gui) {
    if (!match_.running) return;
    App* app = App::Current();
    const float w = app ? float(app->ScreenWidth()) : 0, h = ScreenHeight();
    const int me = match_.localPlayer;
    for (const SpaceSkirmish& k : match_.spaceSkirmishes) {
        if (k.a != me && k.b != me && !match_.TroopsSee(k.pos, me)) continue;
        glm::vec2 s;
        if (!controls_.ScreenOf({k.pos.x, 0, k.pos.z}, s) || s.x < 0 || s.y < 0 || s.x > w || s.y > h) continue;
        const Rect r{s.x - 77, h - s.y - 42, 154, 34};
        gui.DrawTexture(r, gui.WhiteTexture(), ScaleMode::StretchToFill, {0.012f, 0.03f, 0.07f, 0.7f});
        gui.Label({r.x, r.y, 154, 16}, "PRZECHWYCENIE", Text(10, kGold, true, TextAnchor::MiddleCenter));
        gui.Label({r.x + 4, r.y + 15, 68, 18}, std::to_string(k.shipsA), Text(12, PlayerColor(k.a), true, TextAnchor::MiddleRight));
        gui.Label({r.x + 82, r.y + 15, 68, 18}, std::to_string(k.shipsB), Text(12, PlayerColor(k.b), true, TextAnchor::MiddleLeft));
        // Noted in HUD units like the rest of the frame.
        const float scale = MobileScale();
        Note("interception", {r.x / scale, r.y / scale, r.width / scale, r.height / scale}, 0, k.shipsA + k.shipsB, kGold);
    }
}

void MatchHud::DrawStatus(Gui& gui) {
    if (match_.status.empty()) return;
    const float W = MobileWidth();
    const float x = std::max(PlayersRect().Right() + 12, W / 2 - 150);
    const Rect r{x, 8, std::min(W - 138 - x, 300.0f), 30};
    gui.DrawTexture(r, gui.WhiteTexture(), ScaleMode::StretchToFill, kPanel);
    const bool result = match_.status == "ZWYCIĘSTWO" || match_.status == "PRZEGRANA";
    gui.Label(r, match_.status, Text(result ? 16 : 12, result ? kGold : kInk, true, TextAnchor::MiddleCenter));
    Note("status", r);
}

std::string MatchHud::SkillHint() const {
    const int kind = controls_.MobileArmedSkillKind();
    if (kind < 0) return {};
    const std::string n = kSkillHintNames[kind];
    if (!controls_.mobileSkillPlaced) {
        if (kind == kSkillCannon) return "Działo · wskaż wroga lub atakowaną planetę w zasięgu 20";
        return n + (touchScheme ? " · dotknij mapy, aby ustawić obszar" : " · kliknij mapę, aby ustawić obszar");
    }
    if (!controls_.MobileSkillAreaValid()) return "Osłona · brak własnych planet w obszarze — wskaż inne miejsce";
    return n + (touchScheme ? " · dotknij" : " · kliknij") + " okręgu z ptaszkiem, aby zatwierdzić · poza nim zmień cel";
}

std::string MatchHud::HintText() const {
    const Planet* s = match_.selected;
    const int me = match_.localPlayer;
    if (s && match_.time < s->empBlockedUntil[me])
        return "EMP · wysyłanie zablokowane jeszcze przez " + std::to_string(int(std::ceil(s->empBlockedUntil[me] - match_.time))) + " s";
    if (s)
        return std::to_string(match_.AvailableTroops(*s, me)) +
               (touchScheme ? " statków · dotknij celu: 50% · drugi raz: reszta" : " statków · kliknij cel: 50% · drugi raz: reszta");
    if (controls_.MobileArmedSkillSource()) return SkillHint();
    if (controls_.mobileOrderSource && Now() <= controls_.mobileOrderUntil)
        return std::string(touchScheme ? "Dotknij" : "Kliknij") + " ponownie tego samego celu w ciągu 2 s, aby dosłać resztę.";
    return "Wybierz źródło i cel: 50%, ponownie ten sam cel: reszta floty.";
}

void MatchHud::DrawOrderControls(Gui& gui) {
    const float W = MobileWidth();
    if (controls_.HasMobileOrder(Now())) {
        const float w = std::min(W - 32, 620.0f);
        const Rect hint{(W - w) / 2, 351, w, 31};
        gui.DrawTexture(hint, gui.WhiteTexture(), ScaleMode::StretchToFill, kPanel);
        gui.Label(hint, HintText(), Text(13, kInk, false, TextAnchor::MiddleCenter));
        Note("hint", hint);
        const Rect cancel{10, 389, 54, 50};
        if (gui.Button(cancel, "×", ButtonStyle(26, kPanel, kCyan))) controls_.CancelMobileOrder();
        Note("cancel", cancel);
    }
    if (controls_.mobileSkillPlaced) {
        const Rect use{W - 146, 389, 132, 50};
        const bool valid = controls_.MobileSkillAreaValid();
        const bool was = gui.Enabled();
        gui.SetEnabled(was && valid);
        if (gui.Button(use, "UŻYJ", ButtonStyle(14, {0.1f, 0.45f, 0.6f, 0.95f}, kInk))) controls_.ConfirmMobileSkill();
        gui.SetEnabled(was);
        Note("confirm", use, 0, valid ? 1 : 0);
    }
}

void MatchHud::DrawSkillBar(Gui& gui) {
    const float W = MobileWidth();
    const Planet* armedSource = controls_.MobileArmedSkillSource();
    for (int k = 0; k < 4; ++k) {
        Planet* s = match_.SkillSource(k);
        const Rect r{W / 2 - 136 + 72 * float(k), 382, 56, 50};
        const bool enabled = s && s->cooldown <= 0 && (!match_.training || match_.training->AllowsSkill(k));
        const bool armed = s && s == armedSource;
        const Color tint = armed ? kGold : enabled ? kCyan : Color{0.3f, 0.38f, 0.48f, 1};
        const bool was = gui.Enabled();
        gui.SetEnabled(was && enabled);
        if (gui.Button(r, kSkillNames[k], ButtonStyle(10, kPanel, tint))) controls_.ArmSkill(s, k);
        gui.SetEnabled(was);
        if (armed) gui.DrawTexture({r.x + 12, r.Bottom() - 3, r.width - 24, 2}, gui.WhiteTexture(), ScaleMode::StretchToFill, kGold);
        if (!touchScheme) gui.Label({r.x + 2, r.y - 12, 16, 14}, std::to_string(k + 1), Text(10, kMuted, false, TextAnchor::MiddleLeft));
        float dial = 0;
        if (s && s->cooldown > 0) {
            // Cooldown dial: a shrinking bar and the seconds left.
            const float duration = match_.SkillCooldownFor(s->owner, MatchRules::SkillCooldown);
            dial = std::clamp(s->cooldown / duration, 0.0f, 1.0f);
            gui.DrawTexture({r.x + 5, r.Bottom() - 8, (r.width - 10) * dial, 3}, gui.WhiteTexture(), ScaleMode::StretchToFill, kMuted);
            gui.Label({r.x + 5, r.y + 2, r.width - 10, 14}, std::to_string(int(std::ceil(s->cooldown))),
                      Text(11, kMuted, true, TextAnchor::MiddleCenter));
        }
        elements_.push_back({"skill", s ? s->localId : 0, k, r, tint, enabled ? 1.0f : 0.0f, true});
    }
}

void MatchHud::DrawDefensePanel(Gui& gui) {
    if (!DefensePanelVisible()) return;
    const Rect r = DefensePanelRect();
    const GuiTexture white = gui.WhiteTexture();
    gui.DrawTexture(r, white, ScaleMode::StretchToFill, {kGold.r, kGold.g, kGold.b, 0.7f});
    gui.DrawTexture({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, white, ScaleMode::StretchToFill, kPanel);
    gui.DrawTexture({r.x + 53, r.y + 12, 1, r.height - 24}, white, ScaleMode::StretchToFill, kMuted);
    gui.Label({r.x + 12, r.y + 12, 32, 34}, "◈", Text(22, kCyan, true, TextAnchor::MiddleCenter));
    gui.Label({r.x + 65, r.y + 9, 68, 22}, "OBRONA", Text(14, kInk, true, TextAnchor::MiddleLeft));
    const int bonus = match_.DefenseBonus(*match_.selected);
    gui.Label({r.x + 134, r.y + 9, 64, 22}, "+" + std::to_string(bonus) + "%", Text(16, kCyan, true, TextAnchor::MiddleLeft));
    const int n = match_.DefenseLinkCount(*match_.selected);
    std::string links;
    if (n == 0)
        links = "Brak aktywnych szlaków";
    else if (n == 1)
        links = "1 aktywny szlak";
    else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        links = std::to_string(n) + " aktywne szlaki";
    else
        links = std::to_string(n) + " aktywnych szlaków";
    gui.Label({r.x + 65, r.y + 31, r.width - 73, 18}, links, Text(11, kMuted, false, TextAnchor::MiddleLeft));
    Note("defensePanel", r, match_.selected->localId, bonus);
}

void MatchHud::DrawPlayers(Gui& gui) {
    const Rect r = PlayersRect();
    const GuiTexture white = gui.WhiteTexture();
    gui.DrawTexture(r, white, ScaleMode::StretchToFill, {0.012f, 0.03f, 0.07f, 0.85f});
    gui.Label({r.x + 10, r.y, r.width - 20, 18}, "FLOTA", Text(10, kMuted, true, TextAnchor::MiddleLeft));
    for (int a = 0, o = 1; o <= match_.botCount + 1 && o <= kMaxPlayers; ++o, ++a) {
        const Rect row{r.x, r.y + 21 + 23 * float(a), r.width, 23};
        const bool alive = match_.alive[o];
        const Color c = alive ? PlayerColor(o) : kMuted;
        if (o == match_.localPlayer)
            gui.DrawTexture({row.x + 4, row.y + 2, row.width - 8, row.height - 4}, white, ScaleMode::StretchToFill, {0.12f, 0.3f, 0.4f, 0.22f});
        gui.DrawTexture({row.x + 10, row.y + row.height / 2 - 4, 3, 8}, white, ScaleMode::StretchToFill, c);
        const std::string name = o == match_.localPlayer ? match_.playerName : "Bot " + std::to_string(o - 1);
        gui.Label({row.x + 20, row.y, row.width - 86, row.height}, name, Text(13, c, true, TextAnchor::MiddleLeft));
        gui.Label({row.x + row.width - 62, row.y, 48, row.height}, alive ? std::to_string(match_.TotalShips(o)) : "—",
                  Text(13, kInk, true, TextAnchor::MiddleRight));
        Note("player", row, 0, o, c, alive ? 1.0f : 0.0f);
    }
    Note("players", r);
}

void MatchHud::DrawNavigation(Gui& gui) {
    const float W = MobileWidth();
    const Rect mother{W - 126, 8, 52, 48}, menu{W - 66, 8, 52, 48};
    if (gui.Button(mother, GuiContent("⌂", "Pokaż planetę matkę"), ButtonStyle(24, kPanel, kCyan))) controls_.FocusMobileMother();
    if (gui.Button(menu, GuiContent("≡", "Menu meczu"), ButtonStyle(24, kPanel, kCyan))) {
        controls_.mobileMenu = true;
        controls_.touchGesture.Reset();
        controls_.ClearMobileFollowUp();
    }
    Note("motherButton", mother);
    Note("menuButton", menu);
}

void MatchHud::DrawPause(Gui& gui) {
    const float W = MobileWidth(), scale = MobileScale();
    App* app = App::Current();
    const float sw = app ? float(app->ScreenWidth()) / scale : W;
    gui.DrawTexture({0, 0, sw, 450}, gui.WhiteTexture(), ScaleMode::StretchToFill, {0.012f, 0.023f, 0.048f, 0.9f});
    const float x0 = W / 2 - 220, x1 = x0 + 24;
    const Rect card{x0, 50, 440, 350};
    gui.DrawTexture(card, gui.WhiteTexture(), ScaleMode::StretchToFill, {0.04f, 0.08f, 0.15f, 0.97f});
    gui.Label({x1, 66, 392, 18}, "VEXMORA", Text(11, kGold, true, TextAnchor::MiddleLeft));
    gui.Label({x1, 90, 392, 34}, "Menu meczu", Text(26, kInk, true, TextAnchor::MiddleLeft));
    GuiStyle body = Text(14, kMuted, false, TextAnchor::UpperLeft);
    body.wordWrap = true;
    gui.Label({x1, 131, 392, 36}, "Rozgrywka nadal trwa. Wróć do floty, kiedy będziesz gotowy.", body);
    const Rect back{x1, 183, 392, 48};
    if (gui.Button(back, "WRÓĆ DO GRY", ButtonStyle(14, {0.1f, 0.45f, 0.6f, 0.95f}, kInk))) controls_.mobileMenu = false;
    if (!touchScheme)
        gui.Label({x1, 284, 392, 17}, "WASD · mapa     Home · matka     1–4 · umiejętności", Text(11, kMuted, false, TextAnchor::MiddleCenter));
    Note("pauseMenu", card);
    Note("resume", back);
}

bool MatchHud::HitTest(glm::vec2 screen) const {
    if (controls_.mobileMenu) return true;
    const glm::vec2 g = MobileGuiPoint(screen);
    const float W = MobileWidth(), x = g.x, y = g.y;
    if (y > 450 || y < 0 || x < 0 || x > W) return true;
    if (Inside(x, y, W / 2 - 140, W / 2 + 140, 380, 446)) return true;
    if (controls_.HasMobileOrder(Now()) && Inside(x, y, 10, 64, 389, 439)) return true;
    if (controls_.mobileSkillPlaced && Inside(x, y, W - 146, W - 14, 389, 439)) return true;
    if (DefensePanelVisible() && DefensePanelRect().Contains({x, y})) return true;
    if (PlayersRect().Contains({x, y}) || Inside(x, y, W - 126, W - 14, 8, 56)) return true;
    return false;
}

void MatchHud::Dump(JsonWriter& w) const {
    const float scale = MobileScale(), h = ScreenHeight();
    w.BeginObject();
    w.Field("scale", scale);
    w.Field("width", MobileWidth());
    w.Field("hint", controls_.HasMobileOrder(Now()) ? HintText() : std::string());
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
