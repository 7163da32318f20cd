#pragma once
#include "engine/render/Image.h"

namespace vex {

// The menus' backdrop ("Art/VexMenuGalaxy", painted at build time): deep navy fading to black,
// a tilted spiral galaxy of blue and violet arms with a warm core and lanes of dust, faint
// nebula drifting across the sky, and seeded stars of a few sizes. Kept dark everywhere, since
// gold titles and pale captions are read straight over it.
namespace MenuGalaxyArt {
// 16:9, as large as the menus take a picture (1024 on a side); the menus stretch it over the
// screen, which the soft gas does not mind.
constexpr int kWidth = 1024;
constexpr int kHeight = 576;

// The picture, opaque, rows bottom-up as the image files are read.
Image PaintImage();
}  // namespace MenuGalaxyArt

}  // namespace vex
