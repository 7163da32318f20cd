#pragma once
// Small building blocks for the generated sounds: oscillators, envelopes, filters and mixing
// into a buffer. Everything is deterministic (our own noise generator), so a build makes the
// same files on every machine.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/Random.h"

namespace vex::sfx {

constexpr double kTwoPi = 6.283185307179586;

// Seconds to whole samples at a rate.
inline size_t Samples(double seconds, int rate) { return static_cast<size_t>(std::lround(seconds * rate)); }

inline double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Rises linearly over `attack`, then falls exponentially with time constant `decay`.
inline double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    const double rise = attack > 0 ? Clamp01(t / attack) : 1.0;
    return rise * std::exp(-std::max(0.0, t - attack) / decay);
}

// Attack, flat hold, then a linear release to zero at `length`.
inline double Swell(double t, double attack, double release, double length) {
    if (t < 0 || t > length) return 0;
    return Clamp01(t / attack) * Clamp01((length - t) / release);
}

// White noise in -1..1 from our seeded generator.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    double Next() { return rng_.NextDouble() * 2.0 - 1.0; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * rng_.NextDouble(); }

private:
    Random rng_;
};

// One-pole low-pass: cheap smoothing, cutoff may change every sample.
class LowPass {
public:
    double Step(double in, double cutoff, int rate) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
        y_ += a * (in - y_);
        return y_;
    }

private:
    double y_ = 0;
};

// State-variable filter (Chamberlin); gives the band-pass used for whooshes and crackle.
class BandPass {
public:
    double Step(double in, double centre, double q, int rate) {
        const double f = 2.0 * std::sin(3.141592653589793 * std::min(centre, rate * 0.2) / rate);
        const double damp = 1.0 / std::max(q, 0.5);
        low_ += f * band_;
        const double high = in - low_ - damp * band_;
        band_ += f * high;
        return band_;
    }

private:
    double low_ = 0, band_ = 0;
};

// A phase that follows a changing frequency.
class Phase {
public:
    double Step(double hz, int rate) {
        const double now = phase_;
        phase_ += hz / rate;
        if (phase_ >= 1.0 || phase_ < 0.0) phase_ -= std::floor(phase_);
        return now;
    }

private:
    double phase_ = 0;
};

inline double Sine(double phase) { return std::sin(kTwoPi * phase); }

// Scales the buffer so its loudest sample is `peak`, and fades the last few milliseconds so a
// clip never ends on a click.
void Normalize(std::vector<float>& samples, float peak);
void FadeTail(std::vector<float>& samples, size_t frames, int channels);

}  // namespace vex::sfx
