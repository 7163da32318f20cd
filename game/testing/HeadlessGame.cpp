/*
 * Start assembles the game inside the test process in a fixed order: App, optional GUI layer, game
 * component, then one frame, and Frames and Shot may be used only once it has returned true.
 */
#include "game/testing/HeadlessGame.h"

#include <cstdlib>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/testing/HeadlessApp.h"

namespace vex::test {

bool HeadlessGame::Start(const HeadlessGameOptions& startOptions, std::string& error) {
    // Kept for later: Shot reads the picture back with this same width and height.
    options = startOptions;
    // Nothing the game does leaves the machine unless the test names a server (see ScriptedRun).
    setenv("VEX_SERVER_URL", "ws://127.0.0.1:9/vex-ws", 0);
    app = StartHeadlessApp(options.width, options.height, error, options.fixedDt);
    if (!app) return false;
    if (options.gui) {
        gui.emplace();
        gui->Init(app->AssetDir());
        app->SetGuiLayer(&*gui);
    }
    GameOptions gameOptions{};
    gameOptions.practice = options.practice;
    gameOptions.noTraining = !options.training;
    gameOptions.mobileControls = options.touch;
    gameOptions.metrics = options.metrics;
    game = app->GetScene().CreateNode("Vexmora")->AddComponent<VexmoraGame>(gameOptions);
    app->Frame();  // Start builds the scene
    return true;
}

// Zero or a negative n draws nothing.
void HeadlessGame::Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame();
}

Image HeadlessGame::Shot() { return app->GetRenderer().ReadScreen(options.width, options.height); }

}  // namespace vex::test
