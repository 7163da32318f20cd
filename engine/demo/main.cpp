// vexmora-engine-demo: the engine's showcase scene. Runs with a window, or headless:
//   vexmora-engine-demo --headless --size 800x600 --fixed-dt 0.0166 --script run.txt --stats
#include <cstdio>

#include "engine/app/App.h"
#include "engine/demo/DemoScene.h"
#include "engine/gui/GuiAppLayer.h"

int main(int argc, char** argv) {
    vex::AppOptions options;
    std::string error;
    if (!vex::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "vexmora-engine-demo: %s\n", error.c_str());
        return 2;
    }
    if (!options.rest.empty()) {
        std::fprintf(stderr, "vexmora-engine-demo: unknown argument '%s'\n", options.rest.front().c_str());
        return 2;
    }
    vex::AppConfig config;
    config.title = "Vexmora engine demo";
    vex::App app(options, config);
    if (!app.Init(error)) {
        std::fprintf(stderr, "vexmora-engine-demo: %s\n", error.c_str());
        return 2;
    }
    // The GUI pass: fonts from the assets; without them the layer still draws boxes.
    vex::GuiAppLayer gui;
    if (!gui.Init(app.AssetDir())) std::fprintf(stderr, "vexmora-engine-demo: GUI: %s\n", gui.Error().c_str());
    app.SetGuiLayer(&gui);
    vex::demo::DemoScene demo;
    if (!demo.Build(app, error, /*withGuiPanel=*/true)) {
        std::fprintf(stderr, "vexmora-engine-demo: %s\n", error.c_str());
        return 2;
    }
    app.SetDumpProvider([&demo] { return demo.DumpJson(); });
    return app.Run();
}
