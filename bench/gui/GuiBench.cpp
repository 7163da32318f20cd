// A menu-sized GUI pass: 300 widgets (labels, cards, buttons, a text field) in menu space,
// built by the core and then drawn offscreen. Reports quads and draw calls per pass.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/gl/tests/GlTestContext.h"

namespace vex {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Holds what the passes reuse: the Gui, two styles with images, and the 300 label texts. Building
// them in the constructor keeps font loading and text assembly out of the timed loops.
struct Scene {
    Gui gui;
    GuiStyle card;
    GuiStyle button;
    std::vector<std::string> names;
    std::string nick = "Łukasz";

    Scene() {
        gui.LoadFonts(std::string(VEX_FONT_DIR) + "/VexSans.ttf", std::string(VEX_FONT_DIR) + "/VexSans-Bold.ttf");
        // 64 x 64 pixels of four bytes, each byte 150. The one buffer fills all three images.
        std::vector<uint8_t> px(64 * 64 * 4, 150);
        card = gui.Skin().box;
        card.normal.background = gui.CreateImage(64, 64, px.data());
        // With 16 of the 64 pixels kept as border on each side, a middle of 32 remains.
        card.border = {16, 16, 16, 16};
        button = gui.Skin().button;
        button.normal.background = gui.CreateImage(64, 64, px.data());
        button.hover.background = gui.CreateImage(64, 64, px.data());
        button.border = {16, 16, 16, 16};
        button.bold = true;
        for (int i = 0; i < 300; ++i) names.push_back("Dowódca " + std::to_string(i) + " · ZWYCIĘSTWO");
    }

    void Pass(float t) {
        GuiInput in;
        in.pointer = {400, 300};
        in.time = t;
        gui.BeginFrame(in, kWidth, kHeight);
        // Scales by 720 / 540 = 1.333, so the layout below works in a space 960 wide and 540 high.
        // The grid of 12 columns and 25 rows fits: its last cell ends at x = 940, y = 531.
        gui.SetMatrix(GuiMatrix::Translation(0, 0) * GuiMatrix::Scaling(kHeight / 540.f, kHeight / 540.f));
        for (int i = 0; i < 300; ++i) {
            const Rect cell{8 + float(i % 12) * 78, 8 + float(i / 12) * 21, 74, 19};
            // Gives 100 labels, 100 boxes and 100 buttons, interleaved so that neighbours differ
            // in kind.
            switch (i % 3) {
                case 0: gui.Label(cell, names[i]); break;
                case 1: gui.Box(cell, "Karta", card); break;
                default: gui.Button(cell, "GRAJ", button); break;
            }
        }
        // The field returns the text, which is stored and handed back on the next pass.
        nick = gui.TextField({8, 500, 300, 30}, nick, 24);
        gui.EndFrame();
    }
};

// Needs no GL context, since nothing is drawn here.
void BM_GuiBuildPass300(benchmark::State& state) {
    Scene scene;
    scene.Pass(0);  // glyphs rasterised once, as after the first frame of a screen
    float t = 0;
    for (auto _ : state) {
        scene.Pass(t += 0.016f);
        benchmark::DoNotOptimize(scene.gui.DrawData().Vertices().data());
    }
    state.counters["quads"] = double(scene.gui.DrawData().QuadCount());
    state.counters["commands"] = double(scene.gui.DrawData().Commands().size());
}
BENCHMARK(BM_GuiBuildPass300)->Unit(benchmark::kMicrosecond);

void BM_GuiBuildAndDrawPass300(benchmark::State& state) {
    test::GlTestContext gl(kWidth, kHeight);
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    GuiRendererGL renderer;
    if (!renderer.Init()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    Scene scene;
    float t = 0;
    for (auto _ : state) {
        scene.Pass(t += 0.016f);
        gl.Clear(0, 0, 0, 1);
        renderer.Render(scene.gui.DrawData(), scene.gui.Atlas(), kWidth, kHeight, kWidth, kHeight);
        // Waits until GL has completed the drawing; without it the time could cover little more
        // than handing over the commands.
        glFinish();
    }
    state.counters["drawCalls"] = renderer.LastDrawCalls();
}
BENCHMARK(BM_GuiBuildAndDrawPass300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vex

BENCHMARK_MAIN();
