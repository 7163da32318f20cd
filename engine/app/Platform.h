#pragma once
#include <optional>
#include <string>

namespace vex {

// Facts about the machine the program runs on.
struct Platform {
    // "Linux", "Windows", "Mac OS X", "Android", "iOS", "Emscripten"...
    static std::string Name();
    static bool IsMobile();
    // The value of an environment variable, if set (VEX_SERVER_URL and friends).
    static std::optional<std::string> Env(const char* name);
};

}  // namespace vex
