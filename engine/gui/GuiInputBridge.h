#pragma once
#include "engine/gui/GuiInput.h"
#include "engine/input/Input.h"

namespace vex {

// One frame of the app's input as the GUI wants it: the pointer flipped to a top-left origin,
// the left button (or the first finger, which drives it) as the pointer, the wheel, the typed
// text and the editing keys in the order they came (key repeats too), and Ctrl+C/V/X as copy,
// paste and cut.
// touchScheme (phones, --mobile-preview) makes the pointer a finger: no hover, and no pointer
// at all between touches.
GuiInput MakeGuiInput(const Input& input, float screenHeight, double realTime, bool touchScheme);

}  // namespace vex
