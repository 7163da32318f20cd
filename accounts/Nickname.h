#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// The longest nickname, in characters (code points): what the name editors allow.
inline constexpr size_t kNicknameMaxCharacters = 24;

// A commander's nickname as stored: the text trimmed of surrounding white space, then 1 to 24
// characters of valid UTF-8 with no control characters (and none of the invisible direction
// overrides that would let one name pose as another). Nothing when the text is refused.
std::optional<std::string> NormalizeNickname(std::string_view text);

}  // namespace vex
