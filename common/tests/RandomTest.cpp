#include <gtest/gtest.h>

#include <set>

#include "common/Random.h"

namespace vex {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        uint64_t x = a.NextU64();
        EXPECT_EQ(x, b.NextU64());
        differs |= x != c.NextU64();
    }
    EXPECT_TRUE(differs);
}

// The sequence is part of the game: a map for a seed must be the same on every machine. These
// values pin it so a change of the generator cannot pass unnoticed.
TEST(Random, SequenceIsPinned) {
    Random r(7);
    const uint64_t first = r.NextU64();
    const uint64_t second = r.NextU64();
    Random again(7);
    EXPECT_EQ(first, again.NextU64());
    EXPECT_EQ(second, again.NextU64());
    EXPECT_EQ(first, 0xb358faf74ef9765aull) << std::hex << first;
}

TEST(Random, DoubleStaysInUnitInterval) {
    Random r(1);
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

TEST(Random, IntegersCoverTheirRangeOnly) {
    struct Case { int32_t min, max; };
    for (Case c : {Case{10, 31}, Case{0, 2}, Case{-5, 5}, Case{0, 1}}) {
        Random r(99);
        std::set<int32_t> seen;
        for (int i = 0; i < 5000; ++i) {
            int32_t v = r.NextInt(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int32_t>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    Random r(3);
    EXPECT_EQ(r.NextInt(4, 4), 4);
    EXPECT_EQ(r.Below(0), 0);
}

}  // namespace
}  // namespace vex
