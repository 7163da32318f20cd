#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vex {

// What one network thread of the load generator saw; merged across threads at the end. Delays
// go into fixed 0.1 ms buckets, so recording one costs an increment and never allocates.
struct LoadStats {
    static constexpr int BucketsPerMs = 10;
    static constexpr int MaxDelayMs = 2000;

    using Histogram = std::array<uint32_t, MaxDelayMs * BucketsPerMs + 1>;  // last bucket: everything later
    Histogram delay{};
    Histogram gap{};  // time between one client's consecutive snapshots
    uint64_t states = 0;         // snapshots that arrived inside the measured window
    uint64_t stateBytes = 0;
    uint64_t orders = 0;
    uint64_t connectFailures = 0;
    uint64_t serverErrors = 0;   // "error" messages from the server
    uint64_t closedByServer = 0;
    uint64_t badMessages = 0;    // unreadable, over the limit, or a state without its prefix
    std::map<std::string, uint64_t> errorTexts;
    std::map<int, uint64_t> matchSizes;  // seats per match as the first snapshot tells

    void AddDelay(double seconds);
    void AddGap(double seconds);
    void Merge(const LoadStats& other);
    uint64_t DelayCount() const;
    uint64_t GapCount() const;
    // The delay (gap) below which the given share (0..1) of all recorded ones lie, in
    // milliseconds.
    double DelayPercentile(double share) const;
    double GapPercentile(double share) const;
};

}  // namespace vex
