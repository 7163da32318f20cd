#pragma once
#include "engine/render/Image.h"

namespace vex {

class PortraitCanvas;

// The commander portraits, painted in code: ADMIRAŁ, STRAŻNICZKA, INŻYNIER and ZWIADOWCZYNI side
// by side in one atlas, each a 3:4 picture (the shape every portrait slot of the interface has).
namespace CommanderPortraitArt {
constexpr int kPortraitWidth = 240;
constexpr int kPortraitHeight = 320;
constexpr int kCommanders = 4;

// One commander's picture (indices outside 0..3 are clamped).
void Paint(PortraitCanvas& canvas, int commander);
// The atlas: portrait c occupies the horizontal quarter starting at c / 4, full height.
Image PaintAtlas();
}  // namespace CommanderPortraitArt

}  // namespace vex
