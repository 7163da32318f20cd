#pragma once
#include "engine/gui/GuiTypes.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

class Gui;

// A commander's portrait in the frame a loadout wears (the plain recruit's frame without one),
// as the home header, the lobby rows, the hangar and the HUD's player list show it.
void DrawCosmeticPortrait(Gui& gui, const Rect& rect, const VexCosmeticLoadout* loadout, int commander);
// The frame style a loadout wears: its frame item's style, 0 without a loadout.
int FrameStyle(const VexCosmeticLoadout* loadout);

}  // namespace vex
