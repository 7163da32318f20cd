/*
 * Synthesizes short mono effect clips from oscillators and noise, with no recorded sound.
 * Designs() ties each cue prefix to a recipe and one length per variant. SynthesizeEffect finds
 * the row, makes a silent buffer of that length, seeds the noise from the clip's name and lets the
 * recipe fill the buffer, then normalizes it and fades its end. Oscillators and filters are
 * created inside each recipe call, so one clip's sound does not carry over into the next. A recipe
 * need only balance its own parts, as the overall level is set afterwards.
 */
#include "tools/sfxgen/SoundDesign.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/sfxgen/SynthKit.h"

namespace vex::sfx {
namespace {

constexpr int R = kEffectRate;

// Each recipe fills a mono buffer; `v` picks the variant and the noise seed differs per clip.
using Recipe = std::function<void(std::vector<float>&, int v, Noise&)>;

// The zeros matter: Scan, Battle and Capture add overlapping notes with +=, while the other
// recipes assign each sample once.
std::vector<float> Buffer(double seconds) { return std::vector<float>(Samples(seconds, R), 0.0f); }

double T(size_t i) { return static_cast<double>(i) / R; }

// EMP: a falling electric zap over a low thump, with crackle that thins out.
void Emp(std::vector<float>& out, int v, Noise& noise) {
    // For variant 0 the pitch starts at 70 + 1300 = 1370 Hz and falls towards 70; variant 2 starts
    // at 1890 Hz and falls faster.
    const double start = 1300.0 + 260.0 * v, fall = 3.2 + 0.6 * v;
    Phase carrier, mod, thump;
    BandPass crackle;
    double spark = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        const double f = 70.0 + start * std::exp(-t * fall);
        // The depth of the frequency modulation. It dies away with time, so the zap goes from
        // harsh to nearly a plain sine.
        const double index = 3.0 * std::exp(-t * 2.5);
        const double m = Sine(mod.Step(f * (0.5 + 0.25 * v), R));
        const double zap = std::sin(kTwoPi * carrier.Step(f, R) + index * m);
        if (noise.Uniform(0, 1) < 0.004 * std::exp(-t * 2.0)) spark = 1.0;
        // A spark jumps to 1 and then halves about every 460 samples, so each random hit becomes a
        // short burst of noise. The chance of a new one shrinks with time.
        spark *= 0.9985;
        const double crack = crackle.Step(noise.Next() * spark, 2800.0 + 900.0 * v, 3.0, R);
        const double low = Sine(thump.Step(55.0 + 10.0 * v, R)) * Pluck(t, 0.004, 0.18);
        out[i] = static_cast<float>(0.55 * zap * Pluck(t, 0.004, 0.28) + 1.4 * crack + 0.6 * low);
    }
}

// Shield: a rising, shimmering chord that swells in and fades.
void Shield(std::vector<float>& out, int v, Noise&) {
    static const double kBase[] = {220.0, 246.94, 261.63};
    const double base = kBase[v % 3], length = T(out.size());
    Phase p[3];
    // A root, a fifth and a slightly sharp octave. Over 220 Hz the third voice starts at 442.2
    // instead of 440, so it drifts against the root and the tone keeps changing.
    const double ratio[3] = {1.0, 1.5, 2.01};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // Reaches 1.3 at the end of the clip whatever its length, and scales all three voices
        // alike, so the chord keeps its intervals.
        const double rise = 1.0 + 0.3 * t / length;
        const double tremolo = 0.75 + 0.25 * Sine(t * (12.0 + 2.0 * v));
        double s = 0;
        for (int k = 0; k < 3; ++k) s += Sine(p[k].Step(base * ratio[k] * rise, R)) / (k + 1);
        out[i] = static_cast<float>(s * tremolo * Swell(t, 0.12, 0.35, length));
    }
}

// Scan: a sonar ping with two echoes, each a little lower and softer.
void Scan(std::vector<float>& out, int v, Noise&) {
    const double f = 1100.0 + 150.0 * v, gap = 0.26 + 0.03 * v;
    for (int echo = 0; echo < 3; ++echo) {
        // For variant 0 the pings start at 0, 0.26 and 0.52 seconds, at 1100, 1067 and 1034 Hz,
        // with gains of 1, 0.45 and about 0.2.
        const double at = echo * gap, gain = std::pow(0.45, echo), hz = f * (1.0 - 0.03 * echo);
        Phase p;
        for (size_t i = Samples(at, R); i < out.size(); ++i) {
            const double t = T(i) - at;
            const double sweep = 1.0 + 0.04 * std::exp(-t * 20.0);
            out[i] += static_cast<float>(gain * Pluck(t, 0.003, 0.16) * Sine(p.Step(hz * sweep, R)));
        }
    }
}

