#pragma once
#include <map>
#include <array>

#include "engine/gui/GuiTexture.h"
#include "engine/gui/GuiTypes.h"
#include "engine/render/Image.h"

namespace vex {

class Gui;

// The collection's portrait frames: six octagonal frames, style 0 the plain recruit's frame up
// to style 5 with studs, brackets, a white gem and a slow warm shimmer. Made in code on first
// use and kept in each GUI's atlas.
class VexCollectionFrames {
public:
    static constexpr int kStyles = 6;
    static constexpr int kSize = 192;

    // The frame of a style (clamped to 0..5): 192 x 192, transparent but for the frame.
    static Image Create(int style);
    // Draws the frame over rect grown by 4 on every side; the previous draw colour is kept.
    // `time` is unscaled seconds (the shimmer of style 5); negative: the app's real clock.
    static void Draw(Gui& gui, const Rect& rect, int style, double time = -1);
    // The tint of a style at a time: white, or the warm shimmer of style 5.
    static Color Tint(int style, double time);
    static void Forget(const Gui& gui);

private:
    static GuiTexture Texture(Gui& gui, int style);
};

}  // namespace vex
