#include "game/testing/HeadlessApp.h"

#include <cstdlib>

namespace vex::test {

std::unique_ptr<App> StartHeadlessApp(int width, int height, std::string& error, double fixedDt) {
    // Set before SDL and OpenAL start, so a test binary run on its own needs no display or
    // sound device either.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    AppOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.fixedDt = fixedDt;
    auto app = std::make_unique<App>(options);
    if (!app->Init(error)) return nullptr;
    return app;
}

}  // namespace vex::test