// Cannon: a deep boom whose pitch drops, a noise blast and a sharp muzzle crack.
void Cannon(std::vector<float>& out, int v, Noise& noise) {
    const double from = 150.0 + 20.0 * v, to = 42.0 + 4.0 * v;
    Phase boom;
    LowPass blast;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // Variant 0 drops from 150 Hz towards 42 and is near 86 after a tenth of a second.
        const double f = to + (from - to) * std::exp(-t * 9.0);
        const double body = Sine(boom.Step(f, R)) * Pluck(t, 0.002, 0.32);
        // The cutoff falls from 2800 Hz towards 300, so the blast opens bright and turns dull
        // while it fades.
        const double n = blast.Step(noise.Next(), 300.0 + 2500.0 * std::exp(-t * 12.0), R) * Pluck(t, 0.001, 0.12);
        const double crack = noise.Next() * Pluck(t, 0.0005, 0.006);
        out[i] = static_cast<float>(0.9 * body + 1.6 * n + 0.5 * crack);
    }
}

// Impact: a dull explosion of dark noise over a short thump, with a crackling tail.
void Impact(std::vector<float>& out, int v, Noise& noise) {
    Phase thump;
    LowPass dark, darker;
    BandPass tail;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // Two low-passes in a row remove the highs more steeply than one would. Higher variants
        // lower the first cutoff, from 900 to 750 and 600 Hz.
        const double n = darker.Step(dark.Step(noise.Next(), 900.0 - 150.0 * v, R), 700.0, R);
        const double low = Sine(thump.Step(62.0 + 9.0 * v - 20.0 * t, R)) * Pluck(t, 0.002, 0.14);
        const double crack = tail.Step(noise.Next() * (noise.Uniform(0, 1) < 0.02 ? 1.0 : 0.0), 1800.0 + 400.0 * v, 2.0, R);
        out[i] = static_cast<float>(3.0 * n * Pluck(t, 0.003, 0.2 + 0.03 * v) + 0.7 * low + 2.0 * crack * Pluck(t, 0.05, 0.2));
    }
}

// Battle: a quick burst of laser shots, each a falling chirp.
void Battle(std::vector<float>& out, int v, Noise&) {
    // Gives 2, 3 and 2 shots for variants 0, 1 and 2.
    const int shots = 2 + v % 2;
    const double spacing = 0.07 + 0.015 * v;
    for (int s = 0; s < shots; ++s) {
        const double at = s * spacing, top = 2100.0 - 250.0 * v + 180.0 * s, bottom = 380.0 + 40.0 * s;
        Phase p;
        for (size_t i = Samples(at, R); i < out.size(); ++i) {
            const double t = T(i) - at;
            // Each shot is cut at 0.09 seconds. At variant 0 shots start 0.07 apart and overlap a
            // little; at variant 2 they start 0.1 apart and leave a short gap.
            if (t > 0.09) break;
            const double f = bottom + (top - bottom) * std::exp(-t * 45.0);
            const double tone = std::tanh(3.0 * Sine(p.Step(f, R)));  // a buzzier, square-ish shot
            out[i] += static_cast<float>(tone * Pluck(t, 0.001, 0.03) * (1.0 - 0.15 * s));
        }
    }
}

// Dispatch: a whoosh of filtered noise sweeping upwards under a rising engine hum.
void Dispatch(std::vector<float>& out, int v, Noise& noise) {
    const double length = T(out.size());
    BandPass whoosh;
    Phase hum;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i), x = t / length;
        // The square holds the sweep low at first: variant 0 runs from 350 to 2550 Hz but is only
        // at 900 halfway through.
        const double centre = 350.0 + (2200.0 + 300.0 * v) * x * x;
        // Half a sine wave, silent at both ends. An exponent below 1 moves the peak forward: to
        // about 32 % of the clip for variant 0 and 46 % for variant 2.
        const double env = std::sin(3.141592653589793 * std::pow(x, 0.6 + 0.15 * v));
        const double air = whoosh.Step(noise.Next(), centre, 2.5, R);
        const double engine = Sine(hum.Step(90.0 + 120.0 * x + 15.0 * v, R));
        out[i] = static_cast<float>(env * (1.5 * air + 0.25 * engine));
    }
}

