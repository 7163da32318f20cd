#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/narration/VoicePolish.h"

namespace vex::narration {

// espeak-ng's voices speak at this rate; the clips keep it (speech needs nothing above 11 kHz).
inline constexpr int kNarrationRate = 22050;

// Everything that makes the narrator sound like himself, in one place.
struct NarratorVoice {
    // Also the voice file's name. espeak-ng lower-cases and shortens what follows -v, so the
    // file is loaded by this plain name from the folder the synthesiser runs in, not by a path.
    std::string_view name;
    // An espeak-ng voice file (its own format): the language and the speaker's build.
    std::string_view definition;
    int wordsPerMinute = 175;
    int wordGap = 0;     // extra pause between words, in 10 ms units
    int pitch = 50;      // espeak-ng's 0..99 shift around the voice file's pitch
    int amplitude = 100;  // 0..200; the loudness normalisation sets the final level anyway
    PolishSettings polish;
};

// The Admiral: calm, mature and male.
const NarratorVoice& Admiral();

// The espeak-ng command line that speaks textFile into wavFile, run in the folder holding the
// voice file (named voice.name, written from the definition). Plain text in UTF-8: no markup
// is interpreted.
std::vector<std::string> SpeakArguments(const NarratorVoice& voice, const std::string& espeak,
                                        const std::filesystem::path& textFile, const std::filesystem::path& wavFile);

// The same voice, writing the phonemes it would speak instead of sound: what a developer reads
// to check that Polish letters are spoken as Polish.
std::vector<std::string> PhonemeArguments(const NarratorVoice& voice, const std::string& espeak,
                                          const std::filesystem::path& textFile);

}  // namespace vex::narration
