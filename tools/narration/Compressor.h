#pragma once
#include <vector>

namespace vex::narration {

// Evens out the synthesiser's loud and soft syllables so every word carries at the same level.
struct CompressorSettings {
    double thresholdDb = -24;  // level (RMS of a short window) where the reduction starts
    double ratio = 2.5;        // 2.5 dB in above the threshold gives 1 dB out
    double kneeDb = 6;         // the reduction eases in over this width around the threshold
    double attackMs = 8;
    double releaseMs = 150;
    double windowMs = 5;  // the level detector's averaging time
};

// Gain reduction only (no make-up gain: the loudness normalisation sets the final level).
void Compress(std::vector<float>& samples, int sampleRate, const CompressorSettings& settings);

// The static curve: how many dB (zero or negative) a steady level gets.
double CompressorGainDb(double levelDb, const CompressorSettings& settings);

}  // namespace vex::narration
