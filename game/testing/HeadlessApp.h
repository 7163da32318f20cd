#pragma once

#include <memory>
#include <string>

#include "engine/app/App.h"

namespace vex::test {

// An App with its offscreen window and null sound device, ready for a test to build a scene
// in and draw: no display and no speakers are needed, and the clock steps a fixed time per
// frame so pictures and timings repeat run after run. Null with the reason in `error` when
// the window or its GL context cannot be made.
std::unique_ptr<App> StartHeadlessApp(int width, int height, std::string& error, double fixedDt = 0.02);

}  // namespace vex::test
