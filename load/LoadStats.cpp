#include "load/LoadStats.h"

#include <algorithm>
#include <cmath>

namespace vex {

void LoadStats::AddDelay(double seconds) {
    const double buckets = std::max(0.0, seconds) * 1000.0 * BucketsPerMs;
    const size_t i = buckets >= static_cast<double>(delay.size() - 1) ? delay.size() - 1 : static_cast<size_t>(buckets);
    ++delay[i];
}

void LoadStats::Merge(const LoadStats& o) {
    for (size_t i = 0; i < delay.size(); ++i) delay[i] += o.delay[i];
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

uint64_t LoadStats::DelayCount() const {
    uint64_t n = 0;
    for (uint32_t c : delay) n += c;
    return n;
}

double LoadStats::DelayPercentile(double share) const {
    const uint64_t total = DelayCount();
    if (total == 0) return 0;
    // The smallest bucket that holds the rank; its upper edge is reported (never flatters).
    const auto rank = static_cast<uint64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(total)));
    uint64_t seen = 0;
    for (size_t i = 0; i < delay.size(); ++i) {
        seen += delay[i];
        if (seen >= std::max<uint64_t>(rank, 1)) return static_cast<double>(i + 1) / BucketsPerMs;
    }
    return static_cast<double>(delay.size()) / BucketsPerMs;
}

}  // namespace vex
