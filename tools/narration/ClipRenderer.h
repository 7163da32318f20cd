#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/files/IoResult.h"
#include "tools/narration/AdmiralVoice.h"
#include "tools/narration/SpeechKeys.h"

namespace vex::narration {

// What rendering needs besides the line: the programs, a scratch folder and the voice.
struct RenderSetup {
    std::string espeak = "espeak-ng";
    std::string oggenc = "oggenc";
    std::filesystem::path workDir;  // scratch files, one set per clip name
    std::filesystem::path voiceDir;  // holds the voice file, written by WriteVoiceFile
    const NarratorVoice* voice = &Admiral();
    // Vorbis quality 3 at 22 kHz mono keeps speech clean at a tenth of the WAV's size.
    int oggQuality = 3;
};

// Writes folder/<voice.name> for the synthesiser to load.
IoStatus WriteVoiceFile(const NarratorVoice& voice, const std::filesystem::path& folder);

// Speaks the line, polishes the voice, encodes it as Ogg Vorbis and writes outDir/<clip>.ogg
// whole or not at all. Safe to call from several threads at once for different clips.
IoStatus RenderClip(const SpeechLine& line, const RenderSetup& setup, const std::filesystem::path& outDir);

// The phonemes espeak-ng reads for the line with this voice (nothing is spoken).
IoResult<std::string> LinePhonemes(const SpeechLine& line, const RenderSetup& setup);

// The 16-bit samples the encoder gets: rounded, clipped to the 16-bit range, little-endian.
std::string ToPcm16(const std::vector<float>& samples);

}  // namespace vex::narration
