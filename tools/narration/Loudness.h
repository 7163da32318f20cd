#pragma once
#include <span>
#include <vector>

namespace vex::narration {

// Every clip plays at the same loudness, so one narrator volume suits all lessons. The level
// of speech is measured over the windows where someone speaks: pauses would otherwise make a
// slow sentence count as quieter than a quick one. The gate is relative to the clip's loudest
// window, so scaling a clip scales its measured level by exactly the same amount.
inline constexpr double kLoudnessWindowMs = 20;
inline constexpr double kPauseGateDb = -30;  // windows this far below the loudest are pauses

double ToDecibels(double amplitude);
double PeakDb(std::span<const float> samples);
// RMS level of the speaking windows, in dB of full scale; -inf when nothing passes the gates.
double SpeechLevelDb(std::span<const float> samples, int sampleRate);

// Scales the clip so its speech level is targetDb. Returns the gain applied (1 for a silent
// clip, which stays silent). Peaks may pass full scale: the limiter comes next.
double NormaliseLoudness(std::vector<float>& samples, int sampleRate, double targetDb);

}  // namespace vex::narration
