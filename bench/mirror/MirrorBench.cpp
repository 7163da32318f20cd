// What a frame's snapshot costs the client: the decode of a "state" of the largest size the
// server sends plus every step of mirroring it into the match records, with the records and
// bodies of known ids kept, against a bare simdjson parse of the same text in the same run.
// The goal: at most three times the bare parse, and nothing allocated once the match settled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BusyState.h"
#include "engine/json/JsonCodec.h"
#include "online/NetMessage.h"
#include "play/MatchView.h"
#include "play/OnlineMirror.h"

namespace vex::bench {
namespace {

const std::string& StateText(int which) {
    static const std::string texts[2] = {ToJson(BusyState(0)), ToJson(BusyState(0.5f))};
    return texts[which];
}

// Counts the bodies the mirror asks for: a settled match asks for none.
struct CountingPresenter final : MirrorPresenter {
    size_t bodies = 0, clears = 0;
    void AddPlanetBody(Planet&) override { ++bodies; }
    void ClearMap() override { ++clears; }
};

void BM_SimdjsonParse(benchmark::State& state) {
    simdjson::dom::parser parser;
    int which = 0;
    for (auto _ : state) {
        const std::string& text = StateText(which);
        which ^= 1;
        simdjson::dom::element root;
        auto error = parser.parse(text.data(), text.size(), true).get(root);
        if (error) state.SkipWithError(simdjson::error_message(error));
        benchmark::DoNotOptimize(root);
    }
    state.counters["chars"] = double(StateText(0).size());
}

// One frame of an online match: the snapshot decoded into the kept record (as VexNetwork does),
// mirrored, the frame's smoothing run and the events drained (as the session does).
void BM_MirrorSnapshot(benchmark::State& state) {
    Match match;
    MatchView view(match, 3);
    CountingPresenter screen;
    OnlineMirror mirror(view, &screen);
    JsonReader reader;
    NetMessage message;
    auto frame = [&](int which) {
        if (!reader.Read(StateText(which), message)) state.SkipWithError(reader.Error().c_str());
        mirror.ReceiveOnline(message);
        mirror.UpdateOnlineFrame(1.0f / 60, true);
        match.events.clear();
    };
    for (int i = 0; i < 4; ++i) frame(i & 1);  // the match settles: every id known
    const size_t bodies = screen.bodies, records = mirror.FleetRecordsMade(), fleets = mirror.KnownFleets();
    const size_t before = AllocationCount();
    int which = 0;
    for (auto _ : state) {
        frame(which);
        which ^= 1;
    }
    const size_t allocations = AllocationCount() - before;
    state.counters["allocs"] = double(allocations);
    state.counters["fleets"] = double(mirror.KnownFleets());
    state.counters["bodies made"] = double(screen.bodies - bodies + mirror.FleetRecordsMade() - records);
    if (screen.bodies != bodies || screen.clears != 1 || mirror.FleetRecordsMade() != records || mirror.KnownFleets() != fleets)
        state.SkipWithError("records or bodies of known ids were made or destroyed");
    if (allocations != 0) state.SkipWithError("the settled mirror allocated");
}

// The decode alone, to tell it from the mirroring.
void BM_DecodeOnly(benchmark::State& state) {
    JsonReader reader;
    NetMessage message;
    int which = 0;
    for (auto _ : state) {
        if (!reader.Read(StateText(which), message)) state.SkipWithError(reader.Error().c_str());
        which ^= 1;
        benchmark::DoNotOptimize(message.fleets.data());
    }
}

BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorSnapshot)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so the ratio is printed after both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace
}  // namespace vex::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    const auto parse = t.find("BM_SimdjsonParse"), mirror = t.find("BM_MirrorSnapshot");
    if (parse != t.end() && mirror != t.end() && parse->second > 0) {
        const double ratio = mirror->second / parse->second;
        std::printf("snapshot of %zu chars: mirror / simdjson parse = %.2f (goal <= 3)\n", vex::bench::StateText(0).size(), ratio);
    }
    benchmark::Shutdown();
    return 0;
}
