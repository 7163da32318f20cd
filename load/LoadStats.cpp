/*
 * Sorts recorded times into fixed buckets and answers percentile questions from the counts. The
 * delay and gap methods are thin wrappers that pass their own histogram to the same three helpers.
 * Counters are plain integers without locking, so each object needs a single writer, and Merge has
 * to run once that writer is done.
 */
#include "load/LoadStats.h"

#include <algorithm>
#include <cmath>

namespace vex {
namespace {

void Add(LoadStats::Histogram& h, double seconds) {
    // Negative times land in bucket 0; 3.27 ms gives 32.7 and so bucket 32.
    const double buckets = std::max(0.0, seconds) * 1000.0 * LoadStats::BucketsPerMs;
    // The comparison is made in double because casting a value too large for size_t would be
    // undefined.
    const size_t i = buckets >= static_cast<double>(h.size() - 1) ? h.size() - 1 : static_cast<size_t>(buckets);
    ++h[i];
}

uint64_t Count(const LoadStats::Histogram& h) {
    uint64_t n = 0;
    for (uint32_t c : h) n += c;
    return n;
}

double Percentile(const LoadStats::Histogram& h, double share) {
    const uint64_t total = Count(h);
    if (total == 0) return 0;
    // The smallest bucket that holds the rank; its upper edge is reported (never flatters).
    const auto rank = static_cast<uint64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(total)));
    uint64_t seen = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        seen += h[i];
        // At least rank 1, so share 0 skips leading empty buckets. With four samples and share 0.5
        // the rank is 2; reached in bucket 32, it yields 3.3 ms.
        if (seen >= std::max<uint64_t>(rank, 1)) return static_cast<double>(i + 1) / LoadStats::BucketsPerMs;
    }
    return static_cast<double>(h.size()) / LoadStats::BucketsPerMs;
}

}  // namespace

void LoadStats::AddDelay(double seconds) { Add(delay, seconds); }
void LoadStats::AddGap(double seconds) { Add(gap, seconds); }
uint64_t LoadStats::DelayCount() const { return Count(delay); }
uint64_t LoadStats::GapCount() const { return Count(gap); }
double LoadStats::DelayPercentile(double share) const { return Percentile(delay, share); }
double LoadStats::GapPercentile(double share) const { return Percentile(gap, share); }

// Adding bucket by bucket gives the same percentiles as recording everything in one object.
void LoadStats::Merge(const LoadStats& o) {
    for (size_t i = 0; i < delay.size(); ++i) delay[i] += o.delay[i];
    for (size_t i = 0; i < gap.size(); ++i) gap[i] += o.gap[i];
    states += o.states;
    stateBytes += o.stateBytes;
    orders += o.orders;
    connectFailures += o.connectFailures;
    serverErrors += o.serverErrors;
    closedByServer += o.closedByServer;
    badMessages += o.badMessages;
    for (const auto& [text, n] : o.errorTexts) errorTexts[text] += n;
    for (const auto& [size, n] : o.matchSizes) matchSizes[size] += n;
}

}  // namespace vex
