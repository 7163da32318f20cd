// The fog's CPU side: a refresh runs at most twenty times a second, the feed every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "art/fog/FogMask.h"
#include "common/Random.h"

namespace {

// Explored circles around 40 planets of 8 players, and `fleets` troop circles of the viewer
// laid out like order streams: rows of fleets 0.16 apart along routes.
void Populate(vex::FogMask& m, int fleets) {
    vex::Random r(7);
    for (int i = 0; i < 40; ++i)
        m.Reveal(1 + i % 8, {float(r.NextDouble() * 100 - 50), 0, float(r.NextDouble() * 100 - 50)}, 10);
    m.ClearTroopVision();
    glm::vec3 at{0.0f}, step{0.0f};
    for (int i = 0; i < fleets; ++i) {
        if (i % 20 == 0) {
            at = {float(r.NextDouble() * 100 - 50), 0, float(r.NextDouble() * 100 - 50)};
            const double a = r.NextDouble() * 6.283;
            step = {float(std::cos(a) * 0.16), 0, float(std::sin(a) * 0.16)};
        }
        m.RevealTroops(1, at + step * float(i % 20), 3);
    }
    m.RevealScanUntil(1, {10, 0, 10}, 6, 1e9);
}

void BM_FogRefresh(benchmark::State& state) {
    vex::FogMask m;
    Populate(m, int(state.range(0)));
    double now = 0;
    for (auto _ : state) {
        m.Refresh(now, 1);
        now += 0.05;
        benchmark::DoNotOptimize(m.Pixels().data());
    }
    state.counters["texels/refresh"] = double(m.Count().displayWrites + m.Count().visionWrites) / double(m.Count().refreshes);
}
BENCHMARK(BM_FogRefresh)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// What a frame's feed costs the fog: troop vision replaced, explored circles offered again
// (each drawn once, repeats dropped by their key).
void BM_FogFeedFrame(benchmark::State& state) {
    vex::FogMask m;
    Populate(m, int(state.range(0)));
    vex::Random r(7);
    for (auto _ : state) Populate(m, int(state.range(0)));
}
BENCHMARK(BM_FogFeedFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
