/*
 * Runs GUI frames from hand-made input and searches the vertices they produce, so drawing can be
 * checked without a GPU. Frame puts the caller's widgets between BeginFrame and EndFrame; the
 * colour queries then work on the finished draw list.
 */
#include "engine/gui/tests/GuiTestSupport.h"

#include <algorithm>

namespace vex::test {

GuiHarness::GuiHarness() {
    gui.LoadFonts(std::string(VEX_FONT_DIR) + "/VexSans.ttf", std::string(VEX_FONT_DIR) + "/VexSans-Bold.ttf");
}

void GuiHarness::Frame(const GuiInput& input, const std::function<void(Gui&)>& draw, float width, float height) {
    gui.BeginFrame(input, width, height);
    draw(gui);
    gui.EndFrame();
}

GuiInput MakeInput(const PointerStep& s) {
    GuiInput in;
    in.pointer = {s.x, s.y};
    in.pointerDown = s.down;
    in.pointerHeld = s.held;
    in.pointerUp = s.up;
    in.touch = s.touch;
    in.pointerPresent = s.present;
    return in;
}

GuiInput MouseAt(float x, float y) { return MakeInput({x, y}); }

bool HasVertexColor(const GuiDrawList& list, const Color& c) {
    // Packing first compares colours at the precision the vertices store, not as floats.
    const uint32_t packed = PackColor(c);
    return std::any_of(list.Vertices().begin(), list.Vertices().end(), [&](const GuiVertex& v) { return v.color == packed; });
}

Rect BoundsOfColor(const GuiDrawList& list, const Color& c) {
    const uint32_t packed = PackColor(c);
    bool any = false;
    Rect r;
    for (const GuiVertex& v : list.Vertices()) {
        if (v.color != packed) continue;
        const Rect p{v.x, v.y, 0, 0};
        // The first match replaces r, so the default rectangle never widens the bounds.
        r = any ? Union(r, p) : p;
        any = true;
    }
    return r;
}

}  // namespace vex::test
