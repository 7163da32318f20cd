#pragma once
#include "ui/UiImage.h"

namespace vex {

// The game's icons, drawn in code as white 64 x 64 pictures whose alpha carries an
// anti-aliased stroke (callers tint them). Texel coordinates have row 0 at the bottom.
namespace IconPainter {

// Menu glyphs: 0 commander (and any negative kind), 1 list, 3 gear, 4 crossed, 5 two
// commanders, 6 back, 7 close, 8 and above forward chevron. Kind 2 is the scan skill glyph.
UiImage MenuIcon(int kind);
// Skill glyphs: 0 scan, 1 shield, 2 EMP, 3 cannon (clamped to 0..3).
UiImage SkillIcon(int kind);
// HUD navigation glyphs: 0 mother planet, 1 match menu (clamped to 0..1).
UiImage NavigationIcon(int kind);

// Distance from p to the closest point of the segment a-b.
float Segment(float px, float py, float ax, float ay, float bx, float by);

}  // namespace IconPainter
}  // namespace vex
