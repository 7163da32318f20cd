// vexmora: the game client. It opens with the maker's splash and the home screen; --practice N
// goes straight into a local match against N bots:
//   vexmora [--practice N] [--seed S] [--scenario FILE] [--no-training] [--metrics] [--mobile-preview]
//           [--headless --size WxH --fixed-dt D --script FILE --stats]
// On fresh settings the first training lesson opens by itself once the home screen shows;
// --no-training keeps the home screen. With --mobile-preview the self-updater asks the game
// server (VEX_SERVER_URL) for a newer release; --metrics sends the usage records there too.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/App.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/scene/Scene.h"
#include "game/GameCommandLine.h"
#include "game/VexmoraGame.h"

int main(int argc, char** argv) {
    vex::AppOptions options;
    std::string error;
    if (!vex::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "vexmora: %s\n", error.c_str());
        return 2;
    }
    vex::GameOptions game;
    if (!vex::ParseGameOptions(options, game, error)) {
        std::fprintf(stderr, "vexmora: %s\n", error.c_str());
        return 2;
    }
    vex::AppConfig config;
    config.title = "Vexmora";
    config.antiAliasing = game.mobileControls ? 2 : 4;
    vex::App app(options, config);
    if (!app.Init(error)) {
        std::fprintf(stderr, "vexmora: %s\n", error.c_str());
        return 2;
    }
    vex::GuiAppLayer gui;
    if (!gui.Init(app.AssetDir())) std::fprintf(stderr, "vexmora: GUI: %s\n", gui.Error().c_str());
    app.SetGuiLayer(&gui);
    auto* component = app.GetScene().CreateNode("Vexmora")->AddComponent<vex::VexmoraGame>(game);
    app.SetDumpProvider([component] { return component->DumpJson(); });
    return app.Run();
}
