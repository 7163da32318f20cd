#pragma once
#include <string_view>

namespace vex {

// The keys the game and its tools use, independent of SDL's codes.
enum class Key {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Escape, Return, Space, Backspace, Tab, Delete, Insert,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Minus, Equals, Plus, Comma, Period, Slash, Backquote,
    KeypadPlus, KeypadMinus, KeypadEnter,
    Count
};

// "A", "Digit1" (or "1"), "Escape", "LeftShift"... case-insensitive; None when unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace vex
