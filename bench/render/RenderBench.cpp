/*
 * Times three pieces of rendering work: whole frames of the demo scene, the merging of many placed
 * cubes into one mesh, and the appending of closed ribbons to shared vertex arrays. Each benchmark
 * builds its input before its timed loop, and the two geometry ones reuse their output objects
 * from one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/App.h"
#include "engine/demo/DemoScene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// One frame of the demo scene at 800 x 600, offscreen: update of ten thousand bodies, batching,
// instance upload, drawing on llvmpipe, the image pass and the overlay.
void BM_DemoFrame(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    options.width = 800;
    options.height = 600;
    options.fixedDt = 1.0 / 60;
    App app(options);
    std::string error;
    demo::DemoScene scene;
    // The scene is built only once Init has succeeded, and whichever step fails leaves its reason
    // in `error`. The return keeps the frames and counters below from running on a half-built app.
    if (!app.Init(error) || !scene.Build(app, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.Frame();  // first uploads
    for (auto _ : state) app.Frame();
    // These counters describe only the last frame drawn, not a sum or mean over the iterations.
    const RenderCounters& c = app.GetRenderer().LastFrame();
    state.counters["drawCalls"] = c.drawCalls;
    state.counters["triangles"] = double(c.triangles);
    state.counters["instances"] = double(c.instances);
    state.counters["stateChanges"] = c.StateChanges();
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);

void BM_CombineStationParts(benchmark::State& state) {
    auto cube = PrimitiveMesh(PrimitiveShape::Cube);
    std::vector<CombinePart> parts;
    // Part i stands at x = i, turned by 7i degrees at half size, so part 10 is at x = 10, turned
    // 70 degrees. The parts hold plain pointers, so `cube` must outlive the loop.
    for (int i = 0; i < state.range(0); ++i)
        parts.push_back({cube.get(), ComposeTrs({float(i), 0, 0}, AngleAxisDegrees(float(i) * 7, kUp), 0.5f)});
    Mesh out;
    for (auto _ : state) {
        out.Combine(parts);
        benchmark::DoNotOptimize(out.VertexCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CombineStationParts)->Arg(64)->Arg(1024);

void BM_RibbonLoops(benchmark::State& state) {
    std::vector<glm::vec3> pts;
    // A step of 0.0654 is about a 96th of a full turn. The last point, at 6.21 radians, stops
    // short of the first one, and `style.loop` closes the gap without a doubled point.
    for (int k = 0; k < 96; ++k) pts.push_back({std::cos(k * 0.0654f), 0, std::sin(k * 0.0654f)});
    RibbonStyle style;
    style.loop = true;
    std::vector<glm::vec3> pos;
    std::vector<Color> col;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations time the appending and not the growth
        // of the arrays.
        pos.clear();
        col.clear();
        uv.clear();
        idx.clear();
        for (int i = 0; i < state.range(0); ++i) AppendRibbon(pts, style, {0, -1, 0}, pos, col, uv, idx);
        benchmark::DoNotOptimize(pos.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RibbonLoops)->Arg(50)->Arg(500);

}  // namespace
}  // namespace vex

int main(int argc, char** argv) {
    // The final 0 leaves a driver already set in the environment in force.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
