/*
 * Times the CPU work of two effect systems, the fighter trails and the pooled skill effects,
 * inside a real App that runs headless. Each benchmark builds its App from Headless(), lets
 * OpenApp initialise it and add a camera, fills the scene, and only then enters the timed loop.
 * When Init fails, OpenApp marks the run as skipped and returns false, and the benchmark must
 * leave before it touches the scene.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "art/effects/FleetEffects.h"
#include "art/effects/SkillVfx.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

bool OpenApp(App& app, benchmark::State& state) {
    std::string error;
    if (!app.Init(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    Node* eye = app.GetScene().CreateNode("Main Camera");
    eye->SetPosition({0, 60, -20});
    eye->SetRotation(EulerDegrees({70, 0, 0}));
    eye->AddComponent<Camera>()->orthographicSize = 40;
    return true;
}

AppOptions Headless() {
    // The final 1 replaces any value already exported, so the shell cannot choose another driver.
    // This runs while the App's constructor argument is being built, so the variable is in place
    // before the App exists.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppOptions options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    options.fixedDt = 1.0 / 60;
    return options;
}

// The trails of N fighters on screen: the whole batch rebuilt, as every frame does.
void BM_TrailRebuild(benchmark::State& state) {
    App app(Headless());
    if (!OpenApp(app, state)) return;
    Scene& scene = app.GetScene();
    Node* owner = scene.CreateNode("Effects");
    VexFleetEffects trails(scene, *owner);
    auto material = Material::Create("Vex/Unlit");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        Node* body = scene.CreateNode("Fighter");
        // A grid of 100 columns, 0.6 apart; the integer division i / 100 gives the row. Fighter
        // 250 has column 50 and row 2, so it stands at x = 0, z = -13.8.
        body->SetPosition({float(i % 100) * 0.6f - 30, 0, float(i / 100) * 0.6f - 15});
        body->SetRotation(AngleAxisDegrees(float(i) * 13, kUp));
        body->SetLocalScale(0.2f);
        trails.Register(*body, *body->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Cube), material));
    }
    app.Frame();  // the renderer marks what it drew
    float t = 0;
    for (auto _ : state) {
        // The bodies stay where they were put; only the time moves on, by 16 ms per rebuild.
        trails.Rebuild(t += 0.016f);
        benchmark::DoNotOptimize(trails.GetMesh()->VertexCount());
    }
    state.counters["trails"] = double(trails.TrailCount());
    state.counters["vertices"] = double(trails.GetMesh()->VertexCount());
    // Counting fighters as items makes the rates of the 1000 and 5000 runs comparable per fighter.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TrailRebuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A full pool of 24 skill effects (scans, EMPs and impacts) redrawn once.
void BM_SkillPoolRedraw(benchmark::State& state) {
    App app(Headless());
    if (!OpenApp(app, state)) return;
    Scene& scene = app.GetScene();
    auto lines = Material::Create("Vex/Line");
    SkillVfx pool(scene, lines);
    // The kinds cycle, so there are eight of each.
    for (int i = 0; i < 24; ++i)
        pool.Play(SkillVfx::Kind(i % 3), {float(i), 0, 0}, 6, kWhite, 0.001f * float(i));
    float now = 0.1f;
    for (auto _ : state) {
        pool.Update(now);
        now = now > 0.4f ? 0.1f : now + 0.001f;  // all stay inside their lives
        benchmark::DoNotOptimize(pool.ActiveCount());
    }
}
BENCHMARK(BM_SkillPoolRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vex

BENCHMARK_MAIN();
