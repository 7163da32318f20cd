// The narrator's filters, compressor, room, loudness and edges, each against the sound it
// must make, and the whole chain on a synthetic voice.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tools/narration/AdmiralVoice.h"
#include "tools/narration/Biquad.h"
#include "tools/narration/ClipRenderer.h"
#include "tools/narration/Compressor.h"
#include "tools/narration/Edges.h"
#include "tools/narration/Loudness.h"
#include "tools/narration/PeakLimiter.h"
#include "tools/narration/RoomReverb.h"
#include "tools/narration/VoicePolish.h"

namespace vex::narration {
namespace {

constexpr int kRate = kNarrationRate;
constexpr double kPi = 3.14159265358979323846;

// The amplitude is the peak, so a tone of 0.5 has an RMS level of about -9 dB.
std::vector<float> Sine(double hz, double amplitude, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kRate));
    return s;
}

// Takes 10 log10 of the mean square, which equals 20 log10 of the RMS value. The default end is
// clipped to the signal's length; a range of pure zeros gives minus infinity.
double RmsDb(const std::vector<float>& s, size_t from = 0, size_t to = std::numeric_limits<size_t>::max()) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / double(to - from));
}

// A voice-like test signal: a buzz of harmonics in syllables of 0.18 s with 0.07 s gaps,
// between stretches of silence.
std::vector<float> Syllables(double amplitude, double gapSeconds, int count = 12, double silence = 0.3) {
    // With the defaults and 0.07 s gaps the signal lasts 0.3 + 12 * 0.25 + 0.3 = 3.6 s. The last
    // syllable has its gap too, so the closing silence is 0.37 s.
    std::vector<float> out(static_cast<size_t>(silence * kRate), 0.0f);
    for (int k = 0; k < count; ++k) {
        const size_t n = static_cast<size_t>(0.18 * kRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate, env = std::sin(kPi * double(i) / double(n));
            double buzz = 0;
            // Harmonics from 110 to 880 Hz, weaker by their number; the weights add up to less
            // than 2.72, which keeps the peak under 1.36 times the amplitude.
            for (int h = 1; h <= 8; ++h) buzz += std::sin(2 * kPi * 110 * h * t) / h;
            out.push_back(static_cast<float>(amplitude * 0.5 * env * buzz));
        }
        out.insert(out.end(), static_cast<size_t>(gapSeconds * kRate), 0.0f);
    }
    out.insert(out.end(), static_cast<size_t>(silence * kRate), 0.0f);
    return out;
}

// ---- filters ----------------------------------------------------------------------------

struct FilterCase {
    const char* name;
    // A factory, since a filter carries state: each case starts from a fresh one.
    std::function<Biquad()> make;
    double hz;
    double expectDb;
    double toleranceDb;
};

class FilterResponse : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterResponse, ChangesTheLevelOfASineAsDesigned) {
    const auto& c = GetParam();
    Biquad filter = c.make();
    auto tone = Sine(c.hz, 0.5, 1.0);
    const double before = RmsDb(tone, kRate / 4);
    filter.Process(tone);
    EXPECT_NEAR(RmsDb(tone, kRate / 4) - before, c.expectDb, c.toleranceDb);  // after the filter settles
}

