#pragma once
// Every sound the game ships, made from code: the effect cues' variants and the looping
// soundtrack. The names are the file names the game looks its clips up by ("Battle-2" is read
// as the second variant of the Battle cue under "Audio/Sfx").
#include <string>
#include <vector>

namespace vex::sfx {

struct GeneratedClip {
    std::string name;        // file name without extension
    int sampleRate = 0;
    int channels = 1;
    std::vector<float> samples;  // -1..1, interleaved when stereo
};

inline constexpr int kEffectRate = 44100;
inline constexpr int kMusicRate = 22050;
inline constexpr int kVariantsPerCue = 3;

// The clip name prefixes of the nine cues, in the game's cue order.
const std::vector<std::string>& CuePrefixes();

// One variant (0-based) of a cue given by its prefix; empty samples for an unknown prefix.
GeneratedClip SynthesizeEffect(const std::string& prefix, int variant);
// Every variant of every cue: "EMP-1" ... "Click-3".
std::vector<GeneratedClip> SynthesizeEffects();
// The soundtrack, stereo, built so its end runs seamlessly into its start.
GeneratedClip SynthesizeSoundtrack();

}  // namespace vex::sfx
