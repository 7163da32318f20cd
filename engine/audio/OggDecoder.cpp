/*
 * Decodes an Ogg Vorbis file from memory into 16-bit PCM with stb_vorbis. CheckHeaders runs first,
 * joining page segments into packets and passing the second one to CheckCommentPacket; both answer
 * with an empty string for good input and a reason otherwise. Only then does DecodeOgg open the
 * decoder, check channels and rate, and pull float chunks that it converts and appends until the
 * decoder gives no more.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoding.h"

// Only declarations are wanted here, since the implementation is built once in StbVorbis.c. The
// stdio switch is set there too, so both see the same set of functions.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_HEADER_ONLY 1
#include <stb/stb_vorbis.h>

namespace vex {
namespace {

using Result = IoResult<PcmData>;

// Lets unique_ptr close the decoder on every return path of DecodeOgg.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::string VorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_unexpected_eof: return "the file ends too early";
        case VORBIS_invalid_first_page:
        case VORBIS_missing_capture_pattern: return "not an Ogg file";
        case VORBIS_invalid_stream:
        case VORBIS_invalid_stream_structure_version: return "not a Vorbis stream";
        case VORBIS_invalid_setup: return "broken Vorbis setup header";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg Skeleton streams are not supported";
        case VORBIS_feature_not_supported: return "a Vorbis feature this decoder lacks (floor 0)";
        default: return "broken Ogg Vorbis data (decoder error " + std::to_string(code) + ")";
    }
}

// Little-endian. The casts come before the shifts because a byte of 128 or more shifted by 24
// would overflow a signed int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The comment header's lengths must fit inside the packet. The stb decoder trusts them, and a
// file that lies about them makes it free pointers it never set.
std::string CheckCommentPacket(const std::vector<uint8_t>& p) {
    const std::string broken = "broken Vorbis comment header";
    if (p.size() < 7 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
        return "missing Vorbis comment header";
    // off stays at or below p.size(): it starts at 7 in a packet of at least 7 bytes, and each
    // advance is first compared with what is left. The subtractions below therefore cannot wrap.
    size_t off = 7;
    auto take32 = [&](uint32_t& v) {
        if (p.size() - off < 4) return false;
        v = U32(p.data() + off);
        off += 4;
        return true;
    };
    uint32_t vendor = 0, count = 0;
    if (!take32(vendor) || vendor > p.size() - off) return broken;
    off += vendor;
    // Each comment needs at least its own 4-byte length, so 40 remaining bytes can hold no more
    // than 10. This also bounds the loop before it starts.
    if (!take32(count) || count > (p.size() - off) / 4) return broken;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!take32(len) || len > p.size() - off) return broken;
        off += len;
    }
    // The comments must be followed by a byte whose lowest bit, the Vorbis framing bit, is set.
    if (off >= p.size() || !(p[off] & 1)) return broken;
    return {};
}

// Walks the Ogg pages the way the decoder will read them and checks the second packet (the
// comments) before the decoder sees it.
std::string CheckHeaders(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    std::vector<uint8_t> packet;
    int packetIndex = 0;
    size_t pos = 0;
    // 27 bytes is the fixed part of a page header, and its last byte counts the segments listed
    // after it. pos moves only past pages that fit, so n - pos cannot wrap; empty input skips the
    // loop.
    while (n - pos >= 27) {
        if (std::memcmp(b + pos, "OggS", 4) != 0) return pos == 0 ? "not an Ogg file" : "broken Ogg page";
        size_t segments = b[pos + 26];
        if (n - pos - 27 < segments) return "the file ends too early";
        const uint8_t* table = b + pos + 27;
        size_t body = pos + 27 + segments;
        size_t total = 0;
        for (size_t i = 0; i < segments; ++i) total += table[i];
        if (n - body < total) return "the file ends too early";
        size_t at = body;
        for (size_t i = 0; i < segments; ++i) {
            packet.insert(packet.end(), b + at, b + at + table[i]);
            at += table[i];
            // A length of 255 means the packet goes on, a shorter one ends it: 600 bytes are
            // stored as 255, 255, 90, and 510 bytes as 255, 255, 0. The packet buffer outlives the
            // page loop, so a packet may also run on into the next page.
            if (table[i] < 255) {
                if (packetIndex == 1) return CheckCommentPacket(packet);
                ++packetIndex;
                packet.clear();
            }
        }
        pos = body + total;
    }
    return "the file ends before its Vorbis headers";
}

}  // namespace

IoResult<PcmData> DecodeOgg(std::span<const uint8_t> bytes) {
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Result::Failure("Ogg file is too large");
    if (std::string bad = CheckHeaders(bytes); !bad.empty()) return Result::Failure("cannot decode Ogg Vorbis: " + bad);
    // The decoder allocates with malloc. (Handing it an arena of ours would stop the small
    // leaks some of its error paths have, but its arena arithmetic overflows on hostile comment
    // lengths, where malloc simply fails.)
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) return Result::Failure("cannot decode Ogg Vorbis: " + VorbisError(error));

    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2)
        return Result::Failure("unsupported Ogg channel count " + std::to_string(info.channels) + " (mono or stereo only)");
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(kMaxSampleRate))
        return Result::Failure("bad Ogg sample rate " + std::to_string(info.sample_rate));

    PcmData pcm;
    pcm.sampleRate = static_cast<int>(info.sample_rate);
    pcm.channels = info.channels;
    // At 44100 Hz this is 44100 * 1800 = 79380000 frames.
    const size_t maxFrames = static_cast<size_t>(pcm.sampleRate) * kMaxDecodedSeconds;
    // Decoded as floats and converted here: the decoder's own 16-bit path relies on integer
    // overflow for out-of-range samples, which broken files produce.
    const int chunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(chunkFrames) * pcm.channels);
    size_t frames = 0;
    for (;;) {
        // The size passed in counts floats, but the result counts frames: a stereo chunk of 8192
        // floats brings at most 4096.
        int got = stb_vorbis_get_samples_float_interleaved(vorbis.get(), pcm.channels, chunk.data(),
                                                           static_cast<int>(chunk.size()));
        // A stream that stops early keeps the frames decoded so far; it fails only if there were
        // none.
        if (got <= 0) break;
        frames += static_cast<size_t>(got);
        if (frames > maxFrames)
            return Result::Failure("Ogg file is longer than " + std::to_string(kMaxDecodedSeconds) + " seconds");
        for (size_t i = 0; i < static_cast<size_t>(got) * pcm.channels; ++i) {
            float v = chunk[i];
            // NaN and infinity become silence. After the clamp the product lies within
            // -32767..32767, so the cast to 16 bits cannot overflow.
            v = std::isfinite(v) ? std::fmax(-1.0f, std::fmin(1.0f, v)) : 0.0f;
            pcm.samples.push_back(static_cast<int16_t>(std::lrint(v * 32767.0f)));
        }
    }
    pcm.samples.resize(frames * static_cast<size_t>(pcm.channels));
    pcm.samples.shrink_to_fit();
    if (frames == 0) {
        // No frames can mean damage or an empty stream; the decoder's error code tells which.
        int late = stb_vorbis_get_error(vorbis.get());
        return Result::Failure(late ? "cannot decode Ogg Vorbis: " + VorbisError(late)
                                    : std::string("Ogg file contains no samples"));
    }
    return Result::Success(std::move(pcm));
}

}  // namespace vex
