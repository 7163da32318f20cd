#pragma once
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace vex {

Key KeyFromSdl(SDL_Keycode code);

// Feeds one SDL event into the input state; returns true when it was an input event. Window
// height turns SDL's top-left pixel rows into bottom-left coordinates; touch coordinates come
// normalised and are scaled by the window size. Mouse events SDL synthesises from touches are
// skipped: Input makes its own, the same way for scripts.
bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight);

}  // namespace vex
