#pragma once
#include "engine/render/Image.h"

namespace vex {

// The game's logo ("Art/Vexmora-logo", painted at build time): a ringed blue planet with a
// sparkle of starlight above the wordmark VEXMORA in bevelled two-tone gold, everything inked
// with a dark outline so it holds over any backdrop, on a transparent background. Its aspect
// is the menus' logo box (224 x 153), which draws it down to 128 x 86.
namespace MenuLogoArt {
constexpr int kWidth = 896;
constexpr int kHeight = 612;
// The wordmark's cap line and base line, in rows from the top.
constexpr int kWordTop = 423;
constexpr int kWordBottom = 561;

// The picture, rows bottom-up as the image files are read.
Image PaintImage();
}  // namespace MenuLogoArt

}  // namespace vex
