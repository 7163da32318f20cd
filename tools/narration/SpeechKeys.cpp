/*
 * Turns the key file into the list of lines to render, or into one error with the reason. A new
 * key is checked and given its words and clip name: completion keys take fixed words from a table,
 * other keys their own tidied text. Missing completion lines are then appended, and the clip names
 * are compared last, over the whole list. The first failure ends the read, so the caller gets a
 * complete list or none.
 */
#include "tools/narration/SpeechKeys.h"

#include <set>

#include "engine/json/JsonCodec.h"
#include "tools/narration/ClipName.h"
#include "tools/narration/CompletionLines.h"

namespace vex::narration {
namespace {

using Lines = std::vector<SpeechLine>;

// Takes an unsigned byte: as signed chars, UTF-8 bytes from 0x80 up would be negative and pass for
// spaces.
bool IsSpaceLike(unsigned char c) { return c <= 0x20 || c == 0x7f; }

std::string Where(size_t index) { return "key " + std::to_string(index); }

IoResult<SpeechLine> MakeLine(const std::string& key, size_t index) {
    using R = IoResult<SpeechLine>;
    // Measured on the raw key, before tidying: 2001 spaces are refused as too long, not as empty.
    if (key.size() > kMaxKeyBytes)
        return R::Failure(Where(index) + " is " + std::to_string(key.size()) + " bytes long (at most " +
                          std::to_string(kMaxKeyBytes) + ")");
    SpeechLine line{key, {}, ClipNameFor(key)};
    if (LooksLikeCompletionKey(key)) {
        const CompletionLine* completion = FindCompletionLine(key);
        if (!completion) return R::Failure(Where(index) + " '" + key + "' is not a known completion line");
        line.spoken = std::string(completion->words);
    } else {
        line.spoken = SpokenText(key);
    }
    if (line.spoken.empty()) return R::Failure(Where(index) + " is empty: there is nothing to read");
    return R::Success(std::move(line));
}

// Distinct texts must never share a clip: one of them would speak the other's words.
IoStatus CheckClipNames(const Lines& lines) {
    std::set<std::string> seen;
    for (const auto& line : lines)
        if (!seen.insert(line.clip).second)
            return IoStatus::Failure("two texts share the clip name " + line.clip + " (one is '" + line.key + "')");
    return IoStatus::Success();
}

}  // namespace

std::string SpokenText(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    bool space = false;
    for (char ch : key) {
        if (IsSpaceLike(static_cast<unsigned char>(ch))) {
            space = true;
            continue;
        }
        // A space waits for the next visible byte, which trims both ends and joins runs: a space,
        // 'a', two tabs, 'b' and a space become 'a b'.
        if (space && !out.empty()) out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

IoResult<Lines> ReadSpeechKeys(std::string_view json) {
    using R = IoResult<Lines>;
    std::vector<std::string> keys;
    std::string error;
    if (!FromJson(json, keys, &error)) return R::Failure("the key file is not a JSON array of texts: " + error);

    Lines lines;
    std::set<std::string, std::less<>> known;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (known.contains(keys[i])) continue;
        // The index counts from 0 and includes repeats, so an error points at the key's place in
        // the file.
        auto line = MakeLine(keys[i], i);
        if (!line.Ok()) return R::Failure(line.error);
        known.insert(keys[i]);
        lines.push_back(std::move(line.value));
    }
    // The game asks for the completion lines whatever the lessons say.
    for (const auto& completion : CompletionLines()) {
        if (known.contains(completion.key)) continue;
        lines.push_back({std::string(completion.key), std::string(completion.words),
                         ClipNameFor(completion.key)});
    }
    auto names = CheckClipNames(lines);
    if (!names.Ok()) return R::Failure(names.error);
    return R::Success(std::move(lines));
}

}  // namespace vex::narration
