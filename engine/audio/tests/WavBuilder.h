/*
 * Assembles WAV files from the inside out: the Put functions append fields to a byte vector,
 * FmtChunk and Chunk wrap them with a tag and size, and Riff joins chunks in the order given. Wav
 * is the short form for one fmt chunk followed by one data chunk. Nothing is validated, so a test
 * can describe a contradictory file and get exactly that.
 */
#pragma once
// Builds WAV files byte by byte so each test states exactly what the file holds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vex::test {

// WAV is little-endian, so 0x1234 is written as 34 12. Bits above the low 16 are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so shorter tags need padding, as in "fmt
// ".
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: the right value
    // Ignored when extensible is set. Sizes above 16 are filled up with zeros.
    uint32_t fmtSize = 16;
    bool extensible = false;
};

inline std::vector<uint8_t> FmtChunk(const WavSpec& s) {
    std::vector<uint8_t> b;
    PutTag(b, "fmt ");
    // The extensible form adds 24 bytes to the basic 16: 2 + 2 + 4 + 2 + 14.
    uint32_t size = s.extensible ? 40 : s.fmtSize;
    Put32(b, size);
    Put16(b, s.extensible ? 0xFFFE : s.tag);
    Put16(b, s.channels);
    Put32(b, s.sampleRate);
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4. An explicit value, zero included, is
    // written as it stands.
    uint16_t align = s.blockAlign >= 0 ? static_cast<uint16_t>(s.blockAlign) : static_cast<uint16_t>(s.channels * s.bits / 8);
    Put32(b, s.sampleRate * align);
    Put16(b, align);
    Put16(b, s.bits);
    if (s.extensible) {
        Put16(b, 22);      // extension size
        Put16(b, s.bits);  // valid bits
        Put32(b, s.channels == 2 ? 3 : 4);
        Put16(b, s.tag);   // the sub-format GUID begins with the plain tag
        const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), rest, rest + 14);
    } else {
        while (b.size() < 8 + size) b.push_back(0);
    }
    return b;
}

inline std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b;
    PutTag(b, tag);
    // The size leaves out the pad byte: a 3-byte body is recorded as 3 but takes up 12 bytes with
    // header and padding.
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Counts the WAVE tag but not the 8 bytes before it. A 24-byte fmt chunk and a 14-byte data
    // chunk give 42 in a 50-byte file.
    Put32(b, static_cast<uint32_t>(body.size() + 4));
    PutTag(b, "WAVE");
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline std::vector<uint8_t> Wav(const WavSpec& s, const std::vector<uint8_t>& data) {
    return Riff({FmtChunk(s), Chunk("data", data)});
}

// 16-bit PCM of the given samples.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t v : samples) Put16(b, static_cast<uint16_t>(v));
    return b;
}

}  // namespace vex::test
