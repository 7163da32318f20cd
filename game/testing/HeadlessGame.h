#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/render/Image.h"
#include "game/VexmoraGame.h"

namespace vex::test {

struct HeadlessGameOptions {
    int width = 1280;
    int height = 720;
    double fixedDt = 0.02;
    bool gui = true;  // the HUD and menus draw through the GUI layer; without it only the world
    bool practice = true;  // straight into a practice match; false: the splash and the home screen
    bool training = false;  // the first lesson may open by itself (false: --no-training)
    bool touch = false;     // the touch scheme (--mobile-preview), with the self-updater
    bool metrics = false;   // the usage records (--metrics)
};

// The real game component in this process on an offscreen App, after its first frame (the one
// whose Start builds the scene), so a test can lay out a match with StartCustomMatch, step
// frames and read the picture back.
class HeadlessGame {
public:
    HeadlessGame() = default;
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False with the reason in `error` when the App cannot start.
    bool Start(const HeadlessGameOptions& options, std::string& error);
    void Frames(int n);
    // The last drawn frame, row 0 at the bottom.
    Image Shot();

    // Declared before the GUI layer so the layer's GL objects go while the context still lives.
    std::unique_ptr<App> app;
    // Made only when asked for: a layer that exists is the one the game's HUD finds and draws in.
    std::optional<GuiAppLayer> gui;
    VexmoraGame* game = nullptr;

private:
    HeadlessGameOptions options;
};

}  // namespace vex::test
