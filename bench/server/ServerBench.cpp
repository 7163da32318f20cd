// What one full 8-player room costs the server: the fixed steps of its match and the snapshot
// of each player. One server core holds as many rooms as one second of a room fits into it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "online/NetMessage.h"
#include "server/MatchRunner.h"

namespace vex {
namespace {

// Eight computer players twenty seconds into a match, all still alive: fleets in flight
// everywhere, battles, captures. (A few minutes on, most of them are gone.)
std::unique_ptr<MatchRunner> BusyMatch() {
    std::vector<MatchSeat> seats;
    for (int32_t i = 1; i <= 8; ++i) seats.push_back({i, 0, (i - 1) % 4, true});
    auto m = std::make_unique<MatchRunner>(GameMode::Ffa, seats, 7);
    for (int i = 0; i < 30 * 20; ++i) m->Advance(MatchRunner::Step);
    return m;
}

std::vector<NetPlayer> Players() {
    std::vector<NetPlayer> players(8);
    for (int32_t i = 0; i < 8; ++i) {
        players[i].id = i + 1;
        players[i].name = "Komandor " + std::to_string(i + 1);
        players[i].commander = i % 4;
        players[i].connected = players[i].ready = true;
    }
    return players;
}

void BM_MatchStep(benchmark::State& state) {
    auto match = BusyMatch();
    MatchRunner& m = *match;
    for (auto _ : state) m.Advance(MatchRunner::Step);
}
// The next twenty seconds, a step at a time (the match must not end inside the measurement).
BENCHMARK(BM_MatchStep)->Iterations(30 * 20);

// One round: every seat's snapshot of the same moment.
void BM_SnapshotRound(benchmark::State& state) {
    auto match = BusyMatch();
    MatchRunner& m = *match;
    const std::vector<NetPlayer> players = Players();
    std::string out;
    size_t bytes = 0;
    for (int32_t p = 1; p <= 8; ++p) m.Snapshot(p, players, out);  // buffers grown
    const size_t before = bench::AllocationCount();
    for (auto _ : state)
        for (int32_t p = 1; p <= 8; ++p) {
            m.Snapshot(p, players, out);
            bytes += out.size();
        }
    state.counters["allocs/round"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["bytes/snapshot"] = static_cast<double>(bytes) / static_cast<double>(state.iterations() * 8);
}
BENCHMARK(BM_SnapshotRound);

// A second of a room as the server runs it: 30 steps and 10 rounds of snapshots.
void BM_RoomSecond(benchmark::State& state) {
    auto match = BusyMatch();
    MatchRunner& m = *match;
    const std::vector<NetPlayer> players = Players();
    std::string out;
    for (auto _ : state)
        for (int step = 0; step < 30; ++step) {
            m.Advance(MatchRunner::Step);
            if (step % 3 == 0)
                for (int32_t p = 1; p <= 8; ++p) {
                    m.Snapshot(p, players, out);
                    benchmark::DoNotOptimize(out.data());
                }
        }
    state.counters["rooms/core"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomSecond)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace vex

BENCHMARK_MAIN();
