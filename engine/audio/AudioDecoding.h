#pragma once
#include <cstdint>
#include <span>

#include "engine/audio/PcmData.h"
#include "engine/files/IoResult.h"

namespace vex {

// RIFF/WAVE: PCM 8, 16, 24 or 32 bit, IEEE float 32 or 64 bit (also inside
// WAVE_FORMAT_EXTENSIBLE), mono or stereo. Anything else is refused with the reason.
IoResult<PcmData> DecodeWav(std::span<const uint8_t> bytes);

// Ogg Vorbis, mono or stereo, at most kMaxDecodedSeconds long.
IoResult<PcmData> DecodeOgg(std::span<const uint8_t> bytes);

// Picks the decoder by the file's signature ("RIFF" or "OggS"), not by its name.
IoResult<PcmData> DecodeAudio(std::span<const uint8_t> bytes);

// Longer sounds are refused so a broken or hostile file cannot eat the memory; the soundtrack
// is a few minutes long.
inline constexpr int kMaxDecodedSeconds = 30 * 60;
inline constexpr int kMaxSampleRate = 384000;

}  // namespace vex
