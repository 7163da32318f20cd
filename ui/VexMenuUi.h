#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTexture.h"
#include "engine/gui/GuiTypes.h"
#include "ui/MenuSpace.h"

namespace vex {

class Gui;

// The widget layer under every screen of the game: palette, text styles, generated panel
// textures, menu space and some twenty drawing operations. Widgets keep no state: a button
// reports its click in the same call that draws it.
//
// Every operation takes the GUI it draws into and works in that GUI's current coordinates
// (menu space between Begin and End; the HUD sets its own matrix). Rectangles are
// (x, y, width, height) with y growing downwards; colours are RGBA in 0..1.
//
// All pictures (panels, shade, cooldown arcs, icons, halo, badge) are computed once on the CPU
// and copied into the GUI's own atlas, so they batch with the text: a screen of panels, icons
// and captions costs a handful of draw calls. They live as long as that GUI.
//
//   float w = VexMenuUi::Begin(gui, false);
//   VexMenuUi::GoldFrame(gui, {20, 20, w - 40, 300});
//   VexMenuUi::Fit(gui, {40, 30, 300, 30}, "DOWÓDCA", 22, VexMenuUi::Gold, true);
//   if (VexMenuUi::Button(gui, {40, 80, 200, 44}, "GRAJ", true)) Start();
//   VexMenuUi::End(gui);
struct VexMenuUi {
    // ---- palette ----
    static constexpr Color Ink{0.92f, 0.96f, 1, 1};       // default text
    static constexpr Color Muted{0.59f, 0.69f, 0.81f, 1}; // captions, dials, footer
    static constexpr Color Cyan{0.28f, 0.84f, 1, 1};      // accents, hover, active skills
    static constexpr Color Gold{1, 0.77f, 0.39f, 1};      // titles, selected or armed, warnings
    static constexpr Color Green{0.36f, 0.91f, 0.68f, 1}; // owned, positive
    static constexpr Color Red{1, 0.51f, 0.46f, 1};       // alerts, invalid
    static constexpr Color RuleColor{0.16f, 0.24f, 0.33f, 1};
    static constexpr Color PrimaryText{0.015f, 0.055f, 0.09f, 1};
    static constexpr Color AlertTint{1, 0.48f, 0.4f, 1};
    static constexpr Color Dim{0.008f, 0.015f, 0.03f, 1};  // screen dimming (alpha by screen)

    // ---- menu space ----
    // 540 units high, 800..1260 wide, centred in the safe area (see MenuSpace).
    static MenuSpace Layout(Gui& gui) { return MenuSpace::Current(gui); }
    static float Scale(Gui& gui) { return Layout(gui).scale; }
    static float Width(Gui& gui) { return Layout(gui).width; }
    static Vec2 Offset(Gui& gui) { return Layout(gui).offset; }
    // Screen position (origin bottom-left, as pointers arrive) in menu units.
    static Vec2 Point(Gui& gui, float screenX, float screenY) { return Layout(gui).Point(screenX, screenY); }

    // ---- frame ----
    // Saves matrix, colours, enabled flag and skin; makes the menu skin current; draws the
    // background picture (when present), the dimming (alpha 0.1 on the home screen, else 0.83)
    // and on home the shade over the bottom 28%; then maps menu space onto the screen.
    // Returns the menu-space width. Pair with End in the same pass.
    static float Begin(Gui& gui, bool home);
    static void End(Gui& gui);
    // Creates the panel textures and the shade (idempotent; every drawing call does it).
    static void Ensure(Gui& gui);

    // ---- primitives ----
    // A plain rectangle in colour (replaces the draw colour for the fill, then restores it).
    static void Fill(Gui& gui, const Rect& r, const Color& c);
    // A 1-unit separator line in the rule colour (any rectangle works).
    static void Rule(Gui& gui, const Rect& r);
    // The shade picture over r at the given opacity: a panel darkening towards its bottom.
    static void Fade(Gui& gui, const Rect& r, float opacity);
    // Dark panel with a muted bronze rim.
    static void Card(Gui& gui, const Rect& r);
    // Dark panel with a gold rim (the button surface).
    static void GoldFrame(Gui& gui, const Rect& r);

