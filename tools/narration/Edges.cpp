/*
 * Prepares both ends of a clip in place: TrimSilence shortens the buffer to its audible part plus
 * margins, and ApplyFades brings the outermost samples to zero. Trim before fading, since a later
 * cut could remove the faded ends.
 */
#include "tools/narration/Edges.h"

#include <algorithm>
#include <cmath>

namespace vex::narration {
namespace {

constexpr double kPi = 3.14159265358979323846;

size_t Samples(double ms, int sampleRate) {
    return static_cast<size_t>(std::lround(std::max(ms, 0.0) * 0.001 * sampleRate));
}

// 0 at step 0, 1 at step length (and beyond).
double Rise(size_t step, size_t length) {
    if (step >= length) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * double(step) / double(length));
}

}  // namespace

void TrimSilence(std::vector<float>& samples, int sampleRate, double thresholdDb, double leadMs, double tailMs) {
    const float threshold = static_cast<float>(std::pow(10.0, thresholdDb / 20.0));
    auto loud = [threshold](float s) { return std::fabs(s) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end()) {
        samples.clear();
        return;
    }
    // Sure to find a sample, as the forward search did.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();  // one past it
    const size_t from = static_cast<size_t>(first - samples.begin());
    const size_t to = static_cast<size_t>(last - samples.begin());
    // Taking the smaller value keeps the unsigned subtraction from wrapping: sound at sample 50
    // with a lead of 200 starts at 0.
    const size_t keepFrom = from - std::min(from, Samples(leadMs, sampleRate));
    const size_t keepTo = std::min(samples.size(), to + Samples(tailMs, sampleRate));
    // The tail goes first; erasing the front would shift the samples and make keepTo wrong.
    samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(keepTo), samples.end());
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(keepFrom));
}

void ApplyFades(std::vector<float>& samples, int sampleRate, double inMs, double outMs) {
    const size_t n = samples.size();
    if (n == 0) return;
    const size_t half = n / 2;
    // At least one step, so the edge sample becomes zero even when the fade time is 0.
    const size_t in = std::max<size_t>(1, std::min(Samples(inMs, sampleRate), half));
    const size_t out = std::max<size_t>(1, std::min(Samples(outMs, sampleRate), half));
    for (size_t i = 0; i < std::min(in, n); ++i) samples[i] = static_cast<float>(samples[i] * Rise(i, in));
    for (size_t i = 0; i < std::min(out, n); ++i) {
        float& s = samples[n - 1 - i];
        s = static_cast<float>(s * Rise(i, out));
    }
}

}  // namespace vex::narration
