/*
 * Converts a RIFF/WAVE file in memory to interleaved 16-bit samples. DecodeWav walks the chunks
 * until it has both 'fmt ' and 'data', in either order; ReadFormat checks the first and fills a
 * Format, which then steers Sample for each value. The division by the block size and the cases in
 * Sample rely on ReadFormat having succeeded. Numbers are put together byte by byte, so the input
 * needs no alignment.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioDecoding.h"

namespace vex {
namespace {

using Result = IoResult<PcmData>;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes outside printable ASCII become '?', which keeps a damaged chunk name from garbling the
// error message.
std::string ChunkName(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '?';
    return s;
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// Filled in by ReadFormat before it checks the values, so it is fit for use only after a success.
struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The scale is the same on both sides: 1 gives 32767 and -1 gives -32767. Louder values are
// clipped, while NaN and infinity become 0.
int16_t FromFloat(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::fmax(-1.0, std::fmin(1.0, v));
    return static_cast<int16_t>(std::lrint(v * 32767.0));
}

// One sample of the file's encoding to 16 bits: 8-bit WAV is unsigned, the rest signed;
// wider integers keep their top 16 bits.
int16_t Sample(const Format& f, const uint8_t* p) {
    if (f.tag == kFloat) {
        if (f.bits == 32) {
            float v;
            uint32_t u = U32(p);
            // Copying the bits avoids reading a float through a pointer that may be misaligned.
            std::memcpy(&v, &u, 4);
            return FromFloat(v);
        }
        uint64_t u = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return FromFloat(v);
    }
    switch (f.bits) {
        // 128 is silence in unsigned 8-bit sound: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16: return static_cast<int16_t>(U16(p));
        // The lowest byte comes first and is skipped: 0x123456 is stored as 56 34 12 and yields
        // 0x1234.
        case 24: return static_cast<int16_t>(U16(p + 1));
        // Only 32-bit integers get here, as ReadFormat refuses other sizes.
        default: return static_cast<int16_t>(U16(p + 2));
    }
}

// The format goes out through f; the Result only says whether it was accepted, and its PcmData is
// empty on success.
Result ReadFormat(const uint8_t* p, uint32_t size, Format& f) {
    if (size < 16) return Result::Failure("WAV 'fmt ' chunk is too short (" + std::to_string(size) + " bytes)");
    f.tag = U16(p);
    f.channels = U16(p + 2);
    // Capped before the cast so that a huge rate stays positive; the range check below then
    // refuses it.
    f.sampleRate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 0x7fffffff));
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kExtensible) {
        if (size < 40) return Result::Failure("WAV extensible format chunk is too short");
        f.tag = U16(p + 24);  // the sub-format GUID starts with the plain format tag
    }
    if (f.tag != kPcm && f.tag != kFloat)
        return Result::Failure("unsupported WAV encoding (format tag " + std::to_string(f.tag) +
                               "); only PCM and float are read");
    if (f.channels != 1 && f.channels != 2)
        return Result::Failure("unsupported WAV channel count " + std::to_string(f.channels) + " (mono or stereo only)");
    if (f.sampleRate <= 0 || f.sampleRate > kMaxSampleRate)
        return Result::Failure("bad WAV sample rate " + std::to_string(f.sampleRate));
    bool bitsOk = f.tag == kPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                : (f.bits == 32 || f.bits == 64);
    if (!bitsOk) return Result::Failure("unsupported WAV sample size of " + std::to_string(f.bits) + " bits");
    // Stereo at 24 bits needs 2 * 24 / 8 = 6. A match also proves the block size is not zero, and
    // DecodeWav divides by it.
    if (f.blockAlign != f.channels * f.bits / 8)
        return Result::Failure("WAV block size " + std::to_string(f.blockAlign) + " does not match " +
                               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");
    return Result::Success({});
}

}  // namespace

IoResult<PcmData> DecodeWav(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    size_t n = bytes.size();
    if (n < 12) return Result::Failure("not a WAV file: only " + std::to_string(n) + " bytes");
    if (std::memcmp(b, "RIFF", 4) != 0)
        return Result::Failure(std::memcmp(b, "RIFX", 4) == 0 ? "big-endian WAV files are not supported"
                                                            : "not a WAV file: no RIFF header");
    if (std::memcmp(b + 8, "WAVE", 4) != 0) return Result::Failure("not a WAV file: RIFF type is not WAVE");

    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    // The RIFF size field is often wrong in files from careless tools; the real length decides.
    size_t pos = 12;
    // Stops as soon as both chunks are known, so whatever follows them is not looked at.
    while (pos + 8 <= n && !(haveFormat && data)) {
        const uint8_t* chunk = b + pos;
        uint32_t size = U32(chunk + 4);
        size_t bodyStart = pos + 8;
        // Compared with the bytes left instead of adding size to the position, which could wrap
        // where size_t has 32 bits. The loop condition ensures bodyStart <= n.
        if (size > n - bodyStart)
            return Result::Failure("WAV chunk '" + ChunkName(chunk) + "' runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat) return Result::Failure("WAV file has two 'fmt ' chunks");
            Result checked = ReadFormat(b + bodyStart, size, format);
            if (!checked.Ok()) return checked;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            // The first 'data' chunk wins; another one met before 'fmt ' is skipped. It may come
            // first because samples are converted only after the loop.
            data = b + bodyStart;
            dataSize = size;
        }
        // A size of 5 moves on by 6. If the file ends without the padding byte, pos lands one past
        // n and the loop simply ends.
        pos = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return Result::Failure("WAV file has no 'fmt ' chunk");
    if (!data) return Result::Failure("WAV file has no 'data' chunk");

    size_t frames = dataSize / static_cast<size_t>(format.blockAlign);  // a torn last frame is dropped
    if (frames == 0) return Result::Failure("WAV file contains no samples");
    if (frames > static_cast<size_t>(format.sampleRate) * kMaxDecodedSeconds)
        return Result::Failure("WAV file is longer than " + std::to_string(kMaxDecodedSeconds) + " seconds");

    PcmData pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    size_t count = frames * static_cast<size_t>(format.channels);
    size_t step = static_cast<size_t>(format.bits / 8);
    pcm.samples.resize(count);
    // step is one channel's sample, so the walk covers frames * blockAlign bytes, which is at most
    // dataSize.
    for (size_t i = 0; i < count; ++i) pcm.samples[i] = Sample(format, data + i * step);
    return Result::Success(std::move(pcm));
}

}  // namespace vex
