#pragma once
#include <optional>
#include <string_view>

#include "engine/gui/Gui.h"

namespace vex {

// The HUD's own small pieces on top of the toolkit: the confirm circle of a placed skill area,
// an invisible click area, and the three wrappers the training overlay draws with.
namespace HudWidgets {

// 192 x 192: a thin white ring of radius 94 over a faint disc; tinted gold or red.
GuiTexture ConfirmCircle(Gui& gui);
// Forgets the circle made for a GUI that goes away early.
void Forget(const Gui& gui);
// A click area that draws nothing but may carry a tooltip.
bool InvisibleButton(Gui& gui, const Rect& r, std::string_view tooltip = {});

bool MButton(Gui& gui, const Rect& r, std::string_view text);
void MLabel(Gui& gui, const Rect& r, std::string_view text, int size, TextAnchor align, std::optional<Color> colour = {});
void MPlate(Gui& gui, const Rect& r);

}  // namespace HudWidgets
}  // namespace vex
