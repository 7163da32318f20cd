/*
 * Fits the fixed-height menu canvas into the safe area and converts screen positions into its
 * units. Current collects the sizes, For derives scale, width and offset from them, and Point
 * undoes that mapping for input, including the flip from a bottom to a top origin.
 */
#include "ui/MenuSpace.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"

namespace vex {

MenuSpace MenuSpace::For(float screenWidth, float screenHeight, Rect safe) {
    MenuSpace m;
    m.screenWidth = screenWidth;
    m.screenHeight = screenHeight;
    m.safe = safe.width > 0 && safe.height > 0 ? safe : Rect{0, 0, screenWidth, screenHeight};
    // A safe area of 1920 x 1080 gives min(2, 2.4) = 2 and a width of 960 units. The lower limit
    // keeps the divisions by scale valid.
    m.scale = std::max(0.1f, std::min(m.safe.height / kHeight, m.safe.width / kMinWidth));
    m.width = std::min(m.safe.width / m.scale, kMaxWidth);
    m.offset = {m.safe.x + (m.safe.width - m.width * m.scale) / 2,
                screenHeight - (m.safe.y + m.safe.height) + (m.safe.height - kHeight * m.scale) / 2};
    return m;
}

MenuSpace MenuSpace::Current(Gui& gui) {
    const Vec2 screen = gui.ScreenSize();
    Rect safe;
    if (App* app = App::Current()) {
        const ScreenRect s = app->SafeArea();
        safe = {float(s.x), float(s.y), float(s.width), float(s.height)};
    }
    return For(screen.x, screen.y, safe);
}

Vec2 MenuSpace::Point(float screenX, float screenY) const {
    return {(screenX - offset.x) / scale, (screenHeight - screenY - offset.y) / scale};
}

}  // namespace vex
