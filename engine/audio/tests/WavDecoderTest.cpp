/*
 * Feeds hand-built WAV files to the decoder and compares the 16-bit samples it returns exactly,
 * since these conversions have one expected answer. The accepted layouts and the refused ones are
 * kept in tables, so a new case is one more row. Good files also go through DecodeAudio, which
 * chooses the decoder by signature and must give the same samples. Refused files must name their
 * reason and leave no samples behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/tests/WavBuilder.h"

namespace vex {
namespace {
using namespace vex::test;

// Takes ints so that values above 127 and character literals can be mixed in one list without
// casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return b;
}

// A copy with four bytes replaced at an offset.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, const char* tag) {
    // Stops at the end of the data, so a short input is never written past. The vector is passed
    // by value and the caller's bytes stay unchanged.
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(tag[i]);
    return bytes;
}

std::vector<uint8_t> Floats32(std::initializer_list<float> v) {
    std::vector<uint8_t> b;
    for (float f : v) {
        uint32_t u;
        // Copies the bit pattern without breaking aliasing rules. Put32 then fixes the byte order,
        // so 0.5f (0x3F000000) is stored as 00 00 00 3F.
        std::memcpy(&u, &f, 4);
        Put32(b, u);
    }
    return b;
}

// One accepted file with what it must decode to; stereo samples are listed interleaved, left
// before right.
struct DecodeCase {
    const char* what;
    std::vector<uint8_t> file;
    int channels;
    int sampleRate;
    std::vector<int16_t> samples;
};

TEST(WavDecoderTest, DecodesEverySupportedLayout) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each spec names just the fields that differ from the 16-bit mono 22050 Hz default.
    WavSpec mono8{.bits = 8};
    WavSpec stereo8{.channels = 2, .bits = 8};
    WavSpec mono16{};
    WavSpec stereo16{.channels = 2, .sampleRate = 44100};
    WavSpec mono24{.bits = 24};
    WavSpec stereo32{.channels = 2, .bits = 32};
    WavSpec float32{.tag = 3, .sampleRate = 48000, .bits = 32};
    WavSpec extensible{.channels = 2, .bits = 16, .extensible = true};
    WavSpec longFmt{.fmtSize = 18};

    // Expected values follow the scaling to 16 bits. An 8-bit value v becomes (v - 128) * 256, so
    // 64 gives -16384 and 255 gives 32512. For 24 bits the low byte falls away: 56 34 12 is
    // 0x123456 and leaves 0x1234. Floats are scaled by 32767 and rounded, so 0.5 gives 16384 and
    // -1 gives -32767.
    const DecodeCase cases[] = {
        {"8-bit mono is unsigned", Wav(mono8, Bytes({0, 128, 255, 64})), 1, 22050, {-32768, 0, 32512, -16384}},
        {"8-bit stereo", Wav(stereo8, Bytes({0, 255, 128, 128})), 2, 22050, {-32768, 32512, 0, 0}},
        {"16-bit mono", Wav(mono16, Pcm16({-32768, 0, 32767, 1234})), 1, 22050, {-32768, 0, 32767, 1234}},
        {"16-bit stereo", Wav(stereo16, Pcm16({1, -1, 100, -100, 32767, -32768})), 2, 44100,
         {1, -1, 100, -100, 32767, -32768}},
        {"24-bit keeps the top bits", Wav(mono24, Bytes({0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x56, 0x34, 0x12})), 1,
         22050, {-32768, 32767, 0x1234}},
        {"32-bit integer stereo", Wav(stereo32, Bytes({0, 0, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F})), 2, 22050,
         {-32768, 32767}},
        {"float clamps and zeroes NaN", Wav(float32, Floats32({0.0f, 0.5f, -1.0f, 2.0f, nan})), 1, 48000,
         {0, 16384, -32767, 32767, 0}},
        {"WAVE_FORMAT_EXTENSIBLE", Wav(extensible, Pcm16({5, -5})), 2, 22050, {5, -5}},
        {"longer fmt chunk", Wav(longFmt, Pcm16({7})), 1, 22050, {7}},
        {"odd chunk padded before fmt",
         Riff({Chunk("LIST", Bytes({1, 2, 3})), FmtChunk(mono16), Chunk("data", Pcm16({9, 8}))}), 1, 22050, {9, 8}},
        {"data before fmt", Riff({Chunk("data", Pcm16({3, 4})), FmtChunk(mono16)}), 1, 22050, {3, 4}},
        {"torn last frame dropped", Wav(stereo16, Pcm16({1, 2, 3})), 2, 44100, {1, 2}},
    };
    for (const DecodeCase& c : cases) {
        auto pcm = DecodeWav(c.file);
        // Fatal, because the fields below mean nothing when decoding failed.
        ASSERT_TRUE(pcm.Ok()) << c.what << ": " << pcm.error;
        EXPECT_EQ(pcm.value.channels, c.channels) << c.what;
        EXPECT_EQ(pcm.value.sampleRate, c.sampleRate) << c.what;
        EXPECT_EQ(pcm.value.samples, c.samples) << c.what;
        // Frames counts whole frames: the torn stereo file starts with three samples and ends up
        // with one frame.
        EXPECT_EQ(pcm.value.Frames(), c.samples.size() / c.channels) << c.what;
        // The signature picks the same decoder.
        auto any = DecodeAudio(c.file);
        EXPECT_TRUE(any.Ok()) << c.what;
        EXPECT_EQ(any.value.samples, c.samples) << c.what;
    }
}

TEST(WavDecoderTest, RefusesMalformedFilesWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* expected;  // part of the error text
    };
    // 50 bytes: a 12-byte RIFF header, a 24-byte fmt chunk, an 8-byte data header and 6 bytes of
    // samples. The patches replace the WAVE tag at offset 8 and the RIFF tag at offset 0.
    std::vector<uint8_t> good = Wav(WavSpec{}, Pcm16({1, 2, 3}));
    std::vector<uint8_t> notWave = Patched(good, 8, "AVI ");
    std::vector<uint8_t> bigEndian = Patched(good, 0, "RIFX");
    // The data chunk still claims 6 bytes while 3 are left.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);

    // Most rows break a single thing, so the expected text shows which check caught it. The wrong
    // block size, for instance, states 4 bytes where 16-bit mono needs 2. The last row holds one
    // byte, less than a full frame, and so counts as having no samples.
    const Case cases[] = {
        {"too short", Bytes({'R', 'I', 'F', 'F'}), "only 4 bytes"},
        {"no RIFF", Bytes({'J', 'U', 'N', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}), "no RIFF header"},
        {"not WAVE", notWave, "not WAVE"},
        {"big endian", bigEndian, "big-endian"},
        {"no fmt", Riff({Chunk("data", Pcm16({1}))}), "no 'fmt ' chunk"},
        {"no data", Riff({FmtChunk(WavSpec{})}), "no 'data' chunk"},
        {"fmt too short", Riff({Chunk("fmt ", Bytes({1, 0, 1, 0})), Chunk("data", Pcm16({1}))}), "too short"},
        {"two fmt chunks", Riff({FmtChunk(WavSpec{}), FmtChunk(WavSpec{}), Chunk("data", Pcm16({1}))}), "two 'fmt '"},
        {"zero channels", Wav(WavSpec{.channels = 0}, Pcm16({1})), "channel count 0"},
        {"three channels", Wav(WavSpec{.channels = 3}, Pcm16({1, 2, 3})), "channel count 3"},
        {"zero sample rate", Wav(WavSpec{.sampleRate = 0}, Pcm16({1})), "sample rate 0"},
        {"absurd sample rate", Wav(WavSpec{.sampleRate = 4000000}, Pcm16({1})), "sample rate"},
        {"12-bit samples", Wav(WavSpec{.bits = 12, .blockAlign = 2}, Pcm16({1})), "12 bits"},
        {"16-bit float", Wav(WavSpec{.tag = 3, .bits = 16}, Pcm16({1})), "16 bits"},
        {"block size lies", Wav(WavSpec{.blockAlign = 4}, Pcm16({1, 2})), "block size"},
        {"ADPCM", Wav(WavSpec{.tag = 2, .bits = 4, .blockAlign = 0}, Pcm16({1})), "format tag 2"},
        {"extensible too short", Riff({Chunk("fmt ", [] {
                                             // Sets the format tag to the extensible marker
                                             // 0xFFFE, low byte first, but keeps the basic 16-byte
                                             // body, which has no room for the extension. The
                                             // first 8 bytes are cut off because Chunk writes its
                                             // own tag and size.
                                             auto f = FmtChunk(WavSpec{});
                                             f[8] = 0xFE;
                                             f[9] = 0xFF;
                                             return std::vector<uint8_t>(f.begin() + 8, f.end());
                                         }()),
                                         Chunk("data", Pcm16({1}))}),
         "extensible"},
        {"data runs past the end", truncated, "runs past the end"},
        {"empty data", Wav(WavSpec{}, {}), "no samples"},
        {"one byte of 16-bit data", Wav(WavSpec{}, Bytes({1})), "no samples"},
    };
    for (const Case& c : cases) {
        auto pcm = DecodeWav(c.file);
        ASSERT_FALSE(pcm.Ok()) << c.what;
        // Matches a fragment, so the wording around it can change without breaking the test.
        EXPECT_NE(pcm.error.find(c.expected), std::string::npos) << c.what << ": " << pcm.error;
        // A refusal must not hand out samples decoded before the fault was found.
        EXPECT_TRUE(pcm.value.samples.empty()) << c.what;
    }
}

TEST(WavDecoderTest, UnknownSignatureIsRefused) {
    // A FLAC signature stands for a real sound format that has no decoder here. Empty input is
    // refused as well, further down.
    auto r = DecodeAudio(Bytes({'f', 'L', 'a', 'C', 0, 0}));
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("unknown sound format"), std::string::npos) << r.error;
    EXPECT_FALSE(DecodeAudio({}).Ok());
}

}  // namespace
}  // namespace vex
