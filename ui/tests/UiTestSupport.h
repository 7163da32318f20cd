#pragma once
#include <functional>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/gl/tests/GlTestContext.h"

namespace vex::test {

// A GUI with the game's fonts and frames driven by hand-made input.
struct UiHarness {
    UiHarness();
    ~UiHarness();
    void Frame(const std::function<void(Gui&)>& draw, float width = 800, float height = 600, GuiInput input = {});
    Gui gui;
};

// Bounds of the vertices drawn in this colour (as packed for the GPU); empty when none.
Rect UiBoundsOfColor(const GuiDrawList& list, const Color& c);
int QuadsOfColor(const GuiDrawList& list, const Color& c);

GuiInput Pointer(float x, float y, bool down = false, bool up = false, bool touch = false);

// Draws the harness's last frame into an offscreen GL picture of the GUI's screen size.
class UiPicture {
public:
    UiPicture(int width, int height);
    bool Ok() const { return context_.Ok() && renderer_.Ready(); }
    std::string Error() const { return context_.Ok() ? renderer_.Error() : context_.Error(); }
    // Clears to the background colour, renders the frame's draw data and reads it back.
    void Render(Gui& gui, float r = 0, float g = 0, float b = 0);
    uint32_t Pixel(int x, int y) { return context_.Pixel(x, y); }
    int DrawCalls() const { return renderer_.LastDrawCalls(); }

private:
    DriverLeakScope leaks_;
    GlTestContext context_;
    GuiRendererGL renderer_;
};

}  // namespace vex::test
