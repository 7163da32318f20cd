#pragma once
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace vex {

Key KeyFromSdl(SDL_Keycode code);

// Feeds one SDL event into the input state; returns true when it was an input event. SDL gives
// mouse positions in window points from the top-left; they become drawable pixels from the
// bottom-left (the two sizes differ on high-density screens). Touch coordinates come normalised
// and are scaled by the pixel size. Mouse events SDL synthesises from touches are skipped: Input
// makes its own, the same way for scripts.
bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight, int pixelWidth,
                  int pixelHeight);
inline bool FeedSdlEvent(Input& input, const SDL_Event& event, int width, int height) {
    return FeedSdlEvent(input, event, width, height, width, height);
}

}  // namespace vex
