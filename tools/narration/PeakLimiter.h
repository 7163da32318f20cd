#pragma once
#include <vector>

namespace vex::narration {

// Holds the loudest consonants and vowel onsets under the ceiling after the loudness is set,
// so every clip gets the same level instead of the one its single loudest peak allows. The
// clip is known whole, so the gain can start falling before a peak arrives (look-ahead) and
// ease back after it: no audible click, and no sample above the ceiling.
struct LimiterSettings {
    double ceilingDb = -1;
    double lookaheadMs = 3;  // the gain eases down over this time before a peak
    double releaseMs = 60;   // and recovers over about this time after it
};

void LimitPeaks(std::vector<float>& samples, int sampleRate, const LimiterSettings& settings);

}  // namespace vex::narration
