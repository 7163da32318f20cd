#pragma once
// What every narration must hold, whoever's keys it was made from: one catalog entry per key,
// one clip per distinct text, and clips the engine decodes into speech at the narration's rate
// and level.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/PcmData.h"

namespace vex::narration::test {

// Checks the narration under assetRoot/Audio/Training against the key file (gtest failures).
void ExpectNarrationMatchesKeys(const std::filesystem::path& keyFile, const std::filesystem::path& assetRoot);

// The share of 50 ms windows whose RMS is above the silence threshold: speech with its pauses
// and breaths keeps most windows sounding, a click or a silent file does not.
double SoundingShare(const PcmData& pcm);

}  // namespace vex::narration::test
