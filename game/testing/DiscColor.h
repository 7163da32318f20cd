#pragma once

#include "engine/render/Image.h"

namespace vex::test {

// Mean colour of a disc of a read-back picture (row 0 at the bottom, like screen points and the
// game's dump); pixels outside the picture are left out, and a disc wholly outside reads black.
Color MeanColor(const Image& image, double cx, double cy, double radius);

}  // namespace vex::test
