/*
 * Follows the signal's short-term power, looks up the gain for that level and applies a smoothed
 * version of it in place, all in one pass.
 */
#include "tools/narration/Compressor.h"

#include <algorithm>
#include <cmath>

namespace vex::narration {
namespace {

// The share of the old value kept per sample: after ms milliseconds about 37% is left. Zero time
// follows at once.
double Coefficient(double ms, int sampleRate) {
    return ms <= 0 ? 0.0 : std::exp(-1.0 / (0.001 * ms * sampleRate));
}

// Mean square to dB of RMS: a full-scale sine reads -3 dB.
double ToDb(double power) { return 10.0 * std::log10(std::max(power, 1e-12)); }

}  // namespace

double CompressorGainDb(double levelDb, const CompressorSettings& s) {
    const double over = levelDb - s.thresholdDb, slope = 1.0 / std::max(s.ratio, 1.0) - 1.0;
    const double half = 0.5 * std::max(s.kneeDb, 0.0);
    if (over <= -half) return 0.0;
    // At the defaults, -14 dB is 10 over and gets -6. A zero knee returns here or above, so the
    // division below never sees it.
    if (over >= half) return slope * over;
    const double x = over + half;  // inside the knee: a quadratic blend into the slope
    return slope * x * x / (2.0 * s.kneeDb);
}

void Compress(std::vector<float>& samples, int sampleRate, const CompressorSettings& s) {
    const double window = Coefficient(s.windowMs, sampleRate);
    const double attack = Coefficient(s.attackMs, sampleRate), release = Coefficient(s.releaseMs, sampleRate);
    double power = 0, gainDb = 0;
    for (float& sample : samples) {
        power = window * power + (1.0 - window) * double(sample) * sample;
        const double target = CompressorGainDb(ToDb(power), s);
        // A lower target means more reduction, hence attack.
        const double k = target < gainDb ? attack : release;
        gainDb = k * gainDb + (1.0 - k) * target;
        sample = static_cast<float>(sample * std::pow(10.0, gainDb / 20.0));
    }
}

}  // namespace vex::narration
