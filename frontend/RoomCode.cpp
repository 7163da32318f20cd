/*
 * Finds the blanks at both ends, cuts them off and raises a to z in place; the copying form runs
 * the same code on its own string.
 */
#include "frontend/RoomCode.h"

namespace vex {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void NormalizeRoomCode(std::string& code) {
    size_t b = 0, e = code.size();
    while (b < e && Blank(code[b])) ++b;
    while (e > b && Blank(code[e - 1])) --e;
    // The tail goes first, because erasing the front would shift the text and make e point too
    // far.
    code.erase(e);
    code.erase(0, b);
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

std::string NormalizedRoomCode(std::string_view typed) {
    std::string code(typed);
    NormalizeRoomCode(code);
    return code;
}

}  // namespace vex
