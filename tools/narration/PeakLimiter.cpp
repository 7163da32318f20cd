#include "tools/narration/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace vex::narration {
namespace {

// The gain each sample needs on its own to stay under the ceiling.
std::vector<double> NeededGain(const std::vector<float>& samples, double ceiling) {
    std::vector<double> need(samples.size(), 1.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double a = std::fabs(samples[i]);
        if (a > ceiling) need[i] = ceiling / a;
    }
    return need;
}

// The smallest value within `reach` samples on either side.
std::vector<double> SlidingMinimum(const std::vector<double>& v, size_t reach) {
    std::vector<double> out(v.size());
    std::deque<size_t> window;  // indices with increasing values
    size_t next = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        for (; next < v.size() && next <= i + reach; ++next) {
            while (!window.empty() && v[window.back()] >= v[next]) window.pop_back();
            window.push_back(next);
        }
        while (window.front() + reach < i) window.pop_front();
        out[i] = v[window.front()];
    }
    return out;
}

// The mean over a centred window of 2 * half + 1 samples (shorter at the ends).
std::vector<double> CentredMean(const std::vector<double>& v, size_t half) {
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (size_t i = 0; i < v.size(); ++i) prefix[i + 1] = prefix[i] + v[i];
    std::vector<double> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const size_t from = i - std::min(i, half), to = std::min(v.size(), i + half + 1);
        out[i] = (prefix[to] - prefix[from]) / double(to - from);
    }
    return out;
}

}  // namespace

void LimitPeaks(std::vector<float>& samples, int sampleRate, const LimiterSettings& s) {
    if (samples.empty()) return;
    const double ceiling = std::pow(10.0, s.ceilingDb / 20.0);
    const size_t half = std::max<size_t>(1, static_cast<size_t>(0.5 * s.lookaheadMs * 0.001 * sampleRate));
    // A peak's sample lies inside the minimum's reach of every sample the mean takes in, so
    // the smoothed gain at the peak is never above what the peak needs.
    std::vector<double> gain = CentredMean(SlidingMinimum(NeededGain(samples, ceiling), 2 * half), half);
    // Recovery no faster than the release allows; falling is already smooth and early.
    const double step = s.releaseMs > 0 ? 1.0 / (s.releaseMs * 0.001 * sampleRate) : 1.0;
    double g = 1.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        g = std::min(gain[i], g + step);
        samples[i] = static_cast<float>(samples[i] * std::min(g, 1.0));
    }
}

}  // namespace vex::narration
