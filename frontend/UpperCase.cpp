/*
 * Takes UTF-8 text apart into code points, maps each to its capital and appends it, encoded again,
 * to the output.
 */
#include "frontend/UpperCase.h"

#include "common/Utf8.h"

namespace vex {
namespace {

uint32_t Upper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    // One offset would not do: ó lies 0x20 above its capital, the other letters here just 1.
    switch (c) {
        case 0x0105: return 0x0104;  // ą
        case 0x0107: return 0x0106;  // ć
        case 0x0119: return 0x0118;  // ę
        case 0x0142: return 0x0141;  // ł
        case 0x0144: return 0x0143;  // ń
        case 0x00F3: return 0x00D3;  // ó
        case 0x015B: return 0x015A;  // ś
        case 0x017A: return 0x0179;  // ź
        case 0x017C: return 0x017B;  // ż
        default: return c;
    }
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out;
    AppendUpperCase(out, text);
    return out;
}

void AppendUpperCase(std::string& out, std::string_view text) {
    // DecodeUtf8 moves i past the character it read, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();) AppendUtf8(out, Upper(DecodeUtf8(text, i)));
}

}  // namespace vex
