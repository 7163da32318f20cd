// The clips the build generates: every cue has its variants where the game reads them, each
// decodes, has a sensible length and level, and no two variants of a cue are the same sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SfxCue.h"
#include "audio/VexMusic.h"
#include "audio/tests/SfxFixture.h"
#include "engine/audio/AudioDecoding.h"
#include "engine/resources/Resources.h"

namespace vex::test {
namespace {

// The static is built on the first call and shared by the tests below, so the folder named by
// VEX_TEST_ASSET_DIR must already hold the built assets when the first test asks for a clip.
const Resources& BuiltAssets() {
    static const Resources r{std::filesystem::path(VEX_TEST_ASSET_DIR)};
    return r;
}

struct Decoded {
    PcmData pcm;
    std::vector<float> mono;  // channels averaged, -1..1
};

// A helper that returns a value cannot use ASSERT, so a failed read or decode is recorded with
// EXPECT and an empty Decoded comes back. Callers must check mono for emptiness before they
// measure anything.
Decoded Load(const std::string& name) {
    Decoded d;
    auto bytes = BuiltAssets().LoadBytes(name, ResourceKind::Audio);
    EXPECT_TRUE(bytes.Ok()) << name << ": " << bytes.error;
    if (!bytes.Ok()) return d;
    auto pcm = DecodeAudio(bytes.value);
    EXPECT_TRUE(pcm.Ok()) << name << ": " << pcm.error;
    if (!pcm.Ok()) return d;
    d.pcm = std::move(pcm.value);
    const int ch = d.pcm.channels;
    for (size_t f = 0; f < d.pcm.Frames(); ++f) {
        float s = 0;
        // Signed 16-bit samples are scaled by 32768 and then averaged over the channels: a stereo
        // frame of 16384 and 0 gives 0.5 + 0, halved to 0.25.
        for (int c = 0; c < ch; ++c) s += d.pcm.samples[f * ch + c] / 32768.0f;
        d.mono.push_back(s / ch);
    }
    return d;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}
float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    // The default end means "to the last sample". A range that is empty after this clamp returns 0
    // below instead of dividing by zero.
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}
// How different two sounds are: the energy of their difference against their own energy.
float Difference(const std::vector<float>& a, const std::vector<float>& b) {
    // The shorter sound counts as silence past its end, so a difference in length adds to the
    // result. Identical sounds give 0 and a sound against its own inverse gives 2; {1} against
    // {0.5} gives 0.25 / 1.25 = 0.2. Two silent clips give 0 and therefore count as alike.
    const size_t n = std::max(a.size(), b.size());
    double diff = 0, energy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        diff += (x - y) * (x - y);
        energy += x * x + y * y;
    }
    return energy > 0 ? float(diff / energy) : 0.0f;
}

struct CueLimits {
    Cue cue;
    float minSeconds, maxSeconds;
};

class GeneratedCue : public ::testing::TestWithParam<CueLimits> {};

TEST_P(GeneratedCue, VariantsDecodeWithSaneLengthAndLevelAndDiffer) {
    const CueLimits& c = GetParam();
    const std::string prefix = Info(c.cue).prefix;
    auto names = BuiltAssets().List("Audio/Sfx", ResourceKind::Audio);
    ASSERT_TRUE(names.Ok()) << names.error;
    std::vector<std::string> variants;
    // rfind with position 0 can match only at the start of the name, so this keeps the files that
    // begin with the cue's prefix.
    for (const std::string& n : names.value)
        if (n.rfind(prefix, 0) == 0) variants.push_back(n);
    ASSERT_GE(variants.size(), 3u) << prefix << " needs several variants";

    std::vector<std::vector<float>> sounds;
    for (const std::string& v : variants) {
        Decoded d = Load("Audio/Sfx/" + v);
        // This must stay an ASSERT: back() further down is undefined on an empty vector.
        ASSERT_FALSE(d.mono.empty()) << v;
        const double seconds = d.pcm.Seconds();
        EXPECT_GE(seconds, c.minSeconds) << v;
        EXPECT_LE(seconds, c.maxSeconds) << v;
        EXPECT_GT(Peak(d.mono), 0.5f) << v << " is too quiet";
        EXPECT_LT(Peak(d.mono), 0.99f) << v << " clips";
        EXPECT_GT(Rms(d.mono), 0.03f) << v << " is mostly silence";
        EXPECT_LT(std::fabs(d.mono.back()), 0.01f) << v << " ends on a click";
        sounds.push_back(std::move(d.mono));
    }
    // Each pair is compared once, so three variants make three comparisons; the first clip of a
    // cue is not compared with itself.
    for (size_t i = 0; i < sounds.size(); ++i)
        for (size_t j = i + 1; j < sounds.size(); ++j)
            EXPECT_GT(Difference(sounds[i], sounds[j]), 0.2f) << variants[i] << " and " << variants[j] << " sound alike";
}

