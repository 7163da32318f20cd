#include "tools/narration/AdmiralVoice.h"

namespace vex::narration {
namespace {

// espeak-ng's Polish rules with a deeper, steadier speaker than its default man (82..118): a
// lower and narrower pitch range (calm, not sing-song), slightly lowered formants (a larger, older
// voice), a little flutter so the pitch is not machine-flat, and Polish's own gentle
// intonation. The upper formants are softened: they carry most of the synthetic buzz.
constexpr std::string_view kAdmiralDefinition =
    "name admiral\n"
    "language pl\n"
    "gender male 55\n"
    "intonation 2\n"
    "pitch 74 110\n"
    "formant 0 100 100 100\n"
    "formant 1 95 100 100\n"
    "formant 2 95 100 100\n"
    "formant 3 96 100 100\n"
    "formant 4 96 90 100\n"
    "formant 5 100 85 100\n"
    "formant 6 100 80 100\n"
    "formant 7 100 80 100\n"
    "formant 8 100 80 100\n"
    "flutter 4\n"
    "roughness 2\n";

NarratorVoice MakeAdmiral() {
    NarratorVoice v;
    v.name = "admiral";
    v.definition = kAdmiralDefinition;
    v.wordsPerMinute = 145;  // unhurried: a player reads along and acts at the same time
    v.wordGap = 1;           // 10 ms between words: deliberate without sounding chopped
    v.pitch = 50;            // with the file's pitch line: about 96 Hz, mostly 89..103 Hz
    v.amplitude = 70;        // headroom: at 100 the loudest vowels already reach full scale
    return v;  // the polish keeps its defaults: they were tuned on this voice
}

std::vector<std::string> Common(const NarratorVoice& voice, const std::string& espeak,
                                const std::filesystem::path& textFile) {
    return {espeak,
            "-b", "1",  // the text is UTF-8 whatever the build's locale says
            "--load", "-v", std::string(voice.name),  // from the working directory
            "-s", std::to_string(voice.wordsPerMinute),
            "-g", std::to_string(voice.wordGap),
            "-p", std::to_string(voice.pitch),
            "-a", std::to_string(voice.amplitude),
            "-f", textFile.string()};
}

}  // namespace

const NarratorVoice& Admiral() {
    static const NarratorVoice voice = MakeAdmiral();
    return voice;
}

std::vector<std::string> SpeakArguments(const NarratorVoice& voice, const std::string& espeak,
                                        const std::filesystem::path& textFile, const std::filesystem::path& wavFile) {
    auto args = Common(voice, espeak, textFile);
    args.insert(args.end(), {"-w", wavFile.string()});
    return args;
}

std::vector<std::string> PhonemeArguments(const NarratorVoice& voice, const std::string& espeak,
                                          const std::filesystem::path& textFile) {
    auto args = Common(voice, espeak, textFile);
    args.insert(args.end(), {"-q", "-x"});
    return args;
}

}  // namespace vex::narration
