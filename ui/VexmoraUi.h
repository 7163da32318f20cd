#pragma once
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTexture.h"

namespace vex {

class Gui;

// The in-match skin and the two pictures the match HUD draws around planets.
//   gui.SetSkin(VexmoraUi::Skin(gui, gui.Skin()));   // at the start of every match GUI pass
//   gui.DrawTexture(around, VexmoraUi::Halo(gui), ScaleMode::StretchToFill, ownerColour);
struct VexmoraUi {
    // The match skin: a copy of the skin given on the first call with the toolkit's buttons,
    // fields, boxes and Ink labels (VexMenuUi::ApplySkin). The same skin on later calls.
    static const GuiSkin& Skin(Gui& gui, const GuiSkin& current);
    // 256 x 256 white ring (radius 110 of 128) with a faint outer ring and glow; tint it.
    static GuiTexture Halo(Gui& gui);
    // 128 x 128 shield badge: bright outline, dark inside; tint it with the owner's colour.
    static GuiTexture FleetBadge(Gui& gui);
};

}  // namespace vex
