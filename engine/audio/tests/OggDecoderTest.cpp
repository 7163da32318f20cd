#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/tests/OggFixture.h"

namespace vex {
namespace {
using namespace vex::test;

// How much of a decoded signal follows the reference: 1 for a perfect copy.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

using OggDecoderTest = OggFiles;

TEST_F(OggDecoderTest, DecodesMonoAndStereoSines) {
    struct Case {
        int channels;
        int sampleRate;
        int frames;
    };
    const Case cases[] = {{1, 22050, 11025}, {2, 44100, 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        auto bytes = EncodeSine("tone" + std::to_string(c.channels), c.frames, c.channels, c.sampleRate, 440.0);
        ASSERT_FALSE(bytes.empty());
        auto pcm = DecodeOgg(bytes);
        ASSERT_TRUE(pcm.Ok()) << pcm.error;
        EXPECT_EQ(pcm.value.channels, c.channels);
        EXPECT_EQ(pcm.value.sampleRate, c.sampleRate);
        EXPECT_NEAR(double(pcm.value.Frames()), c.frames, c.sampleRate * 0.01);
        EXPECT_GT(Correlation(pcm.value.samples, Sine(c.frames, c.channels, c.sampleRate, 440.0)), 0.95)
            << "the decoded sound is the encoded sine";
        EXPECT_TRUE(DecodeAudio(bytes).Ok());
    }
}

TEST_F(OggDecoderTest, RefusesBrokenStreams) {
    auto bytes = EncodeSine("tone", 4000, 1, 22050, 300.0);
    ASSERT_GT(bytes.size(), 200u);

    std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 40);
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
    for (int i = 0; i < 500; ++i) garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    std::vector<uint8_t> scrambled = bytes;
    for (size_t i = 30; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5A;

    for (const auto* file : {&headerOnly, &garbage, &scrambled}) {
        auto pcm = DecodeOgg(*file);
        EXPECT_FALSE(pcm.Ok());
        EXPECT_FALSE(pcm.error.empty());
    }
    EXPECT_FALSE(DecodeOgg({}).Ok());
}

}  // namespace
}  // namespace vex
