/*
 * Builds a complete WAV file in memory: a 44-byte header written field by field, low byte first,
 * then the samples as 16-bit integers.
 */
#include "tools/sfxgen/WavFile.h"

#include <algorithm>
#include <cmath>

namespace vex::sfx {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffffu);
    Put16(b, v >> 16);
}
void Tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    Tag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 100 samples make 200 data bytes, 236
    // here and 244 in all.
    Put32(b, 36 + dataBytes);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, static_cast<uint32_t>(sampleRate));
    Put32(b, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(b, static_cast<uint32_t>(channels * 2));
    Put16(b, 16);
    Tag(b, "data");
    Put32(b, dataBytes);
    for (float s : samples) {
        // NaN and infinities become silence, and the clamp keeps the product within 16 bits: 1.5
        // is stored as 32767, -1 as -32767.
        const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0f))));
    }
    return b;
}

}  // namespace vex::sfx
