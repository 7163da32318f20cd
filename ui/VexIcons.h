#pragma once
#include "engine/gui/GuiTexture.h"

namespace vex {

class Gui;

// The game's icons: white pictures whose alpha is the glyph, made on first request and kept in
// the GUI's atlas for its life (so they batch with text). Tint them when drawing:
//   gui.DrawTexture(r, SkillIcons::Get(gui, 1), ScaleMode::ScaleToFit, VexMenuUi::Cyan);
// Asking twice returns the same texture.

// Menu glyphs. 0 commander (also any negative kind), 1 list, 2 scan (the skill icon itself),
// 3 gear, 4 crossed, 5 two commanders, 6 back, 7 close (the HUD's cancel), 8 and above forward
// chevron (the alert's decoration).
struct VexMenuIcons {
    static GuiTexture Get(Gui& gui, int kind);
};

// Skill glyphs by skill kind: 0 scan, 1 shield, 2 EMP, 3 cannon (outside 0..3: clamped).
struct SkillIcons {
    static GuiTexture Get(Gui& gui, int kind);
};

// HUD navigation glyphs: 0 mother planet, 1 match menu (outside 0..1: clamped).
struct MobileNavigationIcons {
    static GuiTexture Get(Gui& gui, int kind);
};

}  // namespace vex
