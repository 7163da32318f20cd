/*
 * Translates between Key values and their names through a single table indexed by the enum value.
 * KeyFromName also accepts a few short forms, and both directions fall back to None for unknown
 * input.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace vex {
namespace {

// The order must match enum Key exactly. One entry too many fails to compile, but a missing one
// only shifts the names after it and leaves the last one empty.
constexpr std::array<std::string_view, size_t(Key::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Escape", "Return", "Space", "Backspace", "Tab", "Delete", "Insert",
    "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "Plus", "Comma", "Period", "Slash", "Backquote",
    "KeypadPlus", "KeypadMinus", "KeypadEnter",
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    // "7" becomes Digit0 + 7, which is Digit7; this relies on the digits being consecutive in the
    // enum.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Key(int(Key::Digit0) + (name[0] - '0'));
    if (SameLetters(name, "Enter")) return Key::Return;
    if (SameLetters(name, "Esc")) return Key::Escape;
    // Starts after None, which the final return covers.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (SameLetters(name, kNames[i])) return Key(i);
    return Key::None;
}

std::string_view KeyName(Key key) {
    const size_t i = size_t(key);
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace vex
