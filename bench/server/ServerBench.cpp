// What one full 8-player room costs the server: the fixed steps of its match and the snapshot
// of each player. One server core holds as many rooms as one second of a room fits into it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "online/NetMessage.h"
#include "online/NetProtocol.h"
#include "server/GameServer.h"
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

// One round: every seat's snapshot of the same moment, each step's as the server sends it (the
// players' text and the planets' records shared by the seats), or each seat's message written
// whole by the record codec, as every snapshot was before. The match steps between rounds,
// outside the timing, so what a round shares is worked out again each time.
void SnapshotRound(benchmark::State& state, bool byRecord) {
    auto match = BusyMatch();
    MatchRunner& m = *match;
    const std::vector<NetPlayer> players = Players();
    std::string out;
    size_t bytes = 0;
    for (int32_t p = 1; p <= 8; ++p) m.Snapshot(p, players, out);  // buffers grown
    const size_t before = bench::AllocationCount();
    uint64_t roster = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.Advance(MatchRunner::Step);
        state.ResumeTiming();
        ++roster;
        for (int32_t p = 1; p <= 8; ++p) {
            if (byRecord)
                m.SnapshotByRecord(p, players, out);
            else
                m.Snapshot(p, players, out, roster);
            bytes += out.size();
        }
    }
    state.counters["allocs/round"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["bytes/snapshot"] = static_cast<double>(bytes) / static_cast<double>(state.iterations() * 8);
}
void BM_SnapshotRound(benchmark::State& state) { SnapshotRound(state, false); }
void BM_SnapshotRoundByRecord(benchmark::State& state) { SnapshotRound(state, true); }
// Twenty seconds of rounds, a step apart (the match must not end inside the measurement).
BENCHMARK(BM_SnapshotRound)->Iterations(30 * 20);
BENCHMARK(BM_SnapshotRoundByRecord)->Iterations(30 * 20);

// A second of a room as the server runs it: 30 steps and 10 rounds of snapshots.
void BM_RoomSecond(benchmark::State& state) {
    auto match = BusyMatch();
    MatchRunner& m = *match;
    const std::vector<NetPlayer> players = Players();
    std::string out;
    uint64_t roster = 0;
    for (auto _ : state)
        for (int step = 0; step < 30; ++step) {
            m.Advance(MatchRunner::Step);
            if (step % 3 == 0 && ++roster)
                for (int32_t p = 1; p <= 8; ++p) {
                    m.Snapshot(p, players, out, roster);
                    benchmark::DoNotOptimize(out.data());
                }
        }
    state.counters["rooms/core"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomSecond)->Unit(benchmark::kMillisecond)->Iterations(20);

// One order as it arrives from a socket: the flood limit, the check for repeated keys, the
// decode and the order itself, in a running 8-seat room.
class NullOutput final : public ServerOutput {
public:
    void Send(ConnectionId, std::string text) override { bytes += text.size(); }
    void Close(ConnectionId, CloseWhy) override {}
    size_t bytes = 0;
};

std::string Text(const char* type, const char* action = "") {
    NetCommand c;
    c.type = type;
    c.action = action;
    c.ready = true;
    c.mode = "create";
    c.gameMode = "ffa";
    return NetProtocol::Encode(c);
}

void BM_InboundOrder(benchmark::State& state) {
    NullOutput out;
    NoAccountTickets tickets;
    ServerSettings settings;
    settings.matchSeed = 7;
    GameServer server(settings, out, tickets);
    double now = 0;
    server.Connected(1, now, "10.0.0.1");
    server.Received(1, Text("join"), now);
    for (int i = 0; i < 7; ++i) server.Received(1, Text("bot", "add"), now);
    server.Received(1, Text("ready"), now);
    for (int i = 0; i < 30 * 6; ++i) server.Advance(now += 1.0 / 30);
    NetCommand order;
    order.type = "command";
    order.action = "send";
    order.source = 1;
    order.target = 2;
    order.half = true;
    const std::string text = NetProtocol::Encode(order);
    for (auto _ : state) {
        now += 0.06;  // under the flood limit of twenty a second
        server.Received(1, text, now);
    }
    benchmark::DoNotOptimize(out.bytes);
}
BENCHMARK(BM_InboundOrder);

}  // namespace
}  // namespace vex

BENCHMARK_MAIN();
