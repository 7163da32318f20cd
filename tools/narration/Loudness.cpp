/*
 * Measures speech level in two passes over short windows: one finds the loudest window, the other
 * averages those close enough to it. NormaliseLoudness turns the distance to the target into one
 * factor for the whole clip. Silence is passed along as minus infinity.
 */
#include "tools/narration/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vex::narration {
namespace {

struct Window {
    double energy = 0;  // sum of squares
    size_t samples = 0;
    double Power() const { return energy / double(samples); }
};

std::vector<Window> Windows(std::span<const float> samples, int sampleRate) {
    // At least one sample, or the loop below would never advance.
    const size_t length = std::max<size_t>(1, static_cast<size_t>(kLoudnessWindowMs * 0.001 * sampleRate));
    std::vector<Window> windows;
    for (size_t from = 0; from < samples.size(); from += length) {
        Window w;
        // The last window may be shorter, so each keeps its own count.
        w.samples = std::min(samples.size(), from + length) - from;
        for (size_t i = from; i < from + w.samples; ++i) w.energy += double(samples[i]) * samples[i];
        windows.push_back(w);
    }
    return windows;
}

// Mean power of the windows at or above the gate (as power); 0 when none is.
double GatedPower(const std::vector<Window>& windows, double gate) {
    double energy = 0;
    size_t count = 0;
    for (const auto& w : windows) {
        if (w.Power() < gate) continue;
        energy += w.energy;
        count += w.samples;
    }
    return count == 0 ? 0.0 : energy / double(count);
}

// Power takes 10 per decade, not 20: -30 dB is a factor of 0.001.
double PowerOf(double db) { return std::pow(10.0, db / 10.0); }

}  // namespace

double ToDecibels(double amplitude) {
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

double PeakDb(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return ToDecibels(peak);
}

double SpeechLevelDb(std::span<const float> samples, int sampleRate) {
    const auto windows = Windows(samples, sampleRate);
    double loudest = 0;
    for (const auto& w : windows) loudest = std::max(loudest, w.Power());
    if (loudest <= 0) return -std::numeric_limits<double>::infinity();
    // The loudest window always passes its own gate, so the logarithm never gets zero.
    return 10.0 * std::log10(GatedPower(windows, loudest * PowerOf(kPauseGateDb)));
}

double NormaliseLoudness(std::vector<float>& samples, int sampleRate, double targetDb) {
    const double level = SpeechLevelDb(samples, sampleRate);
    // Silence would need an infinite gain and turn zeros into NaN.
    if (!std::isfinite(level)) return 1.0;
    const double gain = std::pow(10.0, (targetDb - level) / 20.0);
    for (float& s : samples) s = static_cast<float>(s * gain);
    return gain;
}

}  // namespace vex::narration
