#pragma once
#include <functional>
#include <string>

#include "engine/gui/Gui.h"

namespace vex::test {

// A GUI with the shipped fonts, and frames driven by hand-made input.
class GuiHarness {
public:
    GuiHarness();
    void Frame(const GuiInput& input, const std::function<void(Gui&)>& draw, float width = 800, float height = 600);
    Gui gui;
};

// One frame of pointer input at (x, y).
struct PointerStep {
    float x = 0;
    float y = 0;
    bool down = false;
    bool held = false;
    bool up = false;
    bool touch = false;
    bool present = true;
};
GuiInput MakeInput(const PointerStep& step);
GuiInput MouseAt(float x, float y);

// Does any vertex carry this colour (as packed for the GPU)?
bool HasVertexColor(const GuiDrawList& list, const Color& c);
// Bounds of all vertices with the given colour; empty when none.
Rect BoundsOfColor(const GuiDrawList& list, const Color& c);

}  // namespace vex::test
