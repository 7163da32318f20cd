/*
 * Checks how recorded delays and gaps, given in seconds, come back as percentiles in milliseconds:
 * each answer is the upper edge of a 0.1 ms bucket. It also checks that merging adds up counters,
 * histograms and maps.
 */
#include <gtest/gtest.h>

#include "load/LoadStats.h"

namespace vex {
namespace {

TEST(LoadStatsTest, PercentilesReportTheBucketHoldingTheRank) {
    LoadStats s;
    EXPECT_EQ(s.DelayPercentile(0.99), 0);  // nothing recorded
    for (int i = 0; i < 98; ++i) s.AddDelay(0.00101);  // 1.01 ms: the bucket ending at 1.1 ms
    s.AddDelay(0.020);
    s.AddDelay(0.045);
    // Of 100 samples, ranks 1 to 98 share the first bucket, so 0.98 still gives 1.1, while 0.99
    // reaches the 20 ms sample.
    struct Case {
        double share, ms;
    } cases[] = {{0.0, 1.1}, {0.5, 1.1}, {0.98, 1.1}, {0.99, 20.1}, {1.0, 45.1}};
    for (const Case& c : cases) EXPECT_NEAR(s.DelayPercentile(c.share), c.ms, 1e-9) << c.share;
}

TEST(LoadStatsTest, LateAndNegativeDelaysStayInTheEndBuckets) {
    LoadStats s;
    s.AddDelay(-0.5);
    s.AddDelay(30.0);  // far past the histogram: counted as the slowest there is
    EXPECT_EQ(s.DelayCount(), 2u);
    // The negative delay lands in the first bucket, whose upper edge is 0.1 ms.
    EXPECT_NEAR(s.DelayPercentile(0.5), 0.1, 1e-9);
    EXPECT_GT(s.DelayPercentile(1.0), LoadStats::MaxDelayMs);
}

TEST(LoadStatsTest, MergeAddsEverything) {
    LoadStats a, b;
    a.AddDelay(0.001);
    a.AddGap(0.100);
    a.states = 3;
    a.errorTexts["x"] = 1;
    a.matchSizes[8] = 8;
    b.AddDelay(0.002);
    b.AddGap(0.300);
    b.states = 4;
    b.errorTexts["x"] = 2;
    b.matchSizes[8] = 8;
    b.closedByServer = 1;
    a.Merge(b);
    EXPECT_EQ(a.DelayCount(), 2u);
    EXPECT_EQ(a.GapCount(), 2u);
    EXPECT_NEAR(a.GapPercentile(1.0), 300.1, 1e-9);  // gaps and delays are kept apart
    EXPECT_NEAR(a.DelayPercentile(1.0), 2.1, 1e-9);
    EXPECT_EQ(a.states, 7u);
    EXPECT_EQ(a.errorTexts["x"], 3u);
    EXPECT_EQ(a.matchSizes[8], 16u);
    EXPECT_EQ(a.closedByServer, 1u);
}

}  // namespace
}  // namespace vex
