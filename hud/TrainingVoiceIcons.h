#pragma once
#include "engine/gui/GuiTexture.h"
#include "ui/UiImage.h"

namespace vex {

class Gui;

// The narrator's three button glyphs in the training guide: 0 voice on (a speaker with two
// sound arcs), 1 replay (an open ring with an arrow head), 2 voice off (a speaker with a
// cross). 64 x 64 white pictures whose alpha draws the shape, made on first use and kept in the
// GUI's atlas; tint them when drawing.
struct VexTrainingVoiceIcons {
    static constexpr int kSize = 64;
    // The glyph's alpha at pixel (x, y), y counted from the bottom; kinds outside 0..2 clamp.
    static float Alpha(int kind, int x, int y);
    // The whole picture (row 0 at the bottom).
    static UiImage Picture(int kind);
    static GuiTexture Get(Gui& gui, int kind);
    // Forgets the pictures made for a GUI that goes away early.
    static void Forget(const Gui& gui);
};

}  // namespace vex
