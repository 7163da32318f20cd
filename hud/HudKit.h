#pragma once
#include <string>

#include "engine/gui/Gui.h"

namespace vex {

// The widgets the match HUD draws with, in one place: the palette, panels, text that fits,
// buttons, icon buttons, hints, alerts, notices and cooldown dials, plus the generated pictures
// (halo, fleet badge, confirm circle, icons). Everything goes into the GUI's shared atlas, so
// the whole HUD batches with its text into a handful of draw calls.
//
// Each picture is made once per Gui (the atlas belongs to it) and kept.
namespace HudKit {

// Palette.
inline constexpr Color Ink{0.92f, 0.96f, 1, 1};
inline constexpr Color Muted{0.59f, 0.69f, 0.81f, 1};
inline constexpr Color Cyan{0.28f, 0.84f, 1, 1};
inline constexpr Color Gold{1, 0.77f, 0.39f, 1};
inline constexpr Color Green{0.36f, 0.91f, 0.68f, 1};
inline constexpr Color Red{1, 0.51f, 0.46f, 1};

// Plain shapes.
void Fill(Gui& gui, const Rect& r, const Color& c);
void Rule(Gui& gui, const Rect& r);
// A dark panel that deepens towards its bottom edge.
void Fade(Gui& gui, const Rect& r, float opacity);
void Card(Gui& gui, const Rect& r);
void GoldFrame(Gui& gui, const Rect& r);

// Text; Fit keeps one line within the rectangle, shrinking to 11 and then ellipsising.
void Text(Gui& gui, const Rect& r, const std::string& value, int size, const Color& color, bool bold, TextAnchor align,
          bool wrap = false);
void Fit(Gui& gui, const Rect& r, const std::string& value, int size, const Color& color, bool bold, TextAnchor align);

// Controls: true in the pass of the click.
bool Button(Gui& gui, const Rect& r, const std::string& text, bool accent, bool enabled, int size);
bool IconButton(Gui& gui, const Rect& r, const GuiTexture& icon, const Color& tint, bool enabled, bool surface,
                const std::string& hint);
bool InvisibleButton(Gui& gui, const Rect& r, const std::string& tooltip = {});

// Composites.
void Notice(Gui& gui, const Rect& r, const std::string& message, const Color& tint, int size);
void Hint(Gui& gui, const Rect& r, const std::string& message, int size);
void Alert(Gui& gui, const Rect& r, const std::string& text);
// A ring that shrinks in twenty steps as the cooldown runs down, the seconds left beneath.
void Cooldown(Gui& gui, const Rect& r, float remaining, float duration, int size);
// The arc step Cooldown shows (1..20), 0 when nothing is drawn.
int CooldownStep(float remaining, float duration);

// Generated pictures, white with the shape in alpha; callers tint them.
GuiTexture Halo(Gui& gui);
GuiTexture FleetBadge(Gui& gui);
GuiTexture ConfirmCircle(Gui& gui);
GuiTexture SkillIcon(Gui& gui, int kind);       // 0 scan, 1 shield, 2 EMP, 3 cannon
GuiTexture NavigationIcon(Gui& gui, int kind);  // 0 mother planet, 1 match menu
GuiTexture MenuIcon(Gui& gui, int kind);        // 7 close, 8 forward chevron

}  // namespace HudKit
}  // namespace vex
