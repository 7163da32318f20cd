#pragma once
#include <span>
#include <string_view>

namespace vex::narration {

// A lesson's end is not an instruction text: the game asks for it by a key of its own, and the
// Admiral says these words for it.
struct CompletionLine {
    std::string_view key;
    std::string_view words;
};

// "@ready", "@finished" and "@failed", in that order.
std::span<const CompletionLine> CompletionLines();

// The line for a key, or nullptr when the key is an ordinary text.
const CompletionLine* FindCompletionLine(std::string_view key);

// Keys starting with '@' name a line instead of being one; only the known ones are valid.
inline bool LooksLikeCompletionKey(std::string_view key) { return !key.empty() && key.front() == '@'; }

}  // namespace vex::narration
