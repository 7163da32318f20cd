// One frame of a local match with many one-ship fleets in flight, against a bare loop that
// touches each fleet's position once. The ratio says what the rules cost per fleet; it must not
// grow with the number of fleets (no fleets x fleets or fleets x planets work in a frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "common/Random.h"
#include "match/Match.h"
#include "play/MatchView.h"


namespace {

constexpr float kDt = 1.0f / 60.0f;
// Frames between rebuilding the match: short enough that no fleet arrives or the battles in
// space thin the fleets out, so every measured frame carries about the same load.
constexpr int kFramesPerSetup = 60;
constexpr int kWarmupFrames = 5;

// A generated 8-player map with `fleets` one-ship fleets in flight, laid out the way orders
// launch them: streams of 5 to 40 ships of one random owner on a random route, in rows of five
// 0.16 apart, each stream well away from both ends of its route. Streams of different owners
// share routes, so battles in space open as they do in a crowded match.
std::unique_ptr<vex::Match> MakeMatch(int fleets) {
    auto m = std::make_unique<vex::Match>();
    m->botCount = 7;
    m->StartMatch(20261223);
    vex::Random rng(99);
    const int n = static_cast<int>(m->planets.size());
    int placed = 0;
    while (placed < fleets) {
        vex::Planet* a = m->planets[rng.Below(n)].get();
        vex::Planet* b = m->planets[rng.Below(n)].get();
        const float length = vex::Distance(a->pos, b->pos);
        if (a == b || length < 8) continue;
        const vex::Vec3 dir = (b->pos - a->pos).Normalized();
        const vex::Vec3 side = vex::SideOf(dir);
        const float t = 0.25f + 0.3f * static_cast<float>(rng.NextDouble());
        const vex::Vec3 head = vex::Lerp(a->pos, b->pos, t);
        const int owner = 1 + rng.Below(8);
        const int stream = std::min(fleets - placed, 5 + rng.Below(36));
        for (int i = 0; i < stream; ++i) {
            const vex::Vec3 pos = head - dir * (static_cast<float>(i / 5) * 0.2f) + side * (static_cast<float>(i % 5 - 2) * 0.16f);
            m->PlaceFleet(owner, a, b, pos, 1, 0);
        }
        placed += stream;
    }
    m->AdvanceTime(kDt);
    m->TickSimulation(kDt);
    m->Discover();
    m->events.clear();
    return m;
}

std::map<int, double> gFrameNs, gBareNs;

void BM_MatchFrame(benchmark::State& state) {
    const int fleets = static_cast<int>(state.range(0));
    auto m = MakeMatch(fleets);
    auto view = std::make_unique<vex::MatchView>(*m);
    int frames = 0;
    long long allocations = 0, measuredFrames = 0;
    for (auto _ : state) {
        if (++frames > kFramesPerSetup) {
            state.PauseTiming();
            m = MakeMatch(fleets);
            view = std::make_unique<vex::MatchView>(*m);
            frames = 1;
            state.ResumeTiming();
        }
        const long long before = static_cast<long long>(vex::bench::AllocationCount());
        // A client's frame without the bots: the tick, discovery, and the local player's sight
        // and alarm.
        m->AdvanceTime(kDt);
        m->TickSimulation(kDt);
        m->Discover();
        view->Upkeep();
        m->events.clear();
        // The first frames of a match fill the lists' capacity; count the steady state after.
        if (frames > kWarmupFrames) {
            allocations += static_cast<long long>(vex::bench::AllocationCount()) - before;
            ++measuredFrames;
        }
        benchmark::DoNotOptimize(m->fleets.data());
    }
    state.counters["fleets"] = static_cast<double>(m->fleets.size());
    state.counters["allocs/frame"] = measuredFrames ? static_cast<double>(allocations) / static_cast<double>(measuredFrames) : 0;
}

void BM_BareFleetLoop(benchmark::State& state) {
    const int fleets = static_cast<int>(state.range(0));
    auto m = MakeMatch(fleets);
    for (auto _ : state) {
        for (vex::Fleet* f : m->fleets) f->pos.x += 0.0001f;
        benchmark::DoNotOptimize(m->fleets.data());
        benchmark::ClobberMemory();
    }
}

// What a server computes per snapshot: every player's view of every planet and fleet.
void BM_EveryPlayersVisibility(benchmark::State& state) {
    auto m = MakeMatch(static_cast<int>(state.range(0)));
    std::vector<char> planetsSeen, fleetsSeen;
    for (auto _ : state) {
        for (int player = 1; player <= 8; ++player) {
            m->SeenBy(player, planetsSeen, fleetsSeen);
            benchmark::DoNotOptimize(fleetsSeen.data());
        }
    }
}

BENCHMARK(BM_MatchFrame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFleetLoop)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryPlayersVisibility)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Collects the per-iteration CPU times (steadier than wall time on a busy machine) so the
// ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With --benchmark_repetitions the medians speak; without, the single run.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!(r.run_type == Run::RT_Iteration || median) || r.iterations == 0) continue;
            const std::string name = r.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const int fleets = std::stoi(name.substr(slash + 1));  // stops at "_median" 
            const double ns = r.cpu_accumulated_time * 1e9 / static_cast<double>(r.iterations);
            if (name.rfind("BM_MatchFrame", 0) == 0) gFrameNs[fleets] = ns;
            if (name.rfind("BM_BareFleetLoop", 0) == 0) gBareNs[fleets] = ns;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<int, double> ratio;
    for (auto [fleets, frame] : gFrameNs)
        if (gBareNs.count(fleets) && gBareNs[fleets] > 0) ratio[fleets] = frame / gBareNs[fleets];
    for (auto [fleets, r] : ratio) std::printf("ratio at %d fleets: %.1f\n", fleets, r);
    if (ratio.count(500) && ratio.count(50000))
        std::printf("growth of the ratio from 500 to 50000 fleets: %.2f (goal: at most 1.5)\n", ratio[50000] / ratio[500]);
    if (ratio.count(5000)) std::printf("goal at 5000 fleets: at most 40\n");
    benchmark::Shutdown();
    return 0;
}
