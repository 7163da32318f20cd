#pragma once
#include "engine/gui/GuiTypes.h"

namespace vex {

class Gui;

// The virtual canvas every menu screen is laid out on: 540 units high and 800 to 1260 units
// wide, scaled uniformly to fit the safe area and centred in it. Screen positions (origin at
// the bottom-left, as pointers and the safe area arrive) map into it with Point.
struct MenuSpace {
    static constexpr float kHeight = 540;
    static constexpr float kMinWidth = 800;
    static constexpr float kMaxWidth = 1260;

    float screenWidth = 0;
    float screenHeight = 0;
    Rect safe;           // origin bottom-left, like the platform reports it
    float scale = 1;     // GUI pixels per menu unit, never below 0.1
    float width = kMinWidth;  // menu-space width in units
    Vec2 offset;         // top-left corner of menu space in GUI pixels (origin top-left)

    // safe: the device safe area (origin bottom-left); a non-positive width or height means
    // the whole screen.
    static MenuSpace For(float screenWidth, float screenHeight, Rect safe = {});
    // The GUI's screen with the running app's safe area (the whole screen without an app).
    static MenuSpace Current(Gui& gui);

    // A screen position (origin bottom-left) in menu units.
    Vec2 Point(float screenX, float screenY) const;
};

}  // namespace vex
