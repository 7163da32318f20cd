/*
 * Asks SDL and the C environment afresh on each call; a variable set to nothing gives an empty
 * string, not nullopt.
 */
#include "engine/app/Platform.h"

#include <SDL2/SDL.h>
#include <cstdlib>

namespace vex {

std::string Platform::Name() { return SDL_GetPlatform(); }

bool Platform::IsMobile() {
    const std::string n = Name();
    return n == "Android" || n == "iOS";
}

std::optional<std::string> Platform::Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace vex
