#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

// One colour type for the whole game, from the records to meshes, lines and the GUI; the
// renderer adds its conversions here as free functions.
#include "common/Color.h"

namespace vex {

// 8-bit colour, the pixel format of textures and screenshots.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

inline glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
inline Color WithAlpha(const Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }
inline Color32 ToColor32(const Color& c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
inline Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
inline Color Scaled(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

}  // namespace vex