    // ---- styles and textures ----
    // The cached style of a kind at a size: "text", "button", "primary", "field", "card"
    // (other kinds get the plain text settings). Never modify it; copy it.
    static const GuiStyle& Style(Gui& gui, std::string_view kind, int size);
    // The six panel textures of the toolkit.
    enum class Panel { Card, Button, Hover, Primary, PrimaryHover, Field };
    static GuiTexture PanelTexture(Gui& gui, Panel panel);
    // A new 64 x 64 panel texture (nine-slice border 16) in the GUI's atlas.
    static GuiTexture Tile(Gui& gui, const Color& fill, const Color& edge);
    // Makes a skin use the toolkit: buttons ("button", 15), fields ("field", 16), boxes
    // ("card", 14) and Ink labels.
    static void ApplySkin(Gui& gui, GuiSkin& skin);

    // ---- text ----
    // value in a fresh copy of ("text", size) with weight, anchor and wrap; colour default Ink.
    static void Text(Gui& gui, const Rect& r, std::string_view value, int size, std::optional<Color> colour = {},
                     bool bold = false, TextAnchor align = TextAnchor::MiddleLeft, bool wrap = false);
    // value on one line never wider than r.width - 4: the size drops from size towards 12,
    // then 11 with the end cut off behind "…".
    static void Fit(Gui& gui, const Rect& r, std::string_view value, int size, std::optional<Color> colour = {},
                    bool bold = false, TextAnchor align = TextAnchor::MiddleLeft);
    struct Fitted {
        int size = 0;
        std::string text;
    };
    // What Fit would draw (the chosen size and the possibly shortened text).
    static Fitted FitText(Gui& gui, float width, std::string_view value, int size, bool bold);
    // What Button would draw for a caption (size and caption, padding included in the fit).
    static Fitted FitCaption(Gui& gui, float width, std::string_view caption, bool accent, int size);

    // ---- interactive widgets: true in the GUI event in which they were clicked ----
    // accent: the gold "primary" look. Disabled buttons draw dimmed and never click; the GUI's
    // enabled flag is as before afterwards. A click plays the click sound.
    static bool Button(Gui& gui, const Rect& r, std::string_view text, bool accent = false, bool enabled = true,
                       int size = 16);
    // An icon (scaled to fit r inset by 8) tinted, optionally on the button surface, with a
    // tooltip hint.
    static bool IconButton(Gui& gui, const Rect& r, const GuiTexture& icon, const Color& tint, bool enabled = true,
                           bool surface = true, std::string_view hint = {});
    // Navigation tile: menu icon 44 x 44 above a label; Cyan on hover, else Gold icon / Ink label.
    static bool Nav(Gui& gui, const Rect& r, int icon, std::string_view label);
    // One-line field ("field", 19) named controlName, at most max characters; returns the text.
    static std::string Field(Gui& gui, const Rect& r, std::string_view value, int max, std::string_view controlName);

    // ---- composites ----
    static void Notice(Gui& gui, const Rect& r, std::string_view message, const Color& tint, int size = 14);
    static void Hint(Gui& gui, const Rect& r, std::string_view message, int size = 13);
    static void Alert(Gui& gui, const Rect& r, std::string_view text);
    // Cooldown dial: an arc for the remaining share (20 steps, clockwise from twelve) tinted
    // Muted, the whole seconds left ("7 s") below it. Nothing when remaining <= 0.
    static void Cooldown(Gui& gui, const Rect& r, float remaining, float duration, int size = 12);
    // The arc step Cooldown draws (1..20), 0 when nothing is drawn.
    static int CooldownStep(float remaining, float duration);
    static void Metric(Gui& gui, const Rect& r, std::string_view title, std::string_view value,
                       std::optional<Color> colour = {});
    // The logo picture, or "VEXMORA" in gold when the picture is missing.
    static void Logo(Gui& gui, const Rect& r);
    // Rule, message and version line along the bottom of a 540-unit page of width w.
    static void Footer(Gui& gui, float w, std::string_view message);

    // ---- hooks ----
    // Played on every click of Button, IconButton and Nav (accent: the primary button). The
    // sound component sets it; without it clicks are silent.
    static void SetClickSound(std::function<void(bool accent)> click);
    static void Click(bool accent);
    // Releases what the toolkit made for this GUI (call before destroying a GUI early; a GUI
    // that lives as long as the program needs nothing).
    static void Release(Gui& gui);
};

}  // namespace vex
