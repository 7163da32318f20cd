/*
 * Drives a GUI by hand for the UI tests and lets them inspect the result, either as vertices in
 * the draw list or as pixels read back from an offscreen picture. A frame's draw data stays
 * readable after Frame returns, until the next one is run.
 */
#include "ui/tests/UiTestSupport.h"

#include <algorithm>
#include <string>

#include "ui/VexMenuUi.h"

namespace vex::test {

UiHarness::UiHarness() {
    gui.LoadFonts(std::string(VEX_FONT_DIR) + "/VexSans.ttf", std::string(VEX_FONT_DIR) + "/VexSans-Bold.ttf");
}

// The destructor body runs before the members are destroyed, so the toolkit lets go of its data
// while the GUI still exists.
UiHarness::~UiHarness() { VexMenuUi::Release(gui); }

void UiHarness::Frame(const std::function<void(Gui&)>& draw, float width, float height, GuiInput input) {
    gui.BeginFrame(input, width, height);
    draw(gui);
    gui.EndFrame();
}

GuiInput Pointer(float x, float y, bool down, bool up, bool touch) {
    GuiInput in;
    in.pointer = {x, y};
    in.pointerPresent = true;
    in.pointerDown = down;
    in.pointerHeld = down && !up;
    in.pointerUp = up;
    in.touch = touch;
    return in;
}

Rect UiBoundsOfColor(const GuiDrawList& list, const Color& c) {
    const uint32_t packed = PackColor(c);
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const GuiVertex& v : list.Vertices()) {
        if (v.color != packed) continue;
        // The first match seeds the box; starting from zero would stretch it to the screen's
        // origin.
        if (!any) {
            x0 = x1 = v.x;
            y0 = y1 = v.y;
            any = true;
        }
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

int QuadsOfColor(const GuiDrawList& list, const Color& c) {
    const uint32_t packed = PackColor(c);
    int n = 0;
    const auto& v = list.Vertices();
    // Vertices come in fours, and a quad is judged by its first one.
    for (size_t i = 0; i < v.size(); i += 4) n += v[i].color == packed;
    return n;
}

UiPicture::UiPicture(int width, int height) : context_(width, height) {
    // The renderer needs a working GL context; without one it stays uninitialised and Ok() reports
    // false.
    if (context_.Ok()) renderer_.Init();
}

void UiPicture::Render(Gui& gui, float r, float g, float b) {
    context_.Clear(r, g, b, 1);
    const Vec2 size = gui.ScreenSize();
    renderer_.Render(gui.DrawData(), gui.Atlas(), size.x, size.y, context_.Width(), context_.Height());
    // Pixel looks at this copy, so the read-back has to follow the drawing.
    context_.ReadBack();
}

}  // namespace vex::test
