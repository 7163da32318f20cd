/*
 * Decodes Ogg Vorbis files that the fixture encodes on the spot and compares the result with the
 * sine they were made from. Vorbis is lossy, so the match is judged by frame count within a
 * tolerance and by correlation, not sample by sample. The other tests damage a good file, by
 * cutting it, scrambling it or changing single length fields, and expect an error with a reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/tests/OggFixture.h"

namespace vex {
namespace {
using namespace vex::test;

// How much of a decoded signal follows the reference: 1 for a perfect copy.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    // Compares the common part, since the decoded length may differ by a few frames.
    size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // The result is normalised, so a plain change in loudness does not lower it. A silent or empty
    // signal gives 0 instead of a division by zero.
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
        // One percent of the sample rate is 10 ms: about 220 frames at 22050 Hz and 441 at 44100
        // Hz.
        EXPECT_NEAR(double(pcm.value.Frames()), c.frames, c.sampleRate * 0.01);
        // The fixture's sine is inverted on the second channel, so swapped stereo channels would
        // correlate negatively and fail.
        EXPECT_GT(Correlation(pcm.value.samples, Sine(c.frames, c.channels, c.sampleRate, 440.0)), 0.95)
            << "the decoded sound is the encoded sine";
        EXPECT_TRUE(DecodeAudio(bytes).Ok());
    }
}

TEST_F(OggDecoderTest, RefusesBrokenStreams) {
    auto bytes = EncodeSine("tone", 4000, 1, 22050, 300.0);
    // Makes sure that the cut at 40 bytes and the changes from byte 30 on fall inside the file.
    ASSERT_GT(bytes.size(), 200u);

    std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 40);
    // Starts with the real Ogg signature, so the refusal has to come from what follows it.
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
    for (int i = 0; i < 500; ++i) garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    std::vector<uint8_t> scrambled = bytes;
    // The first 30 bytes stay intact; after them every third byte is changed.
    for (size_t i = 30; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5A;

    for (const auto* file : {&headerOnly, &garbage, &scrambled}) {
        auto pcm = DecodeOgg(*file);
        EXPECT_FALSE(pcm.Ok());
        EXPECT_FALSE(pcm.error.empty());
    }
    EXPECT_FALSE(DecodeOgg({}).Ok());
}

// Files that lie about the lengths in their comment header once made the decoder free pointers
// it never set; they are refused before it sees them.
TEST_F(OggDecoderTest, RefusesLyingCommentHeaders) {
    auto bytes = EncodeSine("tone", 4000, 1, 22050, 300.0);
    // A Vorbis comment header starts with packet type 3 and the word "vorbis". Next come the
    // vendor length, the vendor text, the comment count and then each comment with its own length.
    const uint8_t tag[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag));
    ASSERT_NE(at, bytes.end());
    size_t vendorAt = static_cast<size_t>(at - bytes.begin()) + 7;
    // Lengths are little-endian. The three low bytes are enough for a vendor text shorter than 16
    // MiB.
    uint32_t vendor = bytes[vendorAt] | (bytes[vendorAt + 1] << 8) | (bytes[vendorAt + 2] << 16);
    size_t countAt = vendorAt + 4 + vendor;
    // The highest patched field is the first comment's length at countAt + 4, so its four bytes
    // must lie inside the file.
    ASSERT_LT(countAt + 8, bytes.size());
    ASSERT_GT(bytes[countAt], 0) << "the fixture writes a title comment";

    // Returns a copy with one 32-bit field overwritten, low byte first: 0x7ffffff0 becomes f0 ff
    // ff 7f. The file keeps its size and differs in that field alone.
    auto with = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"vendor longer than the packet", with(vendorAt, 0x7ffffff0u)},
        {"vendor length wraps", with(vendorAt, 0xffffffffu)},
        {"more comments than bytes", with(countAt, 0x00ffffffu)},
        {"a comment longer than the packet", with(countAt + 4, 0x7ffffff0u)},
    };
    for (const Case& c : cases) {
        auto pcm = DecodeOgg(c.file);
        ASSERT_FALSE(pcm.Ok()) << c.what;
        // The error must speak of the comment header, which shows that the length check refused
        // the file and not some later step.
        EXPECT_NE(pcm.error.find("comment"), std::string::npos) << c.what << ": " << pcm.error;
    }
    EXPECT_TRUE(DecodeOgg(bytes).Ok()) << "the untouched file still decodes";
}

}  // namespace
}  // namespace vex
