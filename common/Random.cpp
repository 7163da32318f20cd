/*
 * Produces a repeatable stream of numbers: Seed fills the state, NextU64 steps it, and the other
 * methods convert its output.
 */
#include "common/Random.h"

namespace vex {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    uint64_t sm = seed;
    for (auto& s : s_) s = SplitMix64(sm);
}

static inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

// Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

int32_t Random::NextInt(int32_t min, int32_t max) {
    // An empty range draws nothing, so the state does not move.
    if (max <= min) return min;
    // The difference is taken in double because it can exceed int32_t.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    int64_t v = static_cast<int64_t>(NextDouble() * span);
    if (v >= static_cast<int64_t>(span)) v = static_cast<int64_t>(span) - 1;  // guard the top edge
    return static_cast<int32_t>(min + v);
}

}  // namespace vex
