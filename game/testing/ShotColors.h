#pragma once
#include <simdjson.h>

#include <string>

#include "common/Color.h"

namespace vex::test {

// Colours of a screenshot where a dumped element says it is (its x, y, width and height in
// pixels from the bottom-left, as the dump gives them).

// The mean colour of a disc in the middle of the element's rectangle: a button's face.
Color MeanIn(const std::string& png, const simdjson::dom::element& e);
// The mean colour of the pixels brighter than the backdrop inside the rectangle: the lettering of
// a title, not the space between its letters. `letters` counts them (0 when none were found).
Color Lettering(const std::string& png, const simdjson::dom::element& e, int* letters = nullptr);

bool Golden(const Color& c);
bool Reddish(const Color& c);
bool Cyanish(const Color& c);

}  // namespace vex::test
