#include "engine/gui/GuiAppLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/files/tests/TempDir.h"
#include "engine/gl/tests/GlTestContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace vex {
namespace {

// A component that draws one button in the middle of a 160 x 120 screen and counts clicks.
class ButtonPanel : public Component {
public:
    void OnGui() override {
        Gui& gui = GuiAppLayer::Current()->GetGui();
        gui.Box({20, 20, 120, 80});
        if (gui.Button({60, 40, 40, 40}, "OK")) ++clicks;
        gui.Label({20, 20, 120, 20}, "Łączność");
    }
    int clicks = 0;
};

// A headless 160 x 120 app running `script`, with the GUI layer and the button panel on it.
// Each test has a folder of its own: other checkouts run these tests on the same machine at the
// same time.
class ScriptedPanel {
public:
    ScriptedPanel(const char* folder, const char* script) : tmp_(folder) {
        if (!tmp_.Ok()) {
            error_ = tmp_.Error();
            return;
        }
        const std::string file = tmp_.File("script.txt");
        std::ofstream(file) << script;
        AppOptions options;
        options.headless = true;
        options.width = 160;
        options.height = 120;
        options.fixedDt = 0.02;
        options.script = file;
        AppConfig config;
        config.assetDir = VEX_ASSET_DIR;
        app_ = std::make_unique<App>(options, config);
        if (!app_->Init(error_)) return;
        if (!layer.Init(app_->AssetDir())) {
            error_ = layer.Error();
            return;
        }
        app_->SetGuiLayer(&layer);
        panel = app_->GetScene().CreateNode("panel")->AddComponent<ButtonPanel>();
    }
    // Empty when the app and the layer started.
    const std::string& Error() const { return error_; }
    App& app() { return *app_; }

private:
    test::TempDir tmp_;
    std::unique_ptr<App> app_;  // outlives the layer, as an app outlives its GUI

public:
    GuiAppLayer layer;
    ButtonPanel* panel = nullptr;

private:
    std::string error_;
};

TEST(GuiAppLayer, AppFramesDriveTheGuiFromScriptedInputAndDrawIt) {
    test::DriverLeakScope driverLeaks;
    ScriptedPanel run("vex-gui-layer",
                      "frame 3 pointer down 80 60\n"
                      "frame 4 pointer up 80 60\n"
                      "frame 6 quit\n");
    ASSERT_EQ(run.Error(), "");
    for (int i = 0; i < 8 && run.app().Running(); ++i) run.app().Frame();
    EXPECT_EQ(run.panel->clicks, 1);
    EXPECT_GE(run.layer.Renderer().LastDrawCalls(), 1);
    EXPECT_LE(run.layer.Renderer().LastDrawCalls(), 2);
    // The clipboard is the platform's.
    run.layer.GetGui().Clipboard().SetText("KOD7QX");
    EXPECT_EQ(run.layer.GetGui().Clipboard().GetText(), "KOD7QX");
}

TEST(GuiAppLayer, SkippedFramesClickButtonsButDrawNoQuads) {
    test::DriverLeakScope driverLeaks;
    ScriptedPanel run("vex-gui-layer-skip",
                      "skip 20\n"
                      "frame 3 pointer down 80 60\n"
                      "frame 4 pointer up 80 60\n"
                      "frame 6 quit\n");
    ASSERT_EQ(run.Error(), "");
    for (int i = 0; i < 8 && run.app().Running(); ++i) {
        run.app().Frame();
        EXPECT_FALSE(run.app().FrameDrawn());
    }
    // The pass saw the press and the release, and its renderer never ran.
    EXPECT_EQ(run.panel->clicks, 1);
    EXPECT_EQ(run.layer.Renderer().LastDrawCalls(), 0);
}

TEST(GuiAppLayer, MissingFontsAreReportedButTheLayerStillWorks) {
    GuiAppLayer layer;
    EXPECT_FALSE(layer.Init("/nonexistent/assets"));
    EXPECT_NE(layer.Error().find("VexSans"), std::string::npos) << layer.Error();
    EXPECT_NE(layer.Error().find("no GL context"), std::string::npos) << layer.Error();
    EXPECT_EQ(GuiAppLayer::Current(), &layer);
}

}  // namespace
}  // namespace vex
