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

// One period of a waveform in a table, read with linear interpolation: the music has millions
// of samples and a table read is far cheaper than std::sin.
class WaveTable {
public:
    // A soft saw: only the first harmonics, falling off faster than a true saw.
    static WaveTable SoftSaw() {
        WaveTable w;
        for (size_t i = 0; i < w.table_.size(); ++i) {
            double s = 0;
            for (int k = 1; k <= 7; ++k) s += std::sin(kTwoPi * k * double(i) / w.table_.size()) / std::pow(k, 1.35);
            w.table_[i] = static_cast<float>(s * 0.6);
        }
        return w;
    }
    static WaveTable Sine() {
        WaveTable w;
        for (size_t i = 0; i < w.table_.size(); ++i) w.table_[i] = static_cast<float>(std::sin(kTwoPi * double(i) / w.table_.size()));
        return w;
    }
    // phase >= 0; whole periods wrap.
    double At(double phase) const {
        const double x = phase * kSize;
        const size_t whole = static_cast<size_t>(x);
        const double f = x - double(whole);
        const size_t i = whole & (kSize - 1);
        return table_[i] * (1 - f) + table_[(i + 1) & (kSize - 1)] * f;
    }

private:
    static constexpr size_t kSize = 4096;  // a power of two: wrapping is a mask
    std::array<float, kSize> table_{};
};

const WaveTable& SawTable() {
    static const WaveTable t = WaveTable::SoftSaw();
    return t;
}
double FastSine(double phase) {
    static const WaveTable t = WaveTable::Sine();
    return t.At(phase);
}

// A constant-power place between the speakers, -1 left .. 1 right.
struct Pan {
    explicit Pan(double pan) : left(std::sqrt(0.5 * (1.0 - pan))), right(std::sqrt(0.5 * (1.0 + pan))) {}
    double left, right;
};

// An envelope that rises linearly over `attack` samples, then decays by a fixed factor per
// sample: the exponential of Pluck without an exp call per sample.
class Decay {
public:
    Decay(double attackSeconds, double decaySeconds)
        : attack_(std::max<size_t>(1, Samples(attackSeconds, R))), factor_(std::exp(-1.0 / (decaySeconds * R))) {}
    double Next() {
        if (i_ < attack_) return double(++i_) / attack_;
        level_ *= factor_;
        return level_;
    }

private:
    size_t attack_, i_ = 0;
    double factor_, level_ = 1.0;
};

class Loop {
public:
    explicit Loop(size_t frames) : frames_(frames), data_(frames * 2, 0.0f) {}

    // Writes one note sample after sample from an absolute frame on, wrapping at the loop's end.
    class Writer {
    public:
        Writer(Loop& loop, size_t firstFrame, const Pan& pan) : loop_(loop), frame_(firstFrame % loop.frames_), pan_(pan) {}
        void Add(double value) {
            loop_.data_[frame_ * 2] += static_cast<float>(value * pan_.left);
            loop_.data_[frame_ * 2 + 1] += static_cast<float>(value * pan_.right);
            if (++frame_ == loop_.frames_) frame_ = 0;
        }

    private:
        Loop& loop_;
        size_t frame_;
        Pan pan_;
    };

    size_t Frames() const { return frames_; }
    std::vector<float>& Data() { return data_; }

private:
    size_t frames_;
    std::vector<float> data_;
};

void Pads(Loop& loop) {
    const WaveTable& saw = SawTable();
    const double chordSeconds = kBeat * kBeatsPerChord;
    const double attack = 1.4, release = 1.8;
    for (int c = 0; c < kChords; ++c) {
        const double start = c * chordSeconds;
        for (int n = 0; n < 3; ++n) {
            for (int side = 0; side < 2; ++side) {
                const double detune = side == 0 ? -0.05 : 0.05;  // a few cents apart: width
                const double hz = Hz(kProgression[c].pad[n] + detune);
                const Pan pan((side == 0 ? -0.6 : 0.6) * (0.5 + 0.25 * n));
                const size_t first = Samples(start, R), count = Samples(chordSeconds + release, R);
                Phase phase;
                Loop::Writer out(loop, first, pan);
                for (size_t i = 0; i < count; ++i) {
                    const double t = double(i) / R;
                    double env = Clamp01(t / attack);
                    if (t > chordSeconds) env *= Clamp01(1.0 - (t - chordSeconds) / release);
                    // The pad breathes slowly; its time is the loop's, so the breath wraps too.
                    const double breathe = 0.85 + 0.15 * FastSine((0.11 + 0.03 * n) * (start + t));
                    out.Add(0.09 * env * breathe * saw.At(phase.Step(hz, R)));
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
            Decay env(0.02, 0.7);
            Loop::Writer out(loop, first, Pan(0.0));
            for (size_t i = 0; i < count; ++i) {
                const double s = FastSine(a.Step(hz, R)) + 0.3 * FastSine(b.Step(hz * 2, R));
                out.Add(0.3 * s * env.Next());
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
            const double side = (k % 2 == 0 ? -0.45 : 0.45);
            for (int echo = 0; echo < 4; ++echo) {
                const double gain = 0.11 * std::pow(0.42, echo);
                const size_t first = Samples(start + echo * echoGap, R), count = Samples(1.2, R);
                const Pan pan(echo % 2 == 0 ? side : -side);  // echoes bounce between the speakers
                Phase a, b;
                Decay env(0.005, 0.45), shimmer(0.0, 0.125);
                Loop::Writer out(loop, first, pan);
                for (size_t i = 0; i < count; ++i) {
                    const double bell = FastSine(a.Step(hz, R)) + 0.2 * FastSine(b.Step(hz * 3.01, R)) * shimmer.Next();
                    out.Add(gain * bell * env.Next());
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
