#include "engine/gui/GuiAppLayer.h"

#include <gtest/gtest.h>

#include <fstream>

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

TEST(GuiAppLayer, AppFramesDriveTheGuiFromScriptedInputAndDrawIt) {
    test::DriverLeakScope driverLeaks;
    // A folder of its own: other checkouts run this test on the same machine at the same time.
    test::TempDir tmp("vex-gui-layer");
    ASSERT_TRUE(tmp.Ok()) << tmp.Error();
    const std::string script = tmp.File("script.txt");
    std::ofstream(script) << "frame 3 pointer down 80 60\n"
                             "frame 4 pointer up 80 60\n"
                             "frame 6 quit\n";
    AppOptions options;
    options.headless = true;
    options.width = 160;
    options.height = 120;
    options.fixedDt = 0.02;
    options.script = script;
    AppConfig config;
    config.assetDir = VEX_ASSET_DIR;
    App app(options, config);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    GuiAppLayer layer;
    ASSERT_TRUE(layer.Init(app.AssetDir())) << layer.Error();
    app.SetGuiLayer(&layer);
    ButtonPanel* panel = app.GetScene().CreateNode("panel")->AddComponent<ButtonPanel>();
    for (int i = 0; i < 8 && app.Running(); ++i) app.Frame();
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_GE(layer.Renderer().LastDrawCalls(), 1);
    EXPECT_LE(layer.Renderer().LastDrawCalls(), 2);
    // The clipboard is the platform's.
    layer.GetGui().Clipboard().SetText("KOD7QX");
    EXPECT_EQ(layer.GetGui().Clipboard().GetText(), "KOD7QX");
}

TEST(GuiAppLayer, SkippedFramesClickButtonsButDrawNoQuads) {
    test::DriverLeakScope driverLeaks;
    test::TempDir tmp("vex-gui-layer-skip");
    ASSERT_TRUE(tmp.Ok()) << tmp.Error();
    const std::string script = tmp.File("script.txt");
    std::ofstream(script) << "skip 20\n"
                             "frame 3 pointer down 80 60\n"
                             "frame 4 pointer up 80 60\n"
                             "frame 6 quit\n";
    AppOptions options;
    options.headless = true;
    options.width = 160;
    options.height = 120;
    options.fixedDt = 0.02;
    options.script = script;
    AppConfig config;
    config.assetDir = VEX_ASSET_DIR;
    App app(options, config);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    GuiAppLayer layer;
    ASSERT_TRUE(layer.Init(app.AssetDir())) << layer.Error();
    app.SetGuiLayer(&layer);
    ButtonPanel* panel = app.GetScene().CreateNode("panel")->AddComponent<ButtonPanel>();
    for (int i = 0; i < 8 && app.Running(); ++i) {
        app.Frame();
        EXPECT_FALSE(app.FrameDrawn());
    }
    // The pass saw the press and the release, and its renderer never ran.
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(layer.Renderer().LastDrawCalls(), 0);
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
