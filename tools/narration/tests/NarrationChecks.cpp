/*
 * Checks a finished narration by loading it through the engine's own Resources and audio decoder.
 * ExpectNarrationMatchesKeys reads the catalog, stops if it is empty, and counts entries per text
 * and texts per clip. It then holds those counts against the key file and the completion lines,
 * and last passes each entry to ExpectSpeech, which measures length, share of sound, loudness and
 * peak. Results are recorded as gtest failures, so nothing is returned to the caller.
 */
#include "tools/narration/tests/NarrationChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "common/Utf8.h"
#include "engine/audio/AudioDecoding.h"
#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"
#include "engine/resources/Resources.h"
#include "tools/narration/AdmiralVoice.h"
#include "tools/narration/CompletionLines.h"
#include "tools/narration/Loudness.h"
#include "tools/narration/NarrationCatalog.h"

namespace vex::narration::test {
namespace {

constexpr double kSilence = 0.003;        // about -50 dB of full scale
constexpr double kMinSoundingShare = 0.6;  // pauses between sentences stay well below 40 %
constexpr double kMinSeconds = 0.6;

std::vector<std::string> ReadKeys(const std::filesystem::path& keyFile) {
    std::vector<std::string> keys;
    auto text = ReadFileText(keyFile);
    // gtest's ASSERT macros work only in functions returning void, so a failure here is recorded
    // and the function still returns a list.
    EXPECT_TRUE(text.Ok()) << text.error;
    std::string error;
    EXPECT_TRUE(FromJson(text.value, keys, &error)) << keyFile << ": " << error;
    return keys;
}

Catalog ReadCatalog(const Resources& assets) {
    Catalog catalog;
    auto text = assets.LoadText("Audio/Training/catalog");
    EXPECT_TRUE(text.Ok()) << text.error;
    std::string error;
    EXPECT_TRUE(FromJson(text.value, catalog, &error)) << error;
    return catalog;
}

// Lower-case letters, digits and hyphens only: this rules out path separators, dots and names that
// differ just by case.
bool IsSafeName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// The words the Admiral says for a key: the completion lines' wording or the text itself.
size_t SpokenCharacters(const std::string& key) {
    const CompletionLine* line = FindCompletionLine(key);
    // A completion key such as "@ready" says nothing about the length of its sentence, so the
    // words are counted. Code points are used because a Polish letter like ż takes two bytes in
    // UTF-8.
    return CountCodePoints(line ? line->words : key);
}

void ExpectSpeech(const Resources& assets, const Catalog::Entry& entry) {
    SCOPED_TRACE("'" + entry.text + "' -> " + entry.clip);
    auto bytes = assets.LoadBytes("Audio/Training/" + entry.clip, ResourceKind::Audio);
    // A fatal failure leaves only this function, so the caller's loop still checks the other
    // entries.
    ASSERT_TRUE(bytes.Ok()) << bytes.error;
    auto pcm = DecodeAudio(bytes.value);
    ASSERT_TRUE(pcm.Ok()) << pcm.error;
    EXPECT_EQ(pcm.value.channels, 1);
    EXPECT_EQ(pcm.value.sampleRate, kNarrationRate);
    const double seconds = pcm.value.Seconds(), characters = double(SpokenCharacters(entry.text));
    EXPECT_GT(seconds, kMinSeconds);
    // Speech runs at roughly 12 characters a second; far off means cut short or spelled out.
    EXPECT_GT(seconds, 0.03 * characters);
    // For 60 characters the bounds are 1.8 and 13.5 seconds, around an expected 5. The added 1.5
    // gives texts of a few characters some room.
    EXPECT_LT(seconds, 0.2 * characters + 1.5);
    EXPECT_GT(SoundingShare(pcm.value), kMinSoundingShare);
    // Every clip at the narration's loudness (the encoder moves it a little), no peak clipping.
    std::vector<float> samples;
    for (int16_t s : pcm.value.samples) samples.push_back(s / 32768.0f);
    // The limits come from the voice's own settings, so a new target level there moves this check
    // with it.
    const auto& polish = Admiral().polish;
    EXPECT_NEAR(SpeechLevelDb(samples, pcm.value.sampleRate), polish.targetDb, 2.0);
    EXPECT_LT(PeakDb(samples), polish.limiter.ceilingDb + 0.8);
}

}  // namespace

double SoundingShare(const PcmData& pcm) {
    const size_t window = static_cast<size_t>(pcm.sampleRate / 20);
    // A rate below 20 gives a window of 0, with which the loop below would never advance.
    if (window == 0 || pcm.channels != 1) return 0;
    size_t windows = 0, sounding = 0;
    // Only whole windows count: a shorter rest at the end is ignored, and audio shorter than one
    // window gives a share of 0.
    for (size_t from = 0; from + window <= pcm.samples.size(); from += window, ++windows) {
        double energy = 0;
        for (size_t i = from; i < from + window; ++i) energy += std::pow(pcm.samples[i] / 32768.0, 2);
        if (std::sqrt(energy / double(window)) > kSilence) ++sounding;
    }
    return windows == 0 ? 0 : double(sounding) / double(windows);
}

void ExpectNarrationMatchesKeys(const std::filesystem::path& keyFile, const std::filesystem::path& assetRoot) {
    const Resources assets(assetRoot);
    const Catalog catalog = ReadCatalog(assets);
    ASSERT_FALSE(catalog.entries.empty());

    std::map<std::string, int> entriesPerText;
    std::map<std::string, std::string> textOfClip;
    for (const auto& entry : catalog.entries) {
        ++entriesPerText[entry.text];
        EXPECT_TRUE(IsSafeName(entry.clip)) << entry.clip;
        // emplace keeps the first text stored for a clip, so on a clash the message can name both
        // texts.
        auto [it, fresh] = textOfClip.emplace(entry.clip, entry.text);
        EXPECT_TRUE(fresh || it->second == entry.text)
            << "'" << entry.text << "' and '" << it->second << "' share the clip " << entry.clip;
    }
    for (const auto& [text, count] : entriesPerText) EXPECT_EQ(count, 1) << "'" << text << "'";

    // operator[] yields 0 for a key the catalog lacks, which fails the check. A key repeated in
    // the file still passes, as the count is of catalog entries.
    for (const auto& key : ReadKeys(keyFile)) EXPECT_EQ(entriesPerText[key], 1) << "'" << key << "'";
    // These must be present even when the key file never names them.
    for (const auto& line : CompletionLines()) EXPECT_EQ(entriesPerText[std::string(line.key)], 1) << line.key;

    for (const auto& entry : catalog.entries) ExpectSpeech(assets, entry);
}

}  // namespace vex::narration::test
