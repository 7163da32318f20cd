// What a frame's snapshot costs the client: the decode of a "state" of the largest size the
// server sends plus every step of mirroring it into the match records, with the records and
// bodies of known ids kept, against a bare simdjson parse of the same text in the same run.
// The goal: at most three times the bare parse, and nothing allocated once the match settled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/json/JsonCodec.h"
#include "online/NetMessage.h"
#include "play/MatchView.h"
#include "play/OnlineMirror.h"

namespace vex::bench {
namespace {

// A busy eight-player match seen by player 3: 320 planets, many under attack by several owners,
// thousands of fleets in flight, the fog's areas, events and battles in space. `shift` moves
// every fleet and changes the garrisons, as the next snapshot would.
NetMessage MakeState(float shift) {
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    NetMessage m;
    m.type = "state";
    m.gameMode = "ffa";
    m.self = 3;
    m.time = 734.5 + shift;
    for (int id = 1; id <= 8; ++id) {
        NetPlayer p;
        p.id = id;
        p.commander = id % 4;
        p.total = pick(0, 900);
        p.kills = pick(0, 2000);
        p.name = id % 3 == 0 ? "Bot " + std::to_string(id) : "Dowódca " + std::to_string(id);
        p.bot = id % 3 == 0;
        p.alive = true;
        if (!p.bot) p.cosmetics.emplace();
        m.players.push_back(p);
    }
    for (int id = 1; id <= 320; ++id) {
        NetPlanet p;
        p.id = id;
        p.owner = pick(0, 8);
        p.homeOwner = id <= 8 ? id : 0;
        p.ships = pick(0, 400) + int(shift * 10);
        p.kind = id % 11 == 0 ? pick(1, 3) : 0;
        p.defenseBonus = pick(0, 3);
        p.x = uniform(-80, 80);
        p.z = uniform(-50, 50);
        p.size = uniform(0.6f, 2.2f);
        p.cooldown = p.kind ? uniform(0, 20) : 0;
        p.mother = id <= 8;
        p.permanent = id % 4 != 0;
        const int attackers = id % 3 == 0 ? pick(1, 4) : 0;
        for (int a = 0; a < attackers; ++a) p.attackers.push_back({pick(1, 8), pick(1, 90)});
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
        f.x = uniform(-80, 80) + shift;
        f.z = uniform(-50, 50) - shift;
        m.fleets.push_back(f);
    }
    for (int i = 0; i < 60; ++i) m.explored.push_back({0, 0, uniform(-80, 80), uniform(-50, 50), uniform(4, 12), 0});
    m.scans.push_back({91, 3, 12.5f, -4.25f, 6, 3.5f});
    m.troopVision.emplace();
    for (int i = 0; i < 120; ++i) m.troopVision->push_back({0, 0, uniform(-80, 80), uniform(-50, 50), 3, 0});
    m.events.emplace();
    static const char* kinds[] = {"cannon", "emp", "scan", "intercept", "battle"};
    for (int id = 1; id <= 90; ++id) {
        NetEvent e;
        e.id = 5000 + id;
        e.kind = kinds[id % 5];
        e.owner = pick(1, 8);
        e.otherOwner = pick(1, 8);
        e.x = m.planets[size_t(pick(0, 319))].x;
        e.z = m.planets[size_t(id % 320)].z;
        e.tx = uniform(-80, 80);
        e.tz = uniform(-50, 50);
        m.events->push_back(e);
    }
    m.interceptions.emplace();
    for (int id = 1; id <= 40; ++id)
        m.interceptions->push_back({id, pick(1, 8), pick(1, 8), pick(1, 40), pick(1, 40), uniform(-80, 80), uniform(-50, 50)});
    return m;
}

const std::string& StateText(int which) {
    static const std::string texts[2] = {ToJson(MakeState(0)), ToJson(MakeState(0.5f))};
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
