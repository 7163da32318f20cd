// The client decodes one "state" snapshot of up to 500 000 characters per frame. This measures
// our record decode against a bare simdjson parse of the same text (the floor any decode over
// simdjson pays), and the encode of the same records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BusyState.h"
#include "online/NetMessage.h"
#include "engine/json/JsonCodec.h"

namespace vex::bench {
namespace {

const std::string& StateText() {
    static const std::string text = ToJson(BusyState());
    return text;
}

void BM_SimdjsonParse(benchmark::State& state) {
    const std::string& text = StateText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        auto error = parser.parse(text.data(), text.size(), true).get(root);
        if (error) state.SkipWithError(simdjson::error_message(error));
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["chars"] = double(text.size());
}

void BM_FromJson(benchmark::State& state) {
    const std::string& text = StateText();
    JsonReader reader;
    NetMessage message;  // kept between frames, as the online mirror keeps its copy
    if (!reader.Read(text, message)) state.SkipWithError(reader.Error().c_str());  // settle
    size_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        if (!reader.Read(text, message)) state.SkipWithError(reader.Error().c_str());
        benchmark::DoNotOptimize(message.fleets.data());
    }
    size_t allocations = AllocationCount() - allocationsBefore;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["fleets"] = double(message.fleets.size());
    state.counters["allocs/decode"] = double(allocations) / double(state.iterations());
}

void BM_ToJson(benchmark::State& state) {
    const NetMessage message = BusyState();
    std::string out;
    for (auto _ : state) {
        out.clear();  // the capacity stays, as a sender reusing its buffer would
        JsonWriter writer(out);
        WriteJson(writer, message);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FromJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToJson)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's time per iteration for the ratio line: the mean
// over repetitions when there are several, else the one run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Times& t = times_[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                t.sum += run.GetAdjustedRealTime();
                ++t.count;
            } else if (run.aggregate_name == "mean") {
                t.mean = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run.
    double Time(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end()) return 0;
        const Times& t = it->second;
        if (t.mean > 0) return t.mean;
        return t.count == 0 ? 0 : t.sum / t.count;
    }

private:
    struct Times {
        double sum = 0;
        int count = 0;
        double mean = 0;
    };
    std::map<std::string, Times> times_;
};

}  // namespace
}  // namespace vex::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Colour only on a terminal, as the library's own reporter does.
    vex::bench::RecordingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double parse = reporter.Time("BM_SimdjsonParse"), decode = reporter.Time("BM_FromJson");
    if (parse > 0 && decode > 0) {
        std::printf("json decode ratio: %.2f\n", decode / parse);  // goal: at most 3
    }
    return 0;
}
