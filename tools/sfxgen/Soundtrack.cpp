// The match and menu soundtrack: 48 seconds of slow space ambience in A minor (pads, a soft
// bass and an echoing bell arpeggio) at 80 beats a minute. Every note is written modulo the
// loop's length, so tails that run past the end continue at the start and the loop has no seam.
#include <array>
#include <cmath>

#include "tools/sfxgen/SoundDesign.h"
#include "tools/sfxgen/SynthKit.h"

namespace vex::sfx {
namespace {

constexpr int R = kMusicRate;
constexpr double kBeat = 60.0 / 80.0;
constexpr int kBeatsPerChord = 8;  // two bars
constexpr int kChords = 8;
constexpr double kLoopSeconds = kBeat * kBeatsPerChord * kChords;

struct Chord {
    int bass;
    std::array<int, 3> pad;  // MIDI notes
};
// Am, F, C, G, Am, F, Dm, E: the dominant at the end leans back into the start.
constexpr Chord kProgression[kChords] = {
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {38, {57, 62, 65}}, {40, {52, 56, 59}},
};

double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A soft saw: only the first harmonics, falling off faster than a true saw.
class SoftSaw {
public:
    SoftSaw() {
        for (size_t i = 0; i < table_.size(); ++i) {
            double s = 0;
            for (int k = 1; k <= 7; ++k) s += std::sin(kTwoPi * k * double(i) / table_.size()) / std::pow(k, 1.35);
            table_[i] = static_cast<float>(s * 0.6);
        }
    }
    double At(double phase) const {
        const double x = phase * table_.size();
        const size_t i = static_cast<size_t>(x) % table_.size();
        const double f = x - std::floor(x);
        return table_[i] * (1 - f) + table_[(i + 1) % table_.size()] * f;
    }

private:
    std::array<float, 4096> table_{};
};

class Loop {
public:
    explicit Loop(size_t frames) : frames_(frames), data_(frames * 2, 0.0f) {}
    // Adds a sample at an absolute frame, wrapped into the loop; pan -1 left .. 1 right.
    void Add(size_t frame, double value, double pan) {
        const size_t f = frame % frames_;
        const double left = std::sqrt(0.5 * (1.0 - pan)), right = std::sqrt(0.5 * (1.0 + pan));
        data_[f * 2] += static_cast<float>(value * left);
        data_[f * 2 + 1] += static_cast<float>(value * right);
    }
    size_t Frames() const { return frames_; }
    std::vector<float>& Data() { return data_; }

private:
    size_t frames_;
    std::vector<float> data_;
};

void Pads(Loop& loop) {
    static const SoftSaw saw;
    const double chordSeconds = kBeat * kBeatsPerChord;
    const double attack = 1.4, release = 1.8;
    for (int c = 0; c < kChords; ++c) {
        const double start = c * chordSeconds;
        for (int n = 0; n < 3; ++n) {
            for (int side = 0; side < 2; ++side) {
                const double detune = side == 0 ? -0.05 : 0.05;  // a few cents apart: width
                const double hz = Hz(kProgression[c].pad[n] + detune);
                const double pan = (side == 0 ? -0.6 : 0.6) * (0.5 + 0.25 * n);
                const size_t first = Samples(start, R), count = Samples(chordSeconds + release, R);
                Phase phase;
                for (size_t i = 0; i < count; ++i) {
                    const double t = double(i) / R;
                    double env = Clamp01(t / attack);
                    if (t > chordSeconds) env *= Clamp01(1.0 - (t - chordSeconds) / release);
                    const double breathe = 0.85 + 0.15 * std::sin(kTwoPi * (0.11 + 0.03 * n) * (start + t));
                    loop.Add(first + i, 0.09 * env * breathe * saw.At(phase.Step(hz, R)), pan);
                }
            }
        }
    }
}

void Bass(Loop& loop) {
    for (int c = 0; c < kChords; ++c) {
        const double hz = Hz(kProgression[c].bass);
        for (int beat = 0; beat < kBeatsPerChord; beat += 2) {
            const double start = (c * kBeatsPerChord + beat) * kBeat;
            const size_t first = Samples(start, R), count = Samples(2.2, R);
            Phase a, b;
            for (size_t i = 0; i < count; ++i) {
                const double t = double(i) / R;
                const double s = Sine(a.Step(hz, R)) + 0.3 * Sine(b.Step(hz * 2, R));
                loop.Add(first + i, 0.3 * s * Pluck(t, 0.02, 0.7), 0.0);
            }
        }
    }
}

void Arpeggio(Loop& loop) {
    static const int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    Noise chance(0x5eed5eedull);
    const double step = kBeat / 2, echoGap = kBeat * 0.75;
    for (int c = 0; c < kChords; ++c) {
        for (int k = 0; k < kBeatsPerChord * 2; ++k) {
            if (chance.Uniform(0, 1) < 0.3) continue;  // rests keep the line from ticking
            const double hz = Hz(kProgression[c].pad[kPattern[k % 8]] + 12);
            const double start = (c * kBeatsPerChord * 2 + k) * step;
            const double pan = (k % 2 == 0 ? -0.45 : 0.45);
            for (int echo = 0; echo < 4; ++echo) {
                const double gain = 0.11 * std::pow(0.42, echo);
                const size_t first = Samples(start + echo * echoGap, R), count = Samples(1.2, R);
                Phase a, b;
                for (size_t i = 0; i < count; ++i) {
                    const double t = double(i) / R;
                    const double bell = Sine(a.Step(hz, R)) + 0.2 * Sine(b.Step(hz * 3.01, R)) * std::exp(-t * 8.0);
                    loop.Add(first + i, gain * bell * Pluck(t, 0.005, 0.45), echo % 2 == 0 ? pan : -pan);
                }
            }
        }
    }
}

}  // namespace

GeneratedClip SynthesizeSoundtrack() {
    Loop loop(Samples(kLoopSeconds, R));
    Pads(loop);
    Bass(loop);
    Arpeggio(loop);
    GeneratedClip clip;
    clip.name = "Soundtrack";
    clip.sampleRate = R;
    clip.channels = 2;
    clip.samples = std::move(loop.Data());
    Normalize(clip.samples, 0.6f);
    return clip;
}

}  // namespace vex::sfx
