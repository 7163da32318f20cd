/*
 * Samples the noise from outside to check its range and spread, its value on lattice points, its
 * smoothness and its repeatability.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/PerlinNoise.h"

namespace vex {
namespace {

TEST(PerlinNoise, StaysInUnitRangeAndVaries) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // The steps are fractions, so samples fall at many places within the cells, and x
            // starts below zero to cover negative cells too.
            float v = PerlinNoise(i * 0.137f - 13.0f, j * 0.173f + 6.0f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
}

TEST(PerlinNoise, LatticePointsAreMidGreyAndFieldIsSmooth) {
    EXPECT_FLOAT_EQ(PerlinNoise(3, 7), 0.5f);
    EXPECT_FLOAT_EQ(PerlinNoise(-2, 0), 0.5f);
    for (float x = -4; x < 4; x += 0.31f) {
        float a = PerlinNoise(x, 1.3f), b = PerlinNoise(x + 0.001f, 1.3f);
        EXPECT_LT(std::fabs(a - b), 0.01f);
    }
}

TEST(PerlinNoise, IsAPureFunction) {
    EXPECT_EQ(PerlinNoise(0.37f, 12.9f), PerlinNoise(0.37f, 12.9f));
}

}  // namespace
}  // namespace vex
