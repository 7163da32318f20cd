#pragma once
#include <cmath>

namespace vex {

// The map's vector: planets lie in the plane y = 0, so most work is in x and z. Plain floats,
// no SIMD tricks, so the rules compute the same bits wherever they run.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // The unit vector, or zero when the length is not above 0.00001.
    Vec3 Normalized() const {
        float len = Length();
        return len > 0.00001f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
};

inline float SqrDistance(Vec3 a, Vec3 b) { return (a - b).SqrLength(); }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// "Within d" everywhere in the rules: a distance of at most d, compared squared.
inline bool Within(Vec3 a, Vec3 b, float d) { return SqrDistance(a, b) <= d * d; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// dir x up with up = (0, 1, 0): the sideways direction in the map plane.
inline Vec3 SideOf(Vec3 dir) { return {-dir.z, 0, dir.x}; }

// Moves current towards target by at most maxDelta without overshooting.
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float sq = d.SqrLength();
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    float len = std::sqrt(sq);
    return current + d * (maxDelta / len);
}

}  // namespace vex
