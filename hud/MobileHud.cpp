// The controls of the match HUD a player touches or clicks: hint line, cancel and "UŻYJ", the
// skill bar, the skill area marker, the player list, the navigation buttons, the pause menu and
// the hit test that keeps presses over them away from the map.
#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/settings/Settings.h"
#include "play/Plural.h"
#include "hud/HudWidgets.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"
#include "hud/MatchHud.h"
#include "play/Plural.h"

namespace vex {
namespace {


// Indexed by skill kind, so the order must follow the kind values. MobileSkillHint rules out only
// negative kinds before indexing, so a new kind needs a name here too.
const char* const kSkillNames[4] = {"Skan", "Osłona", "EMP", "Działo"};
constexpr Color kDimSkill{0.3f, 0.38f, 0.48f, 1};

// Half-open ranges: a point exactly on x1 or y1 is outside, so two areas sharing an edge never
// both claim it.
bool Inside(float x, float y, float x0, float x1, float y0, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------

std::string MatchHud::MobileSkillHint() const {
    // A negative kind means no skill is armed and gives an empty hint; the check must come before
    // the name lookup below.
    const int kind = controls_.MobileArmedSkillKind();
    if (kind < 0) return {};
    const std::string n = kSkillNames[kind];
    if (!controls_.mobileSkillPlaced) {
        // The cannon asks for a planet rather than an area, so it has its own wording, shared by
        // touch and mouse.
        if (kind == kSkillCannon) return "Działo · wskaż wroga lub atakowaną planetę w zasięgu 20";
        return n + (touchScheme ? " · dotknij mapy, aby ustawić obszar" : " · kliknij mapę, aby ustawić obszar");
    }
    if (!controls_.MobileSkillAreaValid()) return "Osłona · brak własnych planet w obszarze — wskaż inne miejsce";
    return n + (touchScheme ? " · dotknij" : " · kliknij") + " okręgu z ptaszkiem, aby zatwierdzić · poza nim zmień cel";
}

// The first matching state wins: a selected planet under an EMP block, a selected planet, an armed
// skill, a repeatable order, then the general instruction. A selection therefore hides the skill
// hint even while a skill is armed.
std::string MatchHud::HintText() const {
    const Planet* s = view_.selected;
    const int me = view_.localPlayer;
    // The block is kept per player, so the local player's entry is read. Rounding up turns 2.1 s
    // left into "3 s", and the strict comparison keeps the text from reaching "0 s" while the
    // block holds.
    if (s && Rules().time < s->empBlockedUntil[me])
        return "EMP · wysyłanie zablokowane jeszcze przez " + std::to_string(int(std::ceil(s->empBlockedUntil[me] - Rules().time))) + " s";
    // CountOf gets the three Polish plural forms, as in 1 statek, 2 statki, 5 statków.
    if (s)
        return CountOf(Rules().AvailableTroops(*s, me), "statek", "statki", "statków") +
               (touchScheme ? " · dotknij celu: 50% · drugi raz: reszta" : " · kliknij cel: 50% · drugi raz: reszta");
    if (controls_.MobileArmedSkillSource()) return MobileSkillHint();
    // The source alone is not enough: once the deadline passes, the hint falls back to the general
    // one even if mobileOrderSource is still set.
    if (controls_.mobileOrderSource && Now() <= controls_.mobileOrderUntil)
        return std::string(touchScheme ? "Dotknij" : "Kliknij") + " ponownie tego samego celu w ciągu 2 s, aby dosłać resztę.";
    return "Wybierz źródło i cel: 50%, ponownie ten sam cel: reszta floty.";
}

// ---- Order controls ----------------------------------------------------------------------------

void MatchHud::DrawOrderControls(Gui& gui) {
    // MobileUiAt uses this same condition for the cancel button, so the button and the area it
    // blocks on the map appear and vanish together.
    if (controls_.HasMobileOrder(Now())) {
        const Rect hint = HintRect();
        const std::string text = HintText();
        VexMenuUi::Hint(gui, hint, text, 13);
        Note("hint", hint, 0, 0, VexMenuUi::Ink, 0, text);
        // Spans x 10 to 64 and y 389 to 439, numbers that MobileUiAt repeats by hand; change both
        // together.
        const Rect cancel{10, 389, 54, 50};
        if (VexMenuUi::IconButton(gui, cancel, VexMenuIcons::Get(gui, 7), VexMenuUi::Cyan, true, false, {})) controls_.CancelMobileOrder();
        Note("cancel", cancel, 0, 0, VexMenuUi::Cyan);
    }
    // Tested after the cancel button has run, so a cancel click in this pass is already taken into
    // account here.
    if (controls_.mobileSkillPlaced) {
        const Rect use = MobileSkillConfirmRect();
        // An invalid area keeps the button on screen but disabled, and the note carries the same
        // flag for scripted checks.
        const bool valid = controls_.MobileSkillAreaValid();
        if (VexMenuUi::Button(gui, use, "UŻYJ", true, valid, 14)) controls_.ConfirmMobileSkill();
        Note("confirm", use, 0, valid ? 1 : 0, VexMenuUi::Gold, valid ? 1.0f : 0.0f, "UŻYJ");
    }
}

// ---- Skill bar and marker ----------------------------------------------------------------------

void MatchHud::DrawMobileSkill(Gui& gui, const Rect& r, int kind) {
    // Null when no planet can supply this skill; the button is then drawn dim and disabled and
    // noted with planet 0 and state "none".
    Planet* s = view_.SkillSource(kind);
    // A lesson can forbid single skills; outside a lesson the training pointer is null and only
    // the source and its cooldown count.
    const bool enabled = s && s->cooldown <= 0 && (!Rules().training || Rules().training->AllowsSkill(kind));
    const Planet* armedSource = controls_.MobileArmedSkillSource();
    // Testing s first matters: with no source and nothing armed both pointers are null, and the
    // bare comparison would light the button as armed.
    const bool armed = s && s == armedSource;
    const Color tint = armed ? VexMenuUi::Gold : enabled ? VexMenuUi::Cyan : kDimSkill;
    if (VexMenuUi::IconButton(gui, r, SkillIcons::Get(gui, kind), tint, enabled, false, {})) controls_.ArmSkill(s, kind);
    if (armed) VexMenuUi::Fill(gui, {r.x + 12, r.y + r.height - 3, r.width - 24, 2}, VexMenuUi::Gold);
    // Key digits start at 1 while kinds start at 0, so kind 0 is labelled "1".
    if (!touchScheme) VexMenuUi::Text(gui, {r.x + 2, r.y - 12, 16, 14}, std::to_string(kind + 1), 10, VexMenuUi::Muted, false, TextAnchor::MiddleLeft);
    float dial = 0;
    if (s && s->cooldown > 0) {
        // The engineer's skills come back sooner, so his dial runs over a shorter cycle.
        const float duration = view_.CommanderFor(s->owner) == 2 ? 18.0f : 20.0f;
        VexMenuUi::Cooldown(gui, {r.x + 5, r.y + 2, r.width - 10, r.height - 4}, s->cooldown, duration, 11);
        // The note stores the dial's step rather than the raw seconds, so the dumped text changes
        // only when the step does.
        dial = float(VexMenuUi::CooldownStep(s->cooldown, duration));
    }
    // value: kind; fill: 1 enabled; text: armed / ready / cooling / none, with the dial step.
    const std::string state = !s ? "none" : armed ? "armed" : s->cooldown > 0 ? "cooldown " + std::to_string(int(dial)) : enabled ? "ready" : "locked";
    Note("skill", r, s ? s->localId : 0, kind, tint, enabled ? 1.0f : 0.0f, state);
}

// Draws a slanted line as a flat bar, 4 units thick and centred on the line, turned about its
// start point. A stroke over (9, 9) becomes a bar about 12.7 long at 45 degrees, which points down
// to the right because y grows downwards.
void MatchHud::DrawConfirmationStroke(Gui& gui, glm::vec2 start, glm::vec2 end, Color color) {
    const GuiMatrix saved = gui.Matrix();
    const glm::vec2 d = end - start;
    const float degrees = std::atan2(d.y, d.x) * 57.29578f;
    // The rightmost matrix applies first: the bar is rotated around the origin, then moved to the
    // start, then put through the caller's matrix. Swapping the first two would swing the start
    // point away.
    gui.SetMatrix(saved * GuiMatrix::Translation(start.x, start.y) * GuiMatrix::Rotation(degrees));
    VexMenuUi::Fill(gui, {0, -2, glm::length(d), 4}, color);
    gui.SetMatrix(saved);
}

void MatchHud::DrawMobileSkillMarker(Gui& gui) {
    // The marker belongs to the source it was placed for; if another source is armed, or none, the
    // old marker is not drawn.
    if (!controls_.mobileSkillPlaced || !controls_.mobileSkillSource || controls_.mobileSkillSource != controls_.MobileArmedSkillSource())
        return;
    glm::vec2 p;
    // With the centre behind the camera there is no screen position, so nothing is drawn or noted
    // in this pass.
    if (!MobileWorldLabel(controls_.mobileSkillCenter, p)) return;
    const bool valid = controls_.MobileSkillAreaValid();
    const Color color = valid ? VexMenuUi::Gold : VexMenuUi::Red;
    float radius = 32;
    if (touchScheme) {
        radius = 52;
        // A cannon target on touch gets a ring 14 units outside the planet, but never below 52: a
        // planet radius of 30 gives 44 and stays at 52, while 50 gives 64.
        if (controls_.mobileSkillKind == kSkillCannon && controls_.mobileSkillTarget)
            radius = std::max(52.0f, MobilePlanetRadius(*controls_.mobileSkillTarget) + 14);
    }
    const Color saved = gui.DrawColor();
    const Rect circle{p.x - radius, p.y - radius, 2 * radius, 2 * radius};
    gui.DrawTexture(circle, HudWidgets::ConfirmCircle(gui), ScaleMode::StretchToFill, color);
    if (valid) {
        // A check mark: tap inside to confirm.
        DrawConfirmationStroke(gui, {p.x - 12, p.y}, {p.x - 3, p.y + 9}, color);
        DrawConfirmationStroke(gui, {p.x - 3, p.y + 9}, {p.x + 15, p.y - 11}, color);
    } else {
        // An exclamation mark for an invalid area: a 14-unit bar, a 4-unit gap and a square dot.
        // The shape tells the state apart even without the colour.
        VexMenuUi::Fill(gui, {p.x - 2, p.y - 10, 4, 14}, color);
        VexMenuUi::Fill(gui, {p.x - 2, p.y + 8, 4, 4}, color);
    }
    gui.SetColor(saved);
    Note("skillMarker", circle, controls_.mobileSkillSource->localId, controls_.mobileSkillKind, color, valid ? 1.0f : 0.0f);
}

// ---- Player list and navigation ----------------------------------------------------------------

void MatchHud::DrawMobilePlayers(Gui& gui) {
    const Rect r = MobilePlayersRect();
    VexMenuUi::Fade(gui, r, 0.85f);
    VexMenuUi::Text(gui, {r.x + 10, r.y, r.width - 20, 18}, "FLOTA", 10, VexMenuUi::Muted, true, TextAnchor::MiddleLeft);
    Note("players", r, 0, 0, VexMenuUi::Muted);
    // Counts rows drawn, not player ids, so missing ids leave no gap: with ids 1 and 3 the rows
    // start 21 and 44 units below the panel's top.
    int a = 0;
    for (int o = 1; o <= kMaxPlayers; ++o) {
        bool exists = false;
        if (view_.online) {
            // Online ids come from the roster and may have gaps, so each id is looked up there.
            for (const RosterEntry& p : view_.roster) exists |= p.id == o;
        } else {
            // Offline ids run without gaps from 1, one human plus the bots: 3 bots give ids 1 to
            // 4.
            exists = o <= Rules().botCount + 1;
        }
        if (!exists) continue;
        DrawHudPlayerRow(gui, {r.x, r.y + 21 + 23 * float(a), r.width, 23}, o, 13);
        ++a;
    }
}

void MatchHud::DrawHudPlayerRow(Gui& gui, const Rect& r, int owner, int fontSize) {
    // The clamp keeps an odd owner id inside the array. A defeated player stays listed, in the
    // muted colour and with a dash for the ship total.
    const bool alive = Rules().alive[std::clamp(owner, 0, kMaxPlayers)];
    const Color c = alive ? PlayerColor(owner) : VexMenuUi::Muted;
    if (owner == view_.localPlayer) VexMenuUi::Fill(gui, {r.x + 4, r.y + 2, r.width - 8, r.height - 4}, {0.12f, 0.3f, 0.4f, 0.22f});
    VexMenuUi::Fill(gui, {r.x + 10, r.y + r.height / 2 - 4, 3, 8}, c);
    const Rect portrait{r.x + 18, r.y + 2, (r.height - 4) * 0.75f, r.height - 4};
    if (hooks.drawPortrait) {
        hooks.drawPortrait(portrait, owner);
        Note("playerPortrait", portrait, 0, owner, c);
    }
    const std::string name = HudText::PlayerName(view_, playerName, owner);
    // The name starts right of the portrait and ends 4 units before the total's column (width - 66
    // against width - 62), so a long name cannot run into the number.
    VexMenuUi::Fit(gui, {r.x + 39, r.y, r.width - 105, r.height}, name, fontSize, c, true, TextAnchor::MiddleLeft);
    const std::string total = alive ? std::to_string(view_.TotalShips(owner)) : "—";
    VexMenuUi::Fit(gui, {r.x + r.width - 62, r.y, 48, r.height}, total, fontSize, VexMenuUi::Ink, true, TextAnchor::MiddleRight);
    Note("player", r, 0, owner, c, alive ? 1.0f : 0.0f, name + " | " + total);
}

// Only draws, notes and reports the click; acting on it is left to the caller. Kind 0 is the
// mother planet button, and other values get the menu caption.
bool MatchHud::MobileNavigationButton(Gui& gui, const Rect& r, int kind) {
    const bool clicked = VexMenuUi::IconButton(gui, r, MobileNavigationIcons::Get(gui, kind), VexMenuUi::Cyan, true, true, kind == 0 ? "Pokaż planetę matkę" : "Menu meczu");
    Note(kind == 0 ? "motherButton" : "menuButton", r, 0, kind, VexMenuUi::Cyan);
    return clicked;
}

// ---- Pause menu --------------------------------------------------------------------------------

void MatchHud::DrawMatchPause(Gui& gui) {
    const GuiMatrix saved = gui.Matrix();
    const Rect safe = MobileSafe();
    const float scale = MobileScale();
    // The safe area counts y from the bottom and the GUI from the top, so its top edge is
    // converted: on a screen 900 high, a safe area at y 40 and 800 high starts 60 pixels down. The
    // matrix replaces the current one instead of multiplying it.
    gui.SetMatrix(GuiMatrix::Translation(safe.x, ScreenHeight() - (safe.y + safe.height)) * GuiMatrix::Scaling(scale, scale));
    DrawMobilePause(gui, MobileWidth());
    gui.SetMatrix(saved);
}

void MatchHud::DrawMobilePause(Gui& gui, float w) {
    const Rect safe = MobileSafe();
    const float scale = MobileScale(), sh = ScreenHeight();
    // The backdrop covers the whole screen, insets included, so it starts at negative HUD
    // coordinates: a left inset of 60 pixels at scale 2 gives x = -30.
    VexMenuUi::Fill(gui, {-safe.x / scale, -(sh - (safe.y + safe.height)) / scale, ScreenWidth() / scale, sh / scale},
         {0.012f, 0.023f, 0.048f, 0.9f});
    // The 440-unit card is centred, and 24 units of padding on both sides leave the 392 used as
    // content width below.
    const float x0 = w / 2 - 220, x1 = x0 + 24;
    const Rect card{x0, 50, 440, 350};
    VexMenuUi::Card(gui, card);
    Note("pauseMenu", card);
    VexMenuUi::Text(gui, {x1, 66, 392, 18}, "VEXMORA", 11, VexMenuUi::Gold, true, TextAnchor::MiddleLeft);
    VexMenuUi::Text(gui, {x1, 90, 392, 34}, "Menu meczu", 26, VexMenuUi::Ink, true, TextAnchor::MiddleLeft);
    VexMenuUi::Text(gui, {x1, 131, 392, 36}, "Rozgrywka nadal trwa. Wróć do floty, kiedy będziesz gotowy.", 14, VexMenuUi::Muted, false,
         TextAnchor::UpperLeft, true);
    const Rect back{x1, 183, 392, 48};
    // Clearing the flag is all it takes to resume, as the match never stopped; the rest of the
    // menu is still drawn in this pass.
    if (VexMenuUi::Button(gui, back, "WRÓĆ DO GRY", true, true, 14)) controls_.mobileMenu = false;
    Note("resume", back, 0, 0, VexMenuUi::Gold, 0, "WRÓĆ DO GRY");
    const bool music = bool(hooks.musicCaption);
    if (touchScheme) {
        // Two 188-unit buttons with a 16-unit gap fill the 392 content width. Without a music
        // caption the right half stays empty.
        const Rect vibrate{x1, 243, 188, 44};
        const std::string caption = std::string("Wibracje: ") + (controls_.mobileVibrate ? "włączone" : "wyłączone");
        if (VexMenuUi::Button(gui, vibrate, caption, false, true, 14)) {
            controls_.mobileVibrate = !controls_.mobileVibrate;
            // Saved at once on each toggle. Without a settings store the switch still works, but
            // only through the flag in the controls.
            if (hooks.settings) {
                hooks.settings->SetInt("VexVibrate", controls_.mobileVibrate ? 1 : 0);
                hooks.settings->Save();
            }
        }
        Note("vibrate", vibrate, 0, controls_.mobileVibrate ? 1 : 0, VexMenuUi::Ink, 0, caption);
        if (music) {
            const Rect m{x0 + 228, 243, 188, 44};
            const std::string c = hooks.musicCaption();
            // The caption hook alone decides whether the button shows, so the click hook needs its
            // own check; calling an empty std::function throws.
            if (VexMenuUi::Button(gui, m, c, false, true, 14) && hooks.cycleMusic) hooks.cycleMusic();
            Note("music", m, 0, 0, VexMenuUi::Ink, 0, c);
        }
    } else {
        if (music) {
            const Rect m{x1, 243, 392, 38};
            const std::string c = hooks.musicCaption();
            if (VexMenuUi::Button(gui, m, c, false, true, 14) && hooks.cycleMusic) hooks.cycleMusic();
            Note("music", m, 0, 0, VexMenuUi::Ink, 0, c);
        }
        const Rect keys{x1, 284, 392, 17};
        const char* help = "WASD · mapa     Home · matka     1–4 · umiejętności";
        VexMenuUi::Text(gui, keys, help, 11, VexMenuUi::Muted, false, TextAnchor::MiddleCenter);
        Note("keyHelp", keys, 0, 0, VexMenuUi::Muted, 0, help);
    }
    VexMenuUi::Rule(gui, {x1, 304, 392, 1});
    const Rect leave{x1, 325, 392, 44};
    // Leaving needs somewhere to go back to: without a main menu the button stays disabled.
    if (VexMenuUi::Button(gui, leave, "OPUŚĆ MECZ", false, bool(hooks.leaveMatch), 14)) {
        // Closed before the hook runs, so the callback already finds the menu shut.
        controls_.mobileMenu = false;
        if (hooks.leaveMatch) hooks.leaveMatch();
    }
    Note("leave", leave, 0, hooks.leaveMatch ? 1 : 0, VexMenuUi::Ink, 0, "OPUŚĆ MECZ");
}

// ---- Hit test ----------------------------------------------------------------------------------

bool MatchHud::MobileUiAt(glm::vec2 screen) const {
    // The guide and the training overlay are asked first, in raw screen coordinates, before any
    // conversion to HUD units.
    if (guide_.TrainingUiAt(screen) || (hooks.trainingUiAt && hooks.trainingUiAt(screen))) return true;
    // A front-end screen or the open pause menu claims the whole screen, so no press reaches the
    // map behind it.
    if (FrontEndOpen() || controls_.mobileMenu) return true;
    const glm::vec2 g = MobileGuiPoint(screen);
    const float W = MobileWidth(), x = g.x, y = g.y;
    // Points outside the canvas, such as those in the safe area's insets, count as HUD and never
    // become map orders.
    if (y > 450 || y < 0 || x < 0 || x > W) return true;
    // The bottom centre strip is claimed in every state of the match: on a canvas 800 wide it runs
    // from x 260 to 540.
    if (Inside(x, y, W / 2 - 140, W / 2 + 140, 380, 446)) return true;
    if (controls_.HasMobileOrder(Now()) && Inside(x, y, 10, 64, 389, 439)) return true;
    // The position is written out here instead of taken from MobileSkillConfirmRect, so moving
    // that button means updating these numbers as well.
    if (controls_.mobileSkillPlaced && Inside(x, y, W - 146, W - 14, 389, 439)) return true;
    if (DefensePanelVisible() && DefensePanelRect().Contains({x, y})) return true;
    if (MobilePlayersRect().Contains({x, y}) || Inside(x, y, W - 126, W - 14, 8, 56)) return true;
    // Alarm and objective block the map only while shown; when hidden, presses in their place go
    // through to the planets.
    if (AlarmShown() && MobileAlarmRect().Contains({x, y})) return true;
    if (ObjectiveShown() && MobileObjectiveRect().Contains({x, y})) return true;
    return false;
}

}  // namespace vex
