#include "accounts/Nickname.h"

#include "common/Utf8.h"

namespace vex {
namespace {

bool IsSpace(uint32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000 || cp == 0xFEFF;
}

// Control characters, line breaks inside a name, and the bidirectional embeddings, overrides and
// isolates: each of them changes how the names around it on a list are drawn.
bool IsRefused(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::optional<std::string> NormalizeNickname(std::string_view text) {
    if (!IsValidUtf8(text)) return std::nullopt;
    size_t begin = 0;
    size_t end = text.size();
    // Leading white space.
    while (begin < end) {
        size_t i = begin;
        if (!IsSpace(DecodeUtf8(text, i))) break;
        begin = i;
    }
    // Trailing white space: walk back one code point at a time.
    while (end > begin) {
        const size_t start = PrevCodePoint(text, end);
        size_t i = start;
        if (!IsSpace(DecodeUtf8(text, i))) break;
        end = start;
    }
    const std::string_view name = text.substr(begin, end - begin);
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        if (IsRefused(DecodeUtf8(name, i))) return std::nullopt;
        ++count;
    }
    if (count == 0 || count > kNicknameMaxCharacters) return std::nullopt;
    return std::string(name);
}

}  // namespace vex
