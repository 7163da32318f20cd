#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/IoResult.h"

namespace vex::narration {

// One line of the narration: the key the game looks up, the words espeak-ng reads for it and
// the clip it is stored in.
struct SpeechLine {
    std::string key;
    std::string spoken;
    std::string clip;
};

// Longer texts are refused: no lesson instruction comes close, and a runaway text would hold
// the build for minutes.
inline constexpr size_t kMaxKeyBytes = 2000;

// Reads the key file's JSON array of UTF-8 strings. Every key gets one line, in the order of
// its first appearance (repeats are dropped); the completion lines are added at the end when
// the file does not name them. Refused with the reason: anything but an array of strings, an
// empty or blank key, an overlong key, an unknown '@' key, two texts sharing a clip name.
IoResult<std::vector<SpeechLine>> ReadSpeechKeys(std::string_view json);

// The text as espeak-ng gets it: control characters (line breaks, tabs) become spaces, runs
// of spaces become one, and the ends are trimmed.
std::string SpokenText(std::string_view key);

}  // namespace vex::narration
