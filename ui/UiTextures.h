#pragma once
#include "ui/UiImage.h"

namespace vex {

// The pictures of the widget toolkit, computed pixel by pixel. They are pure functions of
// their arguments, so a test can check every texel without a GPU; the caches of VexMenuUi and
// VexmoraUi put each one into the GUI atlas once.
namespace UiTextures {

// A 64 x 64 panel: fill darkening towards the bottom, a 3-pixel rim in the edge colour,
// corners cut at 45 degrees (transparent there) and a faint line just inside the rim.
// Used as a nine-slice with border 16 (8 for fields and scroll bars).
UiImage Tile(const Color& fill, const Color& edge);

// 1 x 64: the shade colour, nearly opaque at the bottom row and clear at the top.
UiImage Shade();

// 64 x 64 white ring of radius 29 covering step/20 of a turn clockwise from twelve o'clock
// (step limited to 1..20).
UiImage CooldownArc(int step);

// 256 x 256 white double ring with a soft glow, drawn tinted around a planet.
UiImage Halo();

// 128 x 128 shield-shaped badge: bright outline, dark inside, clear outside; tinted by owner.
UiImage FleetBadge();

}  // namespace UiTextures
}  // namespace vex
