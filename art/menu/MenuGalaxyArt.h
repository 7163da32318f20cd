#pragma once
#include "engine/render/Image.h"

namespace vex {

// The menus' backdrop ("Art/VexMenuGalaxy", painted at build time): deep navy fading to black,
// a tilted spiral galaxy of blue and violet arms with a warm core and lanes of dust, faint
// nebula drifting across the sky, and seeded stars of a few sizes. Kept dark everywhere, since
// gold titles and pale captions are read straight over it.
namespace MenuGalaxyArt {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The picture, opaque, rows bottom-up as the image files are read.
Image PaintImage();
}  // namespace MenuGalaxyArt

}  // namespace vex