// The expectations follow from the designs. 20 Hz under a second-order corner at 75 Hz loses 40
// log10(75 / 20), about 23 dB; a shelf reaches half its gain in dB at the corner, 3.5 / 2 = 1.75,
// and far from it gives all or nothing.
INSTANTIATE_TEST_SUITE_P(
    Narration, FilterResponse,
    ::testing::Values(
        FilterCase{"HighPassCutsRumble", [] { return Biquad::HighPass(kRate, 75); }, 20, -23, 1.5},
        FilterCase{"HighPassKeepsTheVoice", [] { return Biquad::HighPass(kRate, 75); }, 1000, 0, 0.1},
        FilterCase{"HighPassCornerIsThreeDbDown", [] { return Biquad::HighPass(kRate, 75); }, 75, -3, 0.2},
        FilterCase{"LowShelfAddsBody", [] { return Biquad::LowShelf(kRate, 220, 3.5); }, 40, 3.5, 0.3},
        FilterCase{"LowShelfHalfWayAtTheCorner", [] { return Biquad::LowShelf(kRate, 220, 3.5); }, 220, 1.75, 0.3},
        FilterCase{"LowShelfLeavesTheHighs", [] { return Biquad::LowShelf(kRate, 220, 3.5); }, 4000, 0, 0.15},
        FilterCase{"HighShelfSoftensTheBuzz", [] { return Biquad::HighShelf(kRate, 4500, -3); }, 9500, -3, 0.5},
        FilterCase{"HighShelfLeavesTheLows", [] { return Biquad::HighShelf(kRate, 4500, -3); }, 300, 0, 0.1},
        FilterCase{"PlainBiquadPassesEverything", [] { return Biquad(); }, 1234, 0, 1e-6}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- compressor -------------------------------------------------------------------------

struct CompressorCase {
    const char* name;
    double amplitude;
    double expectOutDb;  // RMS level of the steady part
};

class CompressorLevels : public ::testing::TestWithParam<CompressorCase> {};

// Only the second half is measured, after the attack has settled. A full-scale sine sits at -3 dB,
// 21 dB over the threshold, and 2.5 : 1 leaves 21 / 2.5 = 8.4 of them: -15.6 dB. The 0.01 tone at
// -43 dB lies below the knee and must come through unchanged.
TEST_P(CompressorLevels, FollowsItsCurveOnASteadyTone) {
    const auto& c = GetParam();
    CompressorSettings settings;  // -24 dB, 2.5 : 1, 6 dB knee
    auto tone = Sine(440, c.amplitude, 1.0);
    Compress(tone, kRate, settings);
    EXPECT_NEAR(RmsDb(tone, kRate / 2), c.expectOutDb, 0.5);
}

// A sine of amplitude a has an RMS level of 20 log10(a / sqrt 2).
INSTANTIATE_TEST_SUITE_P(
    Narration, CompressorLevels,
    ::testing::Values(CompressorCase{"QuietPassesUntouched", 0.01, -43.0},
                      CompressorCase{"FullScaleIsPulledDown", 1.0, -24 + 21.0 / 2.5},
                      CompressorCase{"LoudIsPulledDown", 0.5, -24 + 15.0 / 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NarrationCompressor, CurveHasNoStepAtTheKnee) {
    CompressorSettings s;
    const double half = s.kneeDb / 2;
    // The knee spans -27 to -21 dB. Two levels 2e-6 dB apart around an edge must get nearly the
    // same gain, which fails if the pieces of the curve do not meet.
    for (double edge : {s.thresholdDb - half, s.thresholdDb + half}) {
        EXPECT_NEAR(CompressorGainDb(edge - 1e-6, s), CompressorGainDb(edge + 1e-6, s), 1e-4) << edge;
    }
    EXPECT_EQ(CompressorGainDb(-80, s), 0.0);
    EXPECT_LT(CompressorGainDb(s.thresholdDb, s), 0.0);  // the knee already eases in
}

// ---- loudness ---------------------------------------------------------------------------

TEST(NarrationLoudness, ReachesTheTargetWhateverTheInputLevel) {
    // These amplitudes span about 70 dB, and the last one lies over full scale, which float
    // samples can hold.
    for (double amplitude : {0.001, 0.01, 0.1, 0.6, 3.0}) {
        auto voice = Syllables(amplitude, 0.07);
        NormaliseLoudness(voice, kRate, -20);
        EXPECT_NEAR(SpeechLevelDb(voice, kRate), -20, 0.01) << amplitude;
    }
}

// Averaged over the whole clip, the slow sentence (7.56 s) would measure about 3.5 dB quieter than
// the quick one (3.36 s) and be raised by that much more. The 0.3 dB allowed here holds only if
// the pauses are kept out of the level.
TEST(NarrationLoudness, PausesDoNotMakeASlowSentenceLouder) {
    auto quick = Syllables(0.1, 0.05), slow = Syllables(0.1, 0.4);
    const double quickGain = NormaliseLoudness(quick, kRate, -20);
    const double slowGain = NormaliseLoudness(slow, kRate, -20);
    EXPECT_NEAR(20 * std::log10(slowGain / quickGain), 0, 0.3);
}

TEST(NarrationLoudness, SilenceStaysSilent) {
    std::vector<float> silence(kRate, 0.0f);
    // There is no speech level to aim at, so the gain must stay 1; one derived from a zero level
    // would be infinite and turn the zeros into NaN.
    EXPECT_EQ(NormaliseLoudness(silence, kRate, -20), 1.0);
    for (float s : silence) ASSERT_EQ(s, 0.0f);
    EXPECT_FALSE(std::isfinite(SpeechLevelDb(silence, kRate)));
}

// ---- peak limiter -----------------------------------------------------------------------

TEST(NarrationLimiter, HoldsEveryPeakUnderTheCeilingAndLeavesTheRest) {
    auto voice = Syllables(0.5, 0.07);
    NormaliseLoudness(voice, kRate, -6);  // loud enough that the buzz's peaks pass -1 dB
    const double before = SpeechLevelDb(voice, kRate);
    ASSERT_GT(PeakDb(voice), -1.0);
    LimitPeaks(voice, kRate, LimiterSettings{});
    EXPECT_LE(PeakDb(voice), -1.0 + 1e-4);
    EXPECT_NEAR(SpeechLevelDb(voice, kRate), before, 3.0);

    // Peaks here stay below 0.07, far under the ceiling, so the samples must come back exactly
    // equal.
    auto quiet = Syllables(0.05, 0.07);
    const auto untouched = quiet;
    LimitPeaks(quiet, kRate, LimiterSettings{});
    EXPECT_EQ(quiet, untouched);
}

TEST(NarrationLimiter, EasesAroundASinglePeakWithoutAStep) {
    const LimiterSettings settings;  // -1 dB, 3 ms ahead, 60 ms back
    // The lone spike needs a gain of 0.891 / 2 = 0.446; the flat signal around it shows how that
    // gain comes and goes.
    std::vector<float> flat(kRate, 0.3f);
    const size_t peak = flat.size() / 2;
    flat[peak] = 2.0f;
    LimitPeaks(flat, kRate, settings);
    EXPECT_LE(flat[peak], std::pow(10.0, -1.0 / 20) + 1e-6);
    double steepest = 0;
    // The two differences that touch the spike are left out, as they show its height and not the
    // gain. Dividing by the flat 0.3 turns the others into steps of gain.
    for (size_t i = 1; i < flat.size(); ++i)
        if (i != peak && i != peak + 1) steepest = std::max(steepest, std::fabs(double(flat[i]) - flat[i - 1]) / 0.3);
    EXPECT_LT(steepest, 0.03);  // the gain moves by under 3 % a sample
    EXPECT_EQ(flat[peak - kRate / 100], 0.3f);  // 10 ms before: the look-ahead has not begun
    EXPECT_EQ(flat[peak + kRate / 5], 0.3f);    // 200 ms after: fully recovered
    EXPECT_LT(flat[peak + kRate / 100], 0.3f);  // 10 ms after: still recovering
}

// ---- edges ------------------------------------------------------------------------------

struct FadeCase {
    size_t samples;
    double inMs, outMs;
};

class Fades : public ::testing::TestWithParam<FadeCase> {};

// On a constant signal the output is the fade curve itself, so its two halves can be checked for
// direction.
TEST_P(Fades, StartAndEndAtZeroAndRiseSmoothly) {
    const auto& c = GetParam();
    std::vector<float> flat(c.samples, 0.8f);
    ApplyFades(flat, kRate, c.inMs, c.outMs);
    EXPECT_EQ(flat.front(), 0.0f);
    EXPECT_EQ(flat.back(), 0.0f);
    for (size_t i = 1; i < flat.size() / 2; ++i) ASSERT_GE(flat[i], flat[i - 1]) << i;
    for (size_t i = flat.size() / 2 + 1; i < flat.size(); ++i) ASSERT_LE(flat[i], flat[i - 1]) << i;
    for (float s : flat) ASSERT_LE(s, 0.8f);
}

// Very short clips must still reach zero at both ends; a one-sample clip is its own first and last
// sample and so becomes silent. Fades of 0 ms must also force the end samples to 0.
INSTANTIATE_TEST_SUITE_P(Narration, Fades,
                         ::testing::Values(FadeCase{kRate, 8, 80}, FadeCase{100, 8, 80}, FadeCase{3, 8, 80},
                                           FadeCase{1, 8, 80}, FadeCase{kRate, 0, 0}));

TEST(NarrationEdges, LongFadesLeaveTheMiddleAlone) {
    std::vector<float> flat(kRate, 0.8f);
    ApplyFades(flat, kRate, 8, 80);
    const size_t in = static_cast<size_t>(0.008 * kRate), out = static_cast<size_t>(0.080 * kRate);
    // Exact equality: between the fades a sample may not be scaled at all.
    for (size_t i = in; i < flat.size() - out; ++i) ASSERT_EQ(flat[i], 0.8f) << i;
    EXPECT_LT(flat[in / 2], 0.8f);
    EXPECT_LT(flat[flat.size() - out / 2], 0.8f);
}

TEST(NarrationEdges, TrimKeepsTheAskedMarginsAroundTheSound) {
    const size_t lead = static_cast<size_t>(0.020 * kRate), tail = static_cast<size_t>(0.060 * kRate);
    struct Case {
        size_t before, sound, after, expect;
    } cases[] = {
        {kRate, 1000, kRate, lead + 1000 + tail},  // long silences: cut to the margins
        {10, 1000, kRate, 10 + 1000 + tail},       // less silence than the margin: all kept
        {0, 1000, 0, 1000},
    };
    for (const auto& c : cases) {
        std::vector<float> s(c.before, 0.0f);
        s.insert(s.end(), c.sound, 0.3f);
        s.insert(s.end(), c.after, 0.0f);
        TrimSilence(s, kRate, -50, 20, 60);
        EXPECT_EQ(s.size(), c.expect) << c.before << "+" << c.sound << "+" << c.after;
    }
    // 0.001 is -60 dB, so trimming leaves an empty vector, which PolishVoice reports as silence.
    std::vector<float> silent(kRate, 0.001f);  // below -50 dB: nothing there
    TrimSilence(silent, kRate, -50, 20, 60);
    EXPECT_TRUE(silent.empty());
}

// ---- room -------------------------------------------------------------------------------

TEST(NarrationRoom, AnImpulseRingsOutWithinTheTail) {
    RoomSettings room;
    std::vector<float> click(kRate / 10, 0.0f);
    click[0] = 1.0f;
    auto out = AddRoom(click, kRate, room);
    ASSERT_EQ(out.size(), click.size() + static_cast<size_t>(room.tailSeconds * kRate));
    EXPECT_FLOAT_EQ(out[0], static_cast<float>(1 - room.wet));  // the direct sound, before any reflection
    // Both windows are about 50 ms long: one starts right after the pre-delay, when the echoes
    // begin, and the other ends with the tail. The click is over by then, so they hold the room's
    // sound alone.
    const size_t window = kRate / 20, pre = static_cast<size_t>(room.preDelayMs * 0.001 * kRate);
    const double early = RmsDb(out, pre + 1, pre + window), late = RmsDb(out, out.size() - window, out.size());
    EXPECT_GT(early, -60);       // the room answers
    EXPECT_LT(late, early - 20);  // and dies away
}

TEST(NarrationRoom, LoudNoiseStaysBounded) {
    std::vector<float> noise(2 * kRate);
    // A fixed seed and wrapping 32-bit arithmetic give the same noise on every run; the top 24
    // bits are scaled to the range from -1 up to, but not including, 1.
    uint32_t x = 12345;
    for (float& s : noise) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<float>((x >> 8) / double(1 << 24) * 2 - 1);
    }
    for (float s : AddRoom(noise, kRate, RoomSettings{})) ASSERT_LT(std::fabs(s), 1.5f);
}

// ---- the whole chain --------------------------------------------------------------------

TEST(NarrationPolish, TurnsARawVoiceIntoAFinishedClip) {
    const auto& s = Admiral().polish;
    // The two inputs are 25 dB apart, yet both must meet the same level, peak and length.
    for (double amplitude : {0.05, 0.9}) {
        SCOPED_TRACE(amplitude);
        auto raw = Syllables(amplitude, 0.07, 12, 0.5);
        auto clip = PolishVoice(raw, kRate, s);
        ASSERT_TRUE(clip.Ok()) << clip.error;
        const auto& out = clip.value;
        EXPECT_EQ(out.front(), 0.0f);
        EXPECT_EQ(out.back(), 0.0f);
        EXPECT_LE(PeakDb(out), s.limiter.ceilingDb + 1e-4);
        // Looser than the 0.01 dB of the loudness test, as limiting and fades come after the level
        // is set.
        EXPECT_NEAR(SpeechLevelDb(out, kRate), s.targetDb, 1.0);
        // The half second of silence at each end is gone; the room's tail is added.
        const double seconds = double(out.size()) / kRate, sound = 12 * 0.25 - 0.07;
        // The sound is twelve steps of 0.25 s less the last gap, which is trimmed with the
        // silence: 2.93 s. The slack covers the soft syllable edges that fall below the trim
        // threshold.
        EXPECT_NEAR(seconds, sound + (s.leadMs + s.tailMs) / 1000 + s.room.tailSeconds, 0.05);
    }
}

TEST(NarrationPolish, RefusesSilenceAndBrokenSamples) {
    const auto& s = Admiral().polish;
    EXPECT_FALSE(PolishVoice(std::vector<float>(kRate, 0.0f), kRate, s).Ok());
    EXPECT_FALSE(PolishVoice({}, kRate, s).Ok());
    auto broken = Syllables(0.5, 0.07);
    // Sample 100 lies in the leading silence, so the check has to come before trimming, which
    // could cut it away.
    broken[100] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(PolishVoice(broken, kRate, s).Ok());
}

// Samples are scaled by 32768: 0.5 gives 16384, 1.5 is held at 32767, the largest value that fits,
// and -0.00001 becomes -0.33 and rounds to 0.
TEST(NarrationPolish, SixteenBitSamplesAreRoundedClippedAndLittleEndian) {
    const std::vector<float> in = {0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 1.0f / 32768.0f, -0.00001f};
    const int16_t expect[] = {0, 16384, -16384, 32767, -32768, 1, 0};
    const std::string pcm = ToPcm16(in);
    ASSERT_EQ(pcm.size(), 2 * in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Unsigned bytes, because a negative char would be sign-extended and overwrite the other
        // half in the OR.
        const auto lo = static_cast<uint8_t>(pcm[2 * i]), hi = static_cast<uint8_t>(pcm[2 * i + 1]);
        EXPECT_EQ(static_cast<int16_t>(lo | (hi << 8)), expect[i]) << in[i];
    }
}

}  // namespace
}  // namespace vex::narration
