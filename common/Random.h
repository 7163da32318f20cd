#pragma once
#include <cstdint>

namespace vex {

// Seeded generator: splitmix64 spreads the seed over xoshiro256**'s state. We own every step of
// it (and of the conversions below) because the standard distributions give different sequences
// on different standard libraries, and maps must repeat exactly for a seed.
class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform in [0, 1): the top 53 bits of one draw.
    double NextDouble();
    // Uniform in min..max-1 from one draw; returns min when max <= min.
    int32_t NextInt(int32_t min, int32_t max);
    // Uniform in 0..n-1 from one draw; 0 when n <= 0.
    int32_t Below(int32_t n) { return NextInt(0, n); }

private:
    uint64_t s_[4];
};

// One splitmix64 step; also a good 64-bit mixer for hashing seeds.
uint64_t SplitMix64(uint64_t& state);

}  // namespace vex
