#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "audio/VexSfx.h"
#include "engine/audio/AudioDevice.h"
#include "engine/resources/Resources.h"
#include "tools/sfxgen/SoundDesign.h"

namespace {

// Every effect variant, as the build makes them.
void BM_SynthesizeEffects(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vex::sfx::SynthesizeEffects());
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesizeSoundtrack(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vex::sfx::SynthesizeSoundtrack());
}
BENCHMARK(BM_SynthesizeSoundtrack)->Unit(benchmark::kMillisecond);

// A frame's cue on a busy pool: the cooldown passes, every voice plays, one is stolen.
void BM_EmitIntoBusyPool(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    vex::AudioDevice device;
    const auto assets = std::filesystem::path(VEX_BENCH_ASSET_DIR);
    vex::Resources resources(assets);
    double now = 0;
    vex::VexSfx sfx(device, resources, [&] { return now; });
    for (int i = 0; i < vex::VexSfx::kVoiceCount; ++i, now += 1) sfx.Emit(vex::Cue::Scan, 0.5f);
    for (auto _ : state) {
        now += 1;
        benchmark::DoNotOptimize(sfx.Emit(vex::Cue::Impact, 0.7f));
    }
}
BENCHMARK(BM_EmitIntoBusyPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
