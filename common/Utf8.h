#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// UTF-8 helpers for every text the game reads, draws, types or sends: names, labels, the
// wire's limits. Broken input never stops a text: an invalid byte decodes as U+FFFD and
// decoding moves on by one byte.
constexpr uint32_t kReplacementCodePoint = 0xFFFD;

// Decodes the code point starting at byte i and moves i past it (at least one byte).
uint32_t DecodeUtf8(std::string_view text, size_t& i);
void AppendUtf8(std::string& out, uint32_t codePoint);
// True when every byte belongs to a well-formed sequence (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Characters as drawn: each broken byte counts as one.
size_t CountCodePoints(std::string_view text);
// Byte offset of the next / previous code point boundary (clamped to 0..size).
size_t NextCodePoint(std::string_view text, size_t i);
size_t PrevCodePoint(std::string_view text, size_t i);
// Moves i back onto the start of the code point that contains it.
size_t AlignToCodePoint(std::string_view text, size_t i);
// The first maxCodePoints code points of text (the whole text when shorter).
std::string_view TruncateCodePoints(std::string_view text, size_t maxCodePoints);

}  // namespace vex
