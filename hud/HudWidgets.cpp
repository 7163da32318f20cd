/*
 * Supplies the placed-skill circle and an invisible click area, and wraps VexMenuUi calls with
 * fixed settings. The circle is computed once per Gui and kept until Forget drops it.
 */
#include "hud/HudWidgets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ui/VexMenuUi.h"

namespace vex::HudWidgets {
namespace {

// One circle per GUI: pictures live in that GUI's atlas.
std::map<const Gui*, GuiTexture>& Circles() {
    static std::map<const Gui*, GuiTexture> circles;
    return circles;
}

}  // namespace

GuiTexture ConfirmCircle(Gui& gui) {
    // Inserts an empty entry on first use; the reference stays valid and is filled in below.
    GuiTexture& t = Circles()[&gui];
    if (t.Valid()) return t;
    constexpr int size = 192;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The added 0.5 measures from pixel centres, so the circle is symmetrical about 96 in
            // the 192-pixel picture.
            const float d = std::hypot(float(x) + 0.5f - 96, float(y) + 0.5f - 96);
            const float ring = std::clamp(1 - 0.5f * std::abs(d - 94), 0.0f, 1.0f);
            const float alpha = std::max(ring, d < 94 ? 0.1f : 0.0f);
            uint8_t* p = &px[(size_t(y) * size + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(alpha * 255));
        }
    t = gui.CreateImage(size, size, px.data());
    return t;
}

// Does nothing for an unknown Gui. After this, the next ConfirmCircle call builds the picture
// again.
void Forget(const Gui& gui) { Circles().erase(&gui); }

bool InvisibleButton(Gui& gui, const Rect& r, std::string_view tooltip) {
    GuiStyle s = VexMenuUi::Style(gui, "text", 10);
    return gui.Button(r, GuiContent(std::string_view{}, tooltip), s);
}

bool MButton(Gui& gui, const Rect& r, std::string_view text) { return VexMenuUi::Button(gui, r, text, false, true, 14); }

// An omitted colour is passed on empty, leaving the choice to VexMenuUi::Text.
void MLabel(Gui& gui, const Rect& r, std::string_view text, int size, TextAnchor align, std::optional<Color> colour) {
    VexMenuUi::Text(gui, r, text, size, colour, false, align, true);
}

void MPlate(Gui& gui, const Rect& r) { VexMenuUi::Card(gui, r); }

}  // namespace vex::HudWidgets
