/*
 * Walks UTF-8 text by code points, with DecodeUtf8 as the one place that decides what a sequence
 * is. Counting, stepping, aligning, truncating and validating all use the position it moves to, so
 * they agree on boundaries even in broken text. Inside the text it moves at least one byte, which
 * is what ends their loops.
 */
#include "common/Utf8.h"

namespace vex {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    // At the end i stays where it is, and the 0 looks the same as a real NUL character, so callers
    // test i against the size themselves.
    if (i >= text.size()) return 0;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    uint32_t cp = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacementCodePoint;
    }
    // A sequence cut off by the end loses one byte at a time: a final E2 82 gives two U+FFFD.
    if (i + length > text.size()) {
        ++i;
        return kReplacementCodePoint;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(c)) {
            // Only the lead is skipped, so a good character behind it survives: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            return kReplacementCodePoint;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past Unicode are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementCodePoint;
    }
    i += length;
    return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCodePoint;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // 0xE9 splits into 0x03 and 0x29 and is written as C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        // U+FFFD itself is three bytes long: a one-byte step to it is a broken byte.
        if (DecodeUtf8(text, i) == kReplacementCodePoint && i - start == 1) return false;
    }
    return true;
}

size_t CountCodePoints(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        DecodeUtf8(text, i);
        ++count;
    }
    return count;
}

size_t NextCodePoint(std::string_view text, size_t i) {
    if (i >= text.size()) return text.size();
    DecodeUtf8(text, i);
    return i;
}

size_t PrevCodePoint(std::string_view text, size_t i) {
    if (i > text.size()) i = text.size();
    if (i == 0) return 0;
    // Step back over at most three continuation bytes, then check that decoding from there
    // really lands on i; otherwise the previous "character" was a single invalid byte.
    size_t start = i - 1;
    for (int k = 0; k < 3 && start > 0 && IsContinuation(static_cast<unsigned char>(text[start])); ++k) --start;
    size_t probe = start;
    DecodeUtf8(text, probe);
    // For 'a' and a stray 80 with i = 2, start goes back to 0, but decoding lands on 1, so the
    // answer is 1.
    return probe == i ? start : i - 1;
}

size_t AlignToCodePoint(std::string_view text, size_t i) {
    if (i >= text.size()) return text.size();
    size_t pos = 0;
    // For C3 A9 41 and i = 1 the first step reaches 2, past i, so the result is 0.
    while (pos < text.size()) {
        size_t next = pos;
        DecodeUtf8(text, next);
        if (next > i) return pos;
        pos = next;
    }
    return pos;
}

std::string_view TruncateCodePoints(std::string_view text, size_t maxCodePoints) {
    size_t i = 0;
    for (size_t n = 0; n < maxCodePoints && i < text.size(); ++n) DecodeUtf8(text, i);
    // The view shares the memory of text and must not outlive it.
    return text.substr(0, i);
}

}  // namespace vex
