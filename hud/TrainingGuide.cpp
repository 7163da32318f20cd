/*
 * Draws the lesson overlay on the match HUD and runs its buttons, asking a TrainingGuideSource for
 * the state again in each pass. The static rectangle functions place the pieces in HUD units and
 * serve both drawing and the hit test. DrawTrainingHUD sets the HUD matrix, draws the panel, skill
 * halo and cards, then restores the matrix for the planet halo, which is placed in screen pixels.
 * A false result from a drawing step means a button has acted on the source, so the rest of the
 * pass is dropped. The panel and card rectangles of the latest pass stay readable until the next
 * one clears them.
 */
#include "hud/TrainingGuide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/Gui.h"
#include "hud/HudWidgets.h"
#include "hud/MatchHud.h"
#include "hud/TrainingVoiceIcons.h"
#include "match/Commanders.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"

namespace vex {
namespace {

// Both halos share one gold; the planet's is more opaque than the skill button's.
constexpr Color kHintHalo{1, 0.83f, 0.35f, 0.7f};
constexpr Color kPlanetHalo{1, 0.83f, 0.35f, 0.85f};
constexpr const char* kAlarmTitle = "ALARM · MATKA ATAKOWANA";
// These three tables are indexed by commander number, so each needs an entry for every commander
// the card draws.
constexpr const char* kPickIds[4] = {"trainingPick0", "trainingPick1", "trainingPick2", "trainingPick3"};
constexpr const char* kNameIds[4] = {"trainingName0", "trainingName1", "trainingName2", "trainingName3"};
constexpr const char* kPortraitIds[4] = {"trainingPortrait0", "trainingPortrait1", "trainingPortrait2", "trainingPortrait3"};

// Left and top edges inside, right and bottom outside.
bool Inside(const Rect& r, glm::vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

}  // namespace

// ---- Rectangles ------------------------------------------------------------------------------

float TrainingGuide::TrainingWidth(float W) { return std::clamp(W - 440, 260.0f, 500.0f); }

// Below 340 units wide the panel grows from 160 to 188 high, giving the instruction more room. For
// W = 800 the width is 800 - 440 = 360, so the panel is 160 high and starts at x = 220.
Rect TrainingGuide::TrainingPanel(float W) {
    const float pw = TrainingWidth(W), ph = pw < 340 ? 188.0f : 160.0f;
    return {(W - pw) / 2, 6, pw, ph};
}

// Hangs 4 units below the panel and follows its width, so it moves down with the taller narrow
// panel: y is 170 under a 160-high panel and 198 under a 188-high one.
Rect TrainingGuide::TrainingEconomyRect(float W) {
    const Rect p = TrainingPanel(W);
    return {p.x, p.Bottom() + 4, p.width, 44};
}

// The height is capped so that the card ends at 372 at the lowest, 10 units above the skill halos
// at 382. Under the narrow panel, which ends at 194, that leaves 372 - 194 - 8 = 170, just the
// maximum height.
Rect TrainingGuide::TrainingCommanderRect(float W) {
    const Rect p = TrainingPanel(W);
    const float cw = std::min(W - 32, 680.0f), ch = std::min(372 - p.Bottom() - 8, 170.0f);
    return {(W - cw) / 2, p.Bottom() + 8, cw, ch};
}

// Four 68-unit squares at a pitch of 72 span 3 * 72 + 68 = 284 units, hence the start 142 left of
// the centre. At W = 800 kind 0 starts at 258 and kind 3 ends at 542.
Rect TrainingGuide::SkillHintRect(float W, int kind) { return {W / 2 - 142 + 72 * float(kind), 382, 68, 68}; }

// May be null. DrawTrainingHUD and TrainingUiAt check it; the private drawing steps dereference it
// unchecked, so call them only after that check.
TrainingGuideSource* TrainingGuide::Source() const { return hud_.hooks.training; }

// ---- Hit test --------------------------------------------------------------------------------

bool TrainingGuide::TrainingUiAt(glm::vec2 screen) const {
    TrainingGuideSource* s = Source();
    if (!s || !s->LessonActive()) return false;
    // The rectangles are in HUD units, so the screen point is converted before any comparison.
    const glm::vec2 p = hud_.MobileGuiPoint(screen);
    const float W = hud_.MobileWidth();
    if (Inside(TrainingPanel(W), p)) return true;
    if (s->CommanderChoice() && Inside(TrainingCommanderRect(W), p)) return true;
    return s->Mission() == 6 && Inside(TrainingEconomyRect(W), p);
}

// ---- The pass --------------------------------------------------------------------------------

void TrainingGuide::DrawTrainingHUD(Gui& gui) {
    // Cleared before the early return, so a pass that draws nothing leaves empty rectangles
    // instead of those of the previous pass.
    panelShown_ = cardShown_ = {};
    TrainingGuideSource* s = Source();
    if (!s || !s->LessonActive() || hud_.controls_.mobileMenu) return;
    const GuiMatrix saved = gui.Matrix();
    const Rect safe = hud_.MobileSafe();
    const float scale = hud_.MobileScale();
    // The safe area is measured from the bottom of the screen but the GUI counts y downwards, so
    // its top edge is the screen height minus (y + height). With a height of 450 and a safe area
    // from 20 to 430, the HUD origin lands at y = 20.
    gui.SetMatrix(GuiMatrix::Translation(safe.x, hud_.ScreenHeight() - (safe.y + safe.height)) * GuiMatrix::Scaling(scale, scale));
    const Rect panel = TrainingPanel(hud_.MobileWidth());
    panelShown_ = panel;
    // A button of the panel or the card may have ended this match: nothing more of it is drawn.
    bool going = DrawPanel(gui, panel);
    if (going) {
        DrawSkillHint(gui);
        going = DrawExtendedTrainingUI(gui);
    }
    // Restored on both paths, also after a button has acted, so that later drawing does not
    // inherit the HUD scale.
    gui.SetMatrix(saved);
    gui.SetColor({1, 1, 1, 1});
    // The order matters: after a button has acted, the short circuit keeps the source from being
    // asked again.
    if (!going || s->Ready() || s->Failed()) return;
    DrawMapHighlight(gui);
}

// Draws from top to bottom: accent line, title, narrator column, instruction, button row. Each
// button in the row returns false straight after its call to the source, so nothing is read from
// the source after that.
bool TrainingGuide::DrawPanel(Gui& gui, const Rect& panel) {
    TrainingGuideSource& s = *Source();
    const float x = panel.x, y = panel.y, pw = panel.width, ph = panel.height;
    const bool narrow = pw < 340;
    const int mission = s.Mission();
    HudWidgets::MPlate(gui, panel);
    hud_.Note("trainingPanel", panel, 0, mission, VexMenuUi::Cyan);
    // The mother's alarm turns the panel's accent and title red.
    const bool alarm = hud_.view_.alarm.ships > 0;
    const Color accent = alarm ? VexMenuUi::Red : VexMenuUi::Cyan;
    const Rect line{x + 12, y + 1, pw - 24, 2};
    VexMenuUi::Fill(gui, line, accent);
    hud_.Note("trainingAccent", line, 0, alarm ? 1 : 0, accent);
    // Missions count from 0 but are shown from 1: mission 6 of 10 reads "7 / 10".
    const std::string title = alarm ? std::string(kAlarmTitle)
                                    : std::to_string(mission + 1) + " / " + std::to_string(s.LessonCount()) + " · " + s.LessonName(mission);
    const Rect titleRect{x + 12, y + 4, pw - 24, 22};
    VexMenuUi::Fit(gui, titleRect, title, 13, accent, true, TextAnchor::MiddleCenter);
    hud_.Note("trainingTitle", titleRect, 0, alarm ? 1 : 0, accent, 0, title);

    DrawTrainingGuide(gui, panel);

    const std::string instruction = s.Instruction();
    // Starts right of the narrator column and ends 14 units above the button row: in a 160-high
    // panel it runs from y + 31 to y + 116, and the row begins at y + 130.
    const Rect text{x + 80, y + 31, pw - 94, ph - 75};
    const int textSize = narrow ? 12 : 13;
    HudWidgets::MLabel(gui, text, instruction, textSize, TextAnchor::MiddleLeft);
    hud_.Note("trainingInstruction", text, 0, textSize, VexMenuUi::Ink, 0, instruction);

    // The 32 units are two outer margins of 10 and two gaps of 6. With pw = 360 each button is
    // about 109.3 wide and the third ends at 350.
    const float row = y + ph - 30, bw = (pw - 32) / 3;
    const int size = narrow ? 10 : 12;
    const Rect repeat{x + 10, row, bw, 27};
    // Noted before the button is handled, so the element is recorded even in the pass where the
    // press returns early.
    hud_.Note("trainingRepeat", repeat, 0, size, VexMenuUi::Ink, 1, "Powtórz");
    if (VexMenuUi::Button(gui, repeat, "Powtórz", false, true, size)) {
        s.RepeatLesson();
        return false;
    }
    const Rect menu{x + 16 + bw, row, bw, 27};
    hud_.Note("trainingMenu", menu, 0, 14, VexMenuUi::Ink, 1, "MENU");
    if (HudWidgets::MButton(gui, menu, "MENU")) {
        s.LeaveLessons();
        return false;
    }
    // The third slot stays empty until the lesson is completed; the other two buttons keep their
    // places either way.
    if (s.Ready()) {
        const Rect next{x + 22 + 2 * bw, row, bw, 27};
        const char* caption = s.HasNextLesson() ? "DALEJ" : "GRAJ";
        const int nextSize = narrow ? 11 : 13;
        hud_.Note("trainingNext", next, 0, nextSize, VexMenuUi::Gold, 1, caption);
        if (VexMenuUi::Button(gui, next, caption, true, true, nextSize)) {
            s.NextLesson();
            return false;
        }
    }
    return true;
}

// Returns nothing because its two buttons only switch or replay the voice, after which the panel
// goes on drawing.
void TrainingGuide::DrawTrainingGuide(Gui& gui, const Rect& panel) {
    TrainingGuideSource& s = *Source();
    const float px = panel.x, py = panel.y;
    const bool speaking = s.Speaking();
    const Rect frame{px + 10, py + 24, 52, 68};
    // The portrait is drawn 2 units inside this filled rectangle, so what stays visible is a
    // border: cyan while speaking, gold otherwise.
    VexMenuUi::Fill(gui, frame, speaking ? VexMenuUi::Cyan : VexMenuUi::Gold);
    const Rect portrait{px + 12, py + 26, 48, 64};
    // The hook is optional; without it only the filled frame appears.
    if (hud_.hooks.drawCommander) hud_.hooks.drawCommander(portrait, 0);
    hud_.Note("trainingNarrator", frame, 0, speaking ? 1 : 0, speaking ? VexMenuUi::Cyan : VexMenuUi::Gold);
    const Rect name{px + 8, py + 91, 60, 14};
    VexMenuUi::Fit(gui, name, VexCommanders::Names[0], 9, VexMenuUi::Gold, true, TextAnchor::MiddleCenter);
    hud_.Note("trainingNarratorName", name, 0, 0, VexMenuUi::Gold, 0, VexCommanders::Names[0]);
    if (speaking) {
        // Level bars rising from the portrait's bottom edge while the Admiral talks.
        const double t = hud_.Now();
        for (int i = 0; i < 4; ++i) {
            // Each bar is 3 to 10 units high, and the 0.9 phase step keeps neighbours from moving
            // together. The noted rectangle below covers the tallest case: it starts 10 above the
            // common base at py + 87 and is 3 * 10 + 5 = 35 wide.
            const float h = float(std::abs(std::sin(0.9 * i + 9 * t))) * 7 + 3;
            VexMenuUi::Fill(gui, {px + 17 + 10 * float(i), py + 87 - h, 5, h}, VexMenuUi::Cyan);
        }
        hud_.Note("trainingLevels", {px + 17, py + 77, 35, 10}, 0, 4, VexMenuUi::Cyan);
    }
    const bool on = s.VoiceEnabled();
    const Rect voice{px + 8, py + 107, 28, 28};
    hud_.Note("trainingVoice", voice, 0, on ? 1 : 0, on ? VexMenuUi::Cyan : VexMenuUi::Muted, 1, on ? "on" : "off");
    // Icon 2 replaces icon 0 when the voice is off. The button itself stays enabled, or the voice
    // could not be switched on again.
    if (TrainingVoiceButton(gui, voice, on ? 0 : 2, on ? VexMenuUi::Cyan : VexMenuUi::Muted, true)) s.ToggleVoice();
    const Rect replay{px + 40, py + 107, 28, 28};
    hud_.Note("trainingReplay", replay, 0, 1, on ? VexMenuUi::Gold : VexMenuUi::Muted, on ? 1.0f : 0.0f);
    // Replay can be pressed only while the voice is on; otherwise its icon is muted.
    if (TrainingVoiceButton(gui, replay, 1, VexMenuUi::Gold, on)) s.ReplayVoice();
}

// Draws a card with the icon inset by 3 units, then lays an invisible button over the whole square
// to catch the click.
bool TrainingGuide::TrainingVoiceButton(Gui& gui, const Rect& r, int icon, const Color& tint, bool enabled) {
    VexMenuUi::Card(gui, r);
    const Color saved = gui.DrawColor();
    gui.DrawTexture({r.x + 3, r.y + 3, r.width - 6, r.height - 6}, VexTrainingVoiceIcons::Get(gui, icon), ScaleMode::ScaleToFit,
                    enabled ? tint : VexMenuUi::Muted);
    gui.SetColor(saved);
    const bool guiEnabled = gui.Enabled();
    // Combined with the current state, so a button inside a disabled GUI stays disabled. The
    // previous state is put back right after the button.
    gui.SetEnabled(guiEnabled && enabled);
    const bool clicked = HudWidgets::InvisibleButton(gui, r);
    gui.SetEnabled(guiEnabled);
    if (clicked) VexMenuUi::Click(false);
    return clicked;
}

void TrainingGuide::DrawSkillHint(Gui& gui) {
    TrainingGuideSource& s = *Source();
    if (!hud_.touchScheme || s.Ready() || s.Failed()) return;
    const int kind = s.SkillHint();
    // Kinds outside 0 to 3, including -1 for no hint, have no place in the row.
    if (kind < 0 || kind > 3) return;
    const Rect r = SkillHintRect(hud_.MobileWidth(), kind);
    const Color saved = gui.DrawColor();
    gui.DrawTexture(r, VexmoraUi::Halo(gui), ScaleMode::StretchToFill, kHintHalo);
    gui.SetColor(saved);
    hud_.Note("trainingSkillHalo", r, 0, kind, kHintHalo);
}

// True also when there is no card to draw; only a commander pick gives false.
bool TrainingGuide::DrawExtendedTrainingUI(Gui& gui) {
    TrainingGuideSource& s = *Source();
    // Leaves before cardShown_ is set, so a completed or failed lesson reports no card.
    if (s.Ready() || s.Failed()) return true;
    const float W = hud_.MobileWidth();
    if (s.Mission() == 6) {
        const Rect card = TrainingEconomyRect(W);
        cardShown_ = card;
        VexMenuUi::Card(gui, card);
        const Planet* emp = s.EconomyPlanet();
        // Without an EMP planet the card still appears, with a bonus of 0 and a noted id of 0.
        const int bonus = emp ? hud_.view_.DefenseBonus(*emp) : 0;
        const std::string text = "MATKA +2,8/s · DUŻA +2/s · EMP +0/s\nOBRONA EMP: +" + std::to_string(bonus) + "%";
        VexMenuUi::Text(gui, {card.x + 8, card.y + 3, card.width - 16, 38}, text, 12, VexMenuUi::Cyan, false,
                        TextAnchor::MiddleCenter);
        hud_.Note("trainingEconomy", card, emp ? emp->localId : 0, bonus, VexMenuUi::Cyan, 0, text);
    }
    if (!s.CommanderChoice()) return true;
    const Rect card = TrainingCommanderRect(W);
    // Only one card rectangle is kept; if both cards are drawn, the commander card replaces the
    // economy card here.
    cardShown_ = card;
    const float cx = card.x, cy = card.y, cw = card.width, ch = card.height;
    VexMenuUi::Card(gui, card);
    const int expected = s.ExpectedCommander();
    hud_.Note("trainingCommanders", card, 0, expected, VexMenuUi::Gold);
    // The 93 units reserved leave room for the margin, name and button below the portrait. A card
    // of 680 x 170 gives a = 72 and columns of (680 - 20) / 4 = 165.
    const float a = std::min(ch - 93, 72.0f), b = (cw - 20) / 4;
    // The id tables and the column width are both laid out for four commanders, so Count must not
    // exceed 4.
    for (int k = 0; k < VexCommanders::Count; ++k) {
        const float ck = cx + 10 + b * float(k);
        const bool lessons = k == expected;
        const Rect portrait{ck + b / 2 - 0.375f * a, cy + 10, 0.75f * a, a};
        if (hud_.hooks.drawCommander) hud_.hooks.drawCommander(portrait, k);
        hud_.Note(kPortraitIds[k], portrait, 0, k, VexMenuUi::Ink);
        const Rect name{ck + 3, cy + a + 16, b - 6, 23};
        const Color colour = lessons ? VexMenuUi::Gold : VexMenuUi::Muted;
        VexMenuUi::Fit(gui, name, VexCommanders::Names[size_t(k)], 12, colour, true, TextAnchor::MiddleCenter);
        hud_.Note(kNameIds[k], name, 0, k, colour, 0, VexCommanders::Names[size_t(k)]);
        const Rect pick{ck + 7, cy + ch - 42, b - 14, 32};
        hud_.Note(kPickIds[k], pick, 0, k, lessons ? VexMenuUi::Gold : VexMenuUi::Ink, lessons ? 1.0f : 0.0f, "WYBIERZ");
        // The expected commander is only highlighted; each of the buttons is enabled and passes
        // its own index on.
        if (VexMenuUi::Button(gui, pick, "WYBIERZ", lessons, true, 11)) {
            s.PickCommander(k);
            return false;
        }
    }
    return true;
}

void TrainingGuide::DrawMapHighlight(Gui& gui) {
    Planet* p = Source()->Highlight();
    glm::vec2 at;
    // No halo is drawn when the step has no planet or ScreenOf gives no screen position for it.
    if (!p || !hud_.controls_.ScreenOf({p->pos.x, p->pos.y, p->pos.z}, at)) return;
    // A halo breathing between 76 and 92 pixels across, in screen pixels whatever the HUD scale.
    const float m = 42 + 4 * float(std::sin(4 * hud_.Now()));
    // The projected point counts y from the bottom, so it is flipped here: at height 450 with at.y
    // = 100 and m = 42 the top edge is 308.
    const Rect r{at.x - m, hud_.ScreenHeight() - at.y - m, 2 * m, 2 * m};
    const Color saved = gui.DrawColor();
    gui.DrawTexture(r, VexmoraUi::Halo(gui), ScaleMode::StretchToFill, kPlanetHalo);
    gui.SetColor(saved);
    hud_.NotePixels("trainingHighlight", r, p->localId, 0, kPlanetHalo);
}

}  // namespace vex