// Capture: three bell notes climbing a bright chord.
void Capture(std::vector<float>& out, int v, Noise&) {
    static const double kChords[3][3] = {{523.25, 659.25, 783.99}, {587.33, 739.99, 880.0}, {493.88, 622.25, 739.99}};
    for (int n = 0; n < 3; ++n) {
        const double at = 0.11 * n, f = kChords[v % 3][n];
        // Fresh oscillators for each note, since the notes start 0.11 seconds apart and ring on
        // over one another.
        Phase a, b;
        for (size_t i = Samples(at, R); i < out.size(); ++i) {
            const double t = T(i) - at;
            // The upper partial is not a whole multiple of the note, which gives the metallic
            // colour of a bell, and it dies away sooner than the note itself.
            const double bell = Sine(a.Step(f, R)) + 0.35 * Sine(b.Step(f * 2.76, R)) * std::exp(-t * 6.0);
            out[i] += static_cast<float>(bell * Pluck(t, 0.004, 0.35) * (0.8 + 0.1 * n));
        }
    }
}

// Click: a short, soft tick for buttons.
void Click(std::vector<float>& out, int v, Noise& noise) {
    const double f = 1700.0 + 450.0 * v;
    Phase p;
    LowPass tick;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // The pitch sinks by a tenth over the 0.05 seconds of the clip, from 1700 to 1530 Hz for
        // variant 0.
        out[i] = static_cast<float>(Sine(p.Step(f * (1.0 - 2.0 * t), R)) * Pluck(t, 0.0008, 0.008) +
                                    0.6 * tick.Step(noise.Next(), 5000.0, R) * Pluck(t, 0.0002, 0.002));
    }
}

struct Design {
    const char* prefix;
    // A length has to leave room for a recipe's late parts: the last ping of Scan's variant 2
    // starts at 0.64 of its 1.2 seconds.
    double seconds[kVariantsPerCue];
    Recipe recipe;
};

// The order of the rows is the order of both CuePrefixes() and SynthesizeEffects(). A prefix also
// feeds the clip's noise seed, so renaming a row changes the sound of a recipe that uses noise.
const std::vector<Design>& Designs() {
    static const std::vector<Design> designs = {
        {"EMP", {0.9, 0.95, 1.0}, Emp},
        {"Shield", {0.9, 1.0, 0.85}, Shield},
        {"Scan", {1.1, 1.15, 1.2}, Scan},
        {"Cannon", {0.9, 0.85, 0.95}, Cannon},
        {"Impact", {0.7, 0.75, 0.8}, Impact},
        {"Battle", {0.26, 0.3, 0.33}, Battle},
        {"Dispatch", {0.55, 0.6, 0.5}, Dispatch},
        {"Capture", {0.95, 0.95, 0.95}, Capture},
        {"Click", {0.05, 0.05, 0.05}, Click},
    };
    return designs;
}

uint64_t SeedOf(const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a: a stable seed per clip name
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

const std::vector<std::string>& CuePrefixes() {
    static const std::vector<std::string> prefixes = [] {
        std::vector<std::string> p;
        for (const Design& d : Designs()) p.emplace_back(d.prefix);
        return p;
    }();
    return prefixes;
}

// Variants count from 0 here but from 1 in the name, so variant 0 of "EMP" is "EMP-1". An unknown
// prefix or a variant out of range gives a clip with a name and no samples.
GeneratedClip SynthesizeEffect(const std::string& prefix, int variant) {
    GeneratedClip clip;
    clip.name = prefix + "-" + std::to_string(variant + 1);
    clip.sampleRate = R;
    clip.channels = 1;
    for (const Design& d : Designs()) {
        // The range is tested before the variant is used as an index into seconds.
        if (prefix != d.prefix || variant < 0 || variant >= kVariantsPerCue) continue;
        clip.samples = Buffer(d.seconds[variant]);
        Noise noise(SeedOf(clip.name));
        d.recipe(clip.samples, variant, noise);
        Normalize(clip.samples, 0.85f);
        // The buffer has a fixed length and a sound may still be ringing at its end; fading the
        // last 4 milliseconds avoids a click there.
        FadeTail(clip.samples, Samples(0.004, R), 1);
    }
    return clip;
}

std::vector<GeneratedClip> SynthesizeEffects() {
    std::vector<GeneratedClip> clips;
    for (const Design& d : Designs())
        for (int v = 0; v < kVariantsPerCue; ++v) clips.push_back(SynthesizeEffect(d.prefix, v));
    return clips;
}

}  // namespace vex::sfx
