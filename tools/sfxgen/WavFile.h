#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vex::sfx {

// A RIFF/WAVE file of 16-bit PCM from samples in -1..1 (interleaved when stereo).
std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels);

}  // namespace vex::sfx
