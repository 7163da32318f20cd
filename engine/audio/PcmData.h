#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vex {

// Decoded sound: interleaved signed 16-bit samples, one or two channels. Every clip ends up in
// this form, whatever its file held, because every OpenAL implementation plays it.
struct PcmData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

}  // namespace vex
