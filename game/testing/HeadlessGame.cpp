#include "game/testing/HeadlessGame.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/testing/HeadlessApp.h"

namespace vex::test {

bool HeadlessGame::Start(const HeadlessGameOptions& startOptions, std::string& error) {
    options = startOptions;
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
    game = app->GetScene().CreateNode("Vexmora")->AddComponent<VexmoraGame>(gameOptions);
    app->Frame();  // Start builds the scene
    return true;
}

void HeadlessGame::Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame();
}

Image HeadlessGame::Shot() { return app->GetRenderer().ReadScreen(options.width, options.height); }

}  // namespace vex::test
