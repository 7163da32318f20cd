/*
 * Renders one speech line into a finished clip. The text goes through a scratch file to espeak-ng,
 * the WAV comes back as float samples, PolishVoice reworks them, and oggenc turns them into the
 * bytes that RenderClip puts in the output folder. The voice file has to be in setup.voiceDir
 * before a line is spoken or its phonemes are read. All scratch files carry the clip name, so two
 * calls for one clip must not share a workDir at the same time.
 */
#include "tools/narration/ClipRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/AudioDecoding.h"
#include "engine/files/Files.h"
#include "tools/narration/ClipName.h"
#include "tools/narration/Subprocess.h"

namespace vex::narration {
namespace {

namespace fs = std::filesystem;

// Scratch files need no atomic replace: the whole folder is thrown away after the run.
IoStatus WriteScratch(const fs::path& file, std::string_view data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closed before the check, because buffered bytes may reach the disk only now; a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) return IoStatus::Failure("cannot write " + file.string());
    return IoStatus::Success();
}

fs::path Scratch(const RenderSetup& setup, const SpeechLine& line, std::string_view extension) {
    return setup.workDir / (line.clip + std::string(extension));
}

// Puts the key in front, so an error collected from many lines still tells which line it belongs
// to.
std::string Named(const SpeechLine& line, const std::string& error) { return "'" + line.key + "': " + error; }

// Returns the spoken line as samples from -1 to just under 1, or fails if any step on the way
// does.
IoResult<std::vector<float>> Speak(const SpeechLine& line, const RenderSetup& setup) {
    using R = IoResult<std::vector<float>>;
    const fs::path text = Scratch(setup, line, ".txt"), wav = Scratch(setup, line, ".wav");
    if (auto w = WriteScratch(text, line.spoken); !w.Ok()) return R::Failure(w.error);
    ProgramRun run{SpeakArguments(*setup.voice, setup.espeak, text, wav), Scratch(setup, line, ".speak.log")};
    run.workingDirectory = setup.voiceDir;
    if (auto ran = RunProgram(run); !ran.Ok()) return R::Failure(ran.error);
    // Catches a run that reported success but left no WAV behind.
    auto bytes = ReadFileBytes(wav);
    if (!bytes.Ok()) return R::Failure("espeak-ng wrote no sound: " + bytes.error);
    auto pcm = DecodeWav(bytes.value);
    if (!pcm.Ok()) return R::Failure("espeak-ng's sound does not decode: " + pcm.error);
    // Later steps are told kNarrationRate, not the WAV's own rate, so sound at another rate would
    // come out at the wrong speed and pitch.
    if (pcm.value.channels != 1 || pcm.value.sampleRate != kNarrationRate)
        return R::Failure("espeak-ng spoke " + std::to_string(pcm.value.channels) + " channel(s) at " +
                          std::to_string(pcm.value.sampleRate) + " Hz, not mono at " + std::to_string(kNarrationRate));
    std::vector<float> samples(pcm.value.samples.size());
    std::transform(pcm.value.samples.begin(), pcm.value.samples.end(), samples.begin(),
                   [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return R::Success(std::move(samples));
}

// The stream's serial number comes from the clip name, so the same line encodes to the same
// bytes on every build instead of a random serial each time.
std::string SerialFor(const SpeechLine& line) {
    // A base-31 hash that wraps at 32 bits: "ab" gives 97 * 31 + 98 = 3105.
    uint32_t serial = 0;
    for (char c : line.clip) serial = serial * 31u + static_cast<unsigned char>(c);
    // The mask clears the top bit, which keeps the number within a signed 32-bit integer.
    return std::to_string(serial & 0x7fffffffu);
}

IoResult<std::vector<uint8_t>> Encode(const SpeechLine& line, const std::vector<float>& samples, const RenderSetup& setup) {
    using R = IoResult<std::vector<uint8_t>>;
    const fs::path raw = Scratch(setup, line, ".raw"), ogg = Scratch(setup, line, ".ogg");
    if (auto w = WriteScratch(raw, ToPcm16(samples)); !w.Ok()) return R::Failure(w.error);
    // Raw input has no header, so these options must describe exactly what ToPcm16 produces: 16
    // bits, one channel, little-endian. Change both together.
    ProgramRun run{{setup.oggenc, "-Q", "-r", "-B", "16", "-C", "1", "-R", std::to_string(kNarrationRate),
                    "--raw-endianness", "0", "-q", std::to_string(setup.oggQuality), "-s", SerialFor(line), "-o",
                    ogg.string(), raw.string()},
                   Scratch(setup, line, ".encode.log")};
    if (auto ran = RunProgram(run); !ran.Ok()) return R::Failure(ran.error);
    auto bytes = ReadFileBytes(ogg);
    if (!bytes.Ok()) return R::Failure("oggenc wrote nothing: " + bytes.error);
    // The game reads it with the engine's decoder: a clip it cannot read never leaves here.
    auto check = DecodeOgg(bytes.value);
    if (!check.Ok()) return R::Failure("the encoded clip does not decode: " + check.error);
    return R::Success(std::move(bytes.value));
}

}  // namespace

// The folder must already exist, since opening the file creates no directories.
IoStatus WriteVoiceFile(const NarratorVoice& voice, const fs::path& folder) {
    return WriteScratch(folder / std::string(voice.name), voice.definition);
}

std::string ToPcm16(const std::vector<float>& samples) {
    std::string out(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        // 1.0 scales to 32768, one more than 16 bits can hold. Without the clamp it would wrap to
        // -32768 and click loudly; with it, 1.0 becomes 32767 and -1.0 stays -32768.
        const long v = std::lround(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f));
        // Unsigned, so the shift below yields the plain high byte: -2 becomes 0xfffe, stored as
        // fe, ff.
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        out[2 * i] = static_cast<char>(u & 0xff);
        out[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return out;
}

IoStatus RenderClip(const SpeechLine& line, const RenderSetup& setup, const fs::path& outDir) {
    auto voice = Speak(line, setup);
    if (!voice.Ok()) return IoStatus::Failure(Named(line, voice.error));
    auto polished = PolishVoice(std::move(voice.value), kNarrationRate, setup.voice->polish);
    if (!polished.Ok()) return IoStatus::Failure(Named(line, polished.error));
    auto encoded = Encode(line, polished.value, setup);
    if (!encoded.Ok()) return IoStatus::Failure(Named(line, encoded.error));
    // The only step that touches outDir, and the last one: a failure before it leaves an earlier
    // clip of this name as it was.
    auto written = WriteFileAtomic(outDir / ClipFileName(line.clip), encoded.value);
    if (!written.Ok()) return IoStatus::Failure(Named(line, written.error));
    return IoStatus::Success();
}

// Uses the same ".txt" scratch file as Speak and the same voice folder, but takes the program's
// output as the result instead of a sound file.
IoResult<std::string> LinePhonemes(const SpeechLine& line, const RenderSetup& setup) {
    using R = IoResult<std::string>;
    const fs::path text = Scratch(setup, line, ".txt");
    if (auto w = WriteScratch(text, line.spoken); !w.Ok()) return R::Failure(w.error);
    ProgramRun run{PhonemeArguments(*setup.voice, setup.espeak, text), Scratch(setup, line, ".phonemes.log")};
    run.workingDirectory = setup.voiceDir;
    auto out = RunProgramForOutput(run);
    if (!out.Ok()) return R::Failure(Named(line, out.error));
    return out;
}

}  // namespace vex::narration
