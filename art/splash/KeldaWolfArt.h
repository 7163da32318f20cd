#pragma once
#include "engine/render/Image.h"

namespace vex {

class PortraitCanvas;

// The maker's emblem shown by the intro splash ("Art/KeldaIntroWolf", painted at build time):
// a wolf's head seen from the front, cut into flat planes of warm greys and bone white with
// amber eyes, on a transparent background. Landscape, so the splash can stand it on a 460-unit
// line above the maker's name.
namespace KeldaWolfArt {
constexpr int kWidth = 900;
constexpr int kHeight = 720;

// Paints the head into a canvas of any size; the drawing is scaled to fit its height and
// centred across its width.
void Paint(PortraitCanvas& canvas);
// The picture at kWidth x kHeight, rows bottom-up as the image files are read.
Image PaintImage();
}  // namespace KeldaWolfArt

}  // namespace vex
