/*
 * Computes 2D gradient noise from a shuffled table. PerlinNoise finds the lattice cell of a point,
 * picks a gradient for each of the four corners and blends their values along a smooth curve. The
 * table is built on the first call and only read afterwards.
 */
#include "common/PerlinNoise.h"

#include <cmath>
#include <cstdint>

#include "common/Random.h"

namespace vex {
namespace {

struct Permutation {
    uint8_t p[512];
    Permutation() {
        uint8_t base[256];
        for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
        Random rng(0x5EED0F5A1CEull);
        // Slot n - 1 swaps with one of 0..n - 1, so base stays a permutation of 0..255.
        for (int n = 256; n > 1; --n) {
            int j = rng.Below(n);
            uint8_t t = base[n - 1];
            base[n - 1] = base[j];
            base[j] = t;
        }
        // The table is doubled so that lookups need no wrap: the largest index is 255 + 255 + 1 =
        // 511.
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
    }
};

const Permutation& Perm() {
    static const Permutation perm;
    return perm;
}

inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float Lerp(float a, float b, float t) { return a + t * (b - a); }

// Eight gradient directions on the unit square's edges and diagonals.
inline float Grad(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    const uint8_t* p = Perm().p;
    const float fx = std::floor(x), fy = std::floor(y);
    // The mask also wraps negative cells, -2 to 254, so the field repeats every 256 units.
    const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    const float xf = x - fx, yf = y - fy;
    const float u = Fade(xf), v = Fade(yf);
    const int a = p[xi] + yi, b = p[xi + 1] + yi;
    const float n = Lerp(Lerp(Grad(p[a], xf, yf), Grad(p[b], xf - 1, yf), u),
                         Lerp(Grad(p[a + 1], xf, yf - 1), Grad(p[b + 1], xf - 1, yf - 1), u), v);
    // The diagonal gradients reach at most about +-1 in 2D; fold into 0..1.
    float r = (n + 1.0f) * 0.5f;
    return r < 0 ? 0 : (r > 1 ? 1 : r);
}

}  // namespace vex
