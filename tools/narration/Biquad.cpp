/*
 * Builds second-order filter sections and runs samples through them. The factories turn a
 * frequency and a gain into six coefficients, which the constructor divides by a0 so that Step
 * needs no division. Each object remembers its last two inputs and outputs, so samples must arrive
 * in order and each separate signal needs its own object.
 */
#include "tools/narration/Biquad.h"

#include <algorithm>
#include <cmath>

namespace vex::narration {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The corner stays well below the Nyquist frequency, where the formulas fold over.
double Omega(int sampleRate, double hz) {
    const double nyquist = 0.5 * sampleRate;
    // At 22050 Hz the ceiling is 10473.75 Hz, so a corner of 12000 is pulled down to that.
    return 2.0 * kPi * std::clamp(hz, 1.0, 0.95 * nyquist) / sampleRate;
}

}  // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::HighPass(int sampleRate, double cutoffHz, double q) {
    const double w = Omega(sampleRate, cutoffHz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// Shelf slope 1: the steepest shelf without a bump at the corner.
Biquad Biquad::LowShelf(int sampleRate, double cornerHz, double gainDb) {
    // Divided by 40, not 20, because the shelf's full gain is a squared: 6 dB gives a of about
    // 1.41 and doubles the low frequencies.
    const double a = std::pow(10.0, gainDb / 40.0), w = Omega(sampleRate, cornerHz);
    const double c = std::cos(w), alpha = std::sin(w) / 2.0 * std::sqrt(2.0), root = 2 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1) - (a - 1) * c + root), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - root),
                  (a + 1) + (a - 1) * c + root, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - root);
}

Biquad Biquad::HighShelf(int sampleRate, double cornerHz, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40.0), w = Omega(sampleRate, cornerHz);
    const double c = std::cos(w), alpha = std::sin(w) / 2.0 * std::sqrt(2.0), root = 2 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1) + (a - 1) * c + root), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - root),
                  (a + 1) - (a - 1) * c + root, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - root);
}

double Biquad::Step(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first; otherwise x1_ would be overwritten before it was saved.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::Process(std::vector<float>& samples) {
    for (float& s : samples) s = static_cast<float>(Step(s));
}

}  // namespace vex::narration
