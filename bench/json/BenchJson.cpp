// The client decodes one "state" snapshot of up to 500 000 characters per frame. This measures
// our record decode against a bare simdjson parse of the same text (the floor any decode over
// simdjson pays), and the encode of the same records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "online/NetMessage.h"
#include "engine/json/JsonCodec.h"

namespace vex::bench {
namespace {

// A late-match snapshot seen by one of eight players: many planets under attack, thousands of
// one-ship fleets in flight.
NetMessage MakeState() {
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    NetMessage m;
    m.type = "state";
    m.gameMode = "ffa";
    m.self = 3;
    m.winner = 0;
    m.time = 734.48333333;
    for (int id = 1; id <= 8; ++id) {
        NetPlayer p;
        p.id = id;
        p.commander = id % 4;
        p.total = pick(0, 900);
        p.kills = pick(0, 2000);
        p.captures = pick(0, 40);
        p.produced = pick(0, 5000);
        p.name = id % 3 == 0 ? "Bot " + std::to_string(id) : "Dowódca Żółw " + std::to_string(id);
        p.bot = id % 3 == 0;
        p.alive = id != 5;
        p.connected = !p.bot;
        if (!p.bot) p.cosmetics.emplace();
        m.players.push_back(p);
    }
    for (int id = 1; id <= 320; ++id) {
        NetPlanet p;
        p.id = id;
        p.owner = pick(0, 8);
        p.homeOwner = id <= 8 ? id : 0;
        p.ships = pick(0, 400);
        p.kind = id % 11 == 0 ? pick(1, 3) : 0;
        p.defenseBonus = pick(0, 3);
        p.x = uniform(-80, 80);
        p.z = uniform(-50, 50);
        p.size = uniform(0.6f, 2.2f);
        p.cooldown = p.kind ? uniform(0, 20) : 0;
        p.shieldRemaining = id % 17 == 0 ? uniform(0, 5) : 0;
        p.mother = id <= 8;
        p.permanent = id % 4 != 0;
        int attackers = id % 3 == 0 ? pick(1, 4) : 0;
        for (int a = 0; a < attackers; ++a) p.attackers.push_back({pick(1, 8), pick(1, 60)});
        if (attackers) {
            p.captureActive = true;
            p.captureElapsed = uniform(0, 5);
        }
        m.planets.push_back(p);
    }
    for (int id = 1; id <= 3000; ++id) {
        NetFleet f;
        f.id = 10000 + id;
        f.owner = pick(1, 8);
        f.source = pick(1, 320);
        f.target = pick(1, 320);
        f.ships = pick(1, 5) == 1 ? pick(2, 9) : 1;
        f.intercepting = id % 13 == 0;
        f.x = uniform(-80, 80);
        f.z = uniform(-50, 50);
        m.fleets.push_back(f);
    }
    for (int i = 0; i < 60; ++i) {
        m.explored.push_back({0, 0, uniform(-80, 80), uniform(-50, 50), uniform(4, 12), 0});
    }
    m.scans.push_back({91, 3, 12.5f, -4.25f, 9, 3.5f});
    m.troopVision.emplace();
    m.events.emplace();
    m.interceptions.emplace();
    for (int i = 0; i < 120; ++i) {
        m.troopVision->push_back({0, 0, uniform(-80, 80), uniform(-50, 50), 2.5f, 0});
    }
    static const char* kinds[] = {"cannon", "emp", "scan", "intercept", "battle"};
    for (int id = 1; id <= 90; ++id) {
        NetEvent e;
        e.id = 5000 + id;
        e.kind = kinds[id % 5];
        e.owner = pick(1, 8);
        e.otherOwner = pick(1, 8);
        e.x = uniform(-80, 80);
        e.z = uniform(-50, 50);
        e.tx = uniform(-80, 80);
        e.tz = uniform(-50, 50);
        e.at = uniform(700, 734);
        m.events->push_back(e);
    }
    for (int id = 1; id <= 40; ++id) {
        m.interceptions->push_back(
            {id, pick(1, 8), pick(1, 8), pick(1, 40), pick(1, 40), uniform(-80, 80), uniform(-50, 50)});
    }
    return m;
}

const std::string& StateText() {
    static const std::string text = ToJson(MakeState());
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
    const NetMessage message = MakeState();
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
