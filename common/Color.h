#pragma once

namespace vex {

// One RGBA colour (channels 0..1, white by default) for the rules, the engine and the game: a
// player's colour travels from the match records to meshes, lines and the GUI unchanged.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline bool operator==(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
inline Color LerpColor(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace vex