// The lambda names each case after its cue's prefix without the last character. GoogleTest accepts
// only letters, digits and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cues, GeneratedCue, ::testing::Values(
    CueLimits{Cue::Emp, 0.3f, 2.0f}, CueLimits{Cue::Shield, 0.3f, 2.0f}, CueLimits{Cue::Scan, 0.3f, 2.0f},
    CueLimits{Cue::Cannon, 0.3f, 2.0f}, CueLimits{Cue::Impact, 0.3f, 2.0f}, CueLimits{Cue::Battle, 0.1f, 0.6f},
    CueLimits{Cue::Dispatch, 0.2f, 1.5f}, CueLimits{Cue::Capture, 0.3f, 2.0f}, CueLimits{Cue::Click, 0.01f, 0.15f}),
    [](const auto& info) { std::string p = Info(info.param.cue).prefix; p.pop_back(); return p; });

TEST(GeneratedSoundtrack, LoopsSeamlesslyAndNeverGoesQuiet) {
    Decoded d = Load(VexMusic::kSoundtrackName);
    ASSERT_FALSE(d.mono.empty());
    EXPECT_EQ(d.pcm.channels, 2);
    EXPECT_GE(d.pcm.Seconds(), 30.0);
    EXPECT_LE(d.pcm.Seconds(), 180.0);
    EXPECT_GT(Peak(d.mono), 0.3f);
    EXPECT_LT(Peak(d.mono), 0.99f);
    // The end must run into the start without a jump: compare the last frames with the first.
    const int ch = d.pcm.channels;
    const size_t frames = d.pcm.Frames();
    // The seam is checked on the raw samples of each channel, because opposite jumps left and
    // right would cancel out in the mono mix. The limit of 0.03 is about 983 steps of a 16-bit
    // sample.
    for (int c = 0; c < ch; ++c) {
        const float first = d.pcm.samples[c] / 32768.0f, last = d.pcm.samples[(frames - 1) * ch + c] / 32768.0f;
        EXPECT_LT(std::fabs(first - last), 0.03f) << "channel " << c;
    }
    // Music throughout: every two-second stretch carries sound.
    const size_t window = static_cast<size_t>(d.pcm.sampleRate) * 2;
    // mono holds one value per frame, so the window is counted in frames. Only whole windows are
    // measured: a 45-second track gets 22 of them and its last second is not checked.
    for (size_t from = 0; from + window <= d.mono.size(); from += window)
        EXPECT_GT(Rms(d.mono, from, from + window), 0.02f) << "quiet at " << double(from) / d.pcm.sampleRate << " s";
}

TEST(GeneratedSfx, TheGameLoadsEveryCueFromTheBuiltAssets) {
    AudioDevice device;
    VexSfx sfx(device, BuiltAssets(), [] { return 0.0; });
    // front() is evaluated only when the expectation fails, which is when the list has an entry to
    // show.
    EXPECT_TRUE(sfx.Problems().empty()) << sfx.Problems().front();
    // The index serves both as the Cue value and as the position in kCues, so the table must keep
    // the order of the enum for the message to name the right cue.
    for (int c = 0; c < kCueCount; ++c) EXPECT_GE(sfx.Clips(static_cast<Cue>(c)).size(), 3u) << kCues[c].prefix;
}

}  // namespace
}  // namespace vex::test
