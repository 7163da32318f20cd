// vex-sfxgen OUTDIR: writes the game's generated sounds, OUTDIR/Sfx/<Cue>-<n>.wav for every
// effect variant and OUTDIR/Music/Soundtrack.wav. Run by the build; players never run it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "tools/sfxgen/SoundDesign.h"
#include "tools/sfxgen/WavFile.h"

namespace {

// Reports its own failure on stderr and returns false, so the caller only has to collect results.
// An empty clip counts as a failure, which also catches a cue prefix the synthesizer doesn't know.
bool Write(const std::filesystem::path& folder, const vex::sfx::GeneratedClip& clip) {
    if (clip.samples.empty()) {
        std::fprintf(stderr, "vex-sfxgen: %s came out empty\n", clip.name.c_str());
        return false;
    }
    const auto bytes = vex::sfx::EncodeWav16(clip.samples, clip.sampleRate, clip.channels);
    const auto status = vex::WriteFileAtomic(folder / (clip.name + ".wav"), bytes);
    if (!status.Ok()) {
        std::fprintf(stderr, "vex-sfxgen: %s\n", status.error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vex-sfxgen OUTDIR  (writes OUTDIR/Sfx/*.wav and OUTDIR/Music/Soundtrack.wav)\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // A folder that can't be made ends the run before any sound is synthesized.
    for (const char* sub : {"Sfx", "Music"}) {
        const auto made = vex::CreateDirectories(out / sub);
        if (!made.Ok()) {
            std::fprintf(stderr, "vex-sfxgen: %s\n", made.error.c_str());
            return 1;
        }
    }
    bool ok = true;
    // Write stands left of the && so that it still runs after a failure: one bad clip doesn't stop
    // the others, but it does make the exit code 1.
    for (const auto& clip : vex::sfx::SynthesizeEffects()) ok = Write(out / "Sfx", clip) && ok;
    ok = Write(out / "Music", vex::sfx::SynthesizeSoundtrack()) && ok;
    return ok ? 0 : 1;
}
