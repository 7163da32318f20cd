/*
 * Routes the bytes to a decoder by their first four; RIFX goes to DecodeWav too, which names
 * big-endian in its refusal.
 */
#include "engine/audio/AudioDecoding.h"

#include <cstring>

namespace vex {

IoResult<PcmData> DecodeAudio(std::span<const uint8_t> bytes) {
    auto starts = [&](const char* magic) { return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0; };
    if (starts("RIFF") || starts("RIFX")) return DecodeWav(bytes);
    if (starts("OggS")) return DecodeOgg(bytes);
    return IoResult<PcmData>::Failure("unknown sound format (neither WAV nor Ogg Vorbis)");
}

}  // namespace vex
