#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/fog/FogMask.h"

namespace vex {
namespace {

// Texel nearest to a world point (the mask's texel centres lie on a 0.5 grid offset by 0.25).
glm::ivec2 At(float x, float z) { return FogMask::TexelAt(x, z); }

float Shown(const FogMask& m, float x, float z) {
    const glm::ivec2 t = At(x, z);
    return m.Displayed(t.x, t.y);
}

void RefreshTimes(FogMask& m, int viewer, int count, double& now) {
    for (int i = 0; i < count; ++i) {
        m.Refresh(now, viewer);
        now += FogMask::kRefreshPeriod;
    }
}

TEST(FogCircle, IsClearTwoUnitsInsideAndFadesToNothingAtTheRadius) {
    const glm::vec3 c{3, 0, -2};
    const struct {
        float distance, value;
    } cases[] = {{0, 1}, {5.0f, 1}, {8.0f, 1}, {9.0f, 0.5f}, {10.0f, 0}, {10.5f, 0}, {40, 0}};
    for (const auto& k : cases) EXPECT_NEAR(FogMask::Circle(c.x + k.distance, c.z, c, 10), k.value, 1e-5f) << k.distance;
    // Smooth: the value only falls between the inner edge and the radius.
    float last = 1;
    for (float d = 8; d <= 10; d += 0.1f) {
        const float v = FogMask::Circle(c.x, c.z + d, c, 10);
        EXPECT_LE(v, last + 1e-6f);
        last = v;
    }
    // A radius so large that radius - 2 rounds back to it has no fading band.
    EXPECT_EQ(FogMask::Circle(0, 0, {0, 0, 0}, 1e9f), 1.0f);
}

TEST(FogMask, TexelCentresCoverTheMapSquare) {
    EXPECT_FLOAT_EQ(FogMask::TexelCentre(0, 0).x, -63.75f);
    EXPECT_FLOAT_EQ(FogMask::TexelCentre(255, 255).y, 63.75f);
    EXPECT_FLOAT_EQ(FogMask::TexelCentre(128, 0).x, 0.25f);
    EXPECT_EQ(At(0.3f, -63.9f), glm::ivec2(128, 0));
}

TEST(FogMask, StartsFoggedAndStaysSoUntilSomethingIsRevealed) {
    FogMask m;
    double now = 0;
    RefreshTimes(m, 1, 30, now);
    for (int y = 0; y < FogMask::kSize; y += 5)
        for (int x = 0; x < FogMask::kSize; x += 5) ASSERT_EQ(m.Displayed(x, y), 0.0f) << x << "," << y;
    for (const Color32& p : m.Pixels()) ASSERT_EQ(p, (Color32{0, 0, 0, 255}));
}

TEST(FogMask, ANewMapOpensOnWhatIsSeenAtOnce) {
    FogMask m;
    m.Reveal(1, {10, 0, 10}, 10);
    m.RevealTroops(1, {-10, 0, 0}, 3);
    double now = 0;
    RefreshTimes(m, 1, 1, now);
    EXPECT_EQ(Shown(m, 10, 10), 1.0f);
    EXPECT_EQ(Shown(m, -10, 0), 1.0f);
    EXPECT_EQ(Shown(m, 30, 30), 0.0f);
    // From then on changes fade.
    m.Reveal(1, {-30, 0, -30}, 10);
    RefreshTimes(m, 1, 1, now);
    EXPECT_NEAR(Shown(m, -30, -30), 0.16f, 1e-6f);
    m.Reset();
    m.Reveal(1, {-30, 0, -30}, 10);
    RefreshTimes(m, 1, 1, now);
    EXPECT_EQ(Shown(m, -30, -30), 1.0f);
}

TEST(FogMask, ExploredCircleFadesInBySixteenPercentPerRefresh) {
    FogMask m;
    double now = 0;
    RefreshTimes(m, 1, 1, now);  // the match has begun
    ASSERT_TRUE(m.Reveal(1, {10, 0, 10}, 10));
    float expected = 0;
    for (int n = 1; n <= 14; ++n) {
        RefreshTimes(m, 1, 1, now);
        expected += (1 - expected) * 0.16f;
        ASSERT_NEAR(Shown(m, 10, 10), expected, 1e-5f) << "refresh " << n;
        // The fading band moves by its circle value, the outside stays black.
        const float edge = FogMask::Circle(FogMask::TexelCentre(At(19, 10).x, 0).x, FogMask::TexelCentre(0, At(19, 10).y).y,
                                           {10, 0, 10}, 10);
        ASSERT_NEAR(Shown(m, 19, 10), edge * (1 - std::pow(0.84f, float(n))), 1e-4f);
        ASSERT_EQ(Shown(m, 21, 10), 0.0f);
    }
    // After about a dozen refreshes the circle is mostly open, and the pixels follow the values.
    EXPECT_GT(Shown(m, 10, 10), 0.85f);
    const glm::ivec2 t = At(10, 10);
    EXPECT_EQ(m.Pixels()[size_t(t.y) * 256 + size_t(t.x)].r, uint8_t(std::lround(Shown(m, 10, 10) * 255)));
}

TEST(FogMask, AnExploredCircleIsDrawnOncePerOwnerAndCentre) {
    FogMask m;
    ASSERT_TRUE(m.Reveal(2, {0, 0, 0}, 4));
    const int64_t writes = m.Count().exploredWrites;
    EXPECT_GT(writes, 0);
    // The same centre again, even larger: ignored. Another owner or centre: drawn.
    EXPECT_FALSE(m.Reveal(2, {0, 0, 0}, 4));
    EXPECT_FALSE(m.Reveal(2, {0, 5, 0}, 12));  // y plays no part in the key
    EXPECT_EQ(m.Count().exploredWrites, writes);
    const glm::ivec2 far = At(9, 0);
    EXPECT_EQ(m.Explored(2, far.x, far.y), 0.0f);
    EXPECT_TRUE(m.Reveal(3, {0, 0, 0}, 4));
    EXPECT_TRUE(m.Reveal(2, {0.5f, 0, 0}, 4));
    // Only the circle's bounding box was touched, never the whole map.
    EXPECT_LT(writes, 20 * 20);
    // Reset forgets the keys.
    m.Reset();
    EXPECT_TRUE(m.Reveal(2, {0, 0, 0}, 4));
}

TEST(FogMask, CirclesAtTheEdgeRevealOnlyWhatLiesOnTheMap) {
    FogMask m;
    ASSERT_TRUE(m.Reveal(1, {63, 0, 0}, 6));
    const glm::ivec2 in = At(63.6f, 0), inner = At(60, 0);
    EXPECT_EQ(m.Explored(1, in.x, in.y), 1.0f);
    EXPECT_EQ(m.Explored(1, inner.x, inner.y), 1.0f);
    // Wholly outside: troop vision there touches nothing.
    m.RevealTroops(1, {80, 0, 0}, 3);
    m.RevealTroops(1, {0, 0, -70}, 3);
    double now = 0;
    const int64_t before = m.Count().visionWrites;
    RefreshTimes(m, 1, 1, now);
    EXPECT_EQ(m.Count().visionWrites, before);
    const glm::ivec2 edge = At(63.9f, 40), bottom = At(0, -63.9f);
    EXPECT_EQ(m.Displayed(edge.x, edge.y), 0.0f);
    EXPECT_EQ(m.Displayed(bottom.x, bottom.y), 0.0f);
}

TEST(FogMask, ScanShowsForItsDurationThenFadesBack) {
    FogMask m;
    double now = 0;
    RefreshTimes(m, 1, 1, now);
    m.RevealScanUntil(1, {-20, 0, 30}, 6, 5.0);
    RefreshTimes(m, 1, 20, now);  // t = 0 .. 0.95
    const float open = Shown(m, -20, 30);
    EXPECT_GT(open, 0.95f);
    // Still open just before the end.
    now = 4.96;
    RefreshTimes(m, 1, 1, now);
    EXPECT_EQ(m.Scans().size(), 1u);
    // From the moment game time reaches the end, the scan no longer counts.
    now = 5.0;
    const float before = Shown(m, -20, 30);
    RefreshTimes(m, 1, 1, now);
    EXPECT_TRUE(m.Scans().empty());
    EXPECT_NEAR(Shown(m, -20, 30), before * 0.84f, 1e-5f);
    RefreshTimes(m, 1, 30, now);
    EXPECT_LT(Shown(m, -20, 30), 0.01f);
}

TEST(FogMask, OnlyTheViewersScansTroopsAndExploredAreasShow) {
    FogMask m;
    double now = 0;
    RefreshTimes(m, 1, 1, now);
    m.RevealScanUntil(2, {0, 0, 0}, 6, 100);
    m.RevealTroops(2, {20, 0, 0}, 3);
    m.Reveal(2, {-20, 0, 0}, 10);
    RefreshTimes(m, 1, 15, now);
    EXPECT_EQ(Shown(m, 0, 0), 0.0f);
    EXPECT_EQ(Shown(m, 20, 0), 0.0f);
    EXPECT_EQ(Shown(m, -20, 0), 0.0f);
    // Changing the viewer shows the other player's view from the next refresh on, faded in.
    RefreshTimes(m, 2, 1, now);
    for (float x : {0.0f, 20.0f, -20.0f}) EXPECT_NEAR(Shown(m, x, 0), 0.16f, 1e-5f) << x;
}

TEST(FogMask, TroopVisionIsReplacedOnEveryPass) {
    FogMask m;
    double now = 0;
    RefreshTimes(m, 1, 1, now);
    m.RevealTroops(1, {5, 0, 5}, 3);
    RefreshTimes(m, 1, 20, now);
    EXPECT_GT(Shown(m, 5, 5), 0.95f);
    m.ClearTroopVision();
    m.RevealTroops(1, {-5, 0, -5}, 3);
    RefreshTimes(m, 1, 1, now);
    EXPECT_NEAR(Shown(m, 5, 5), 0.84f * 0.9688f, 0.02f);  // fading out, no longer a target
    RefreshTimes(m, 1, 40, now);
    EXPECT_LT(Shown(m, 5, 5), 0.01f);
    EXPECT_GT(Shown(m, -5, -5), 0.95f);
}

// The mask must be as smooth as the circles themselves: wherever boxes of explored, troop and
// scan circles start or end (crowded or sparse, some over the map's edge, some moving or
// expiring between refreshes), every texel still equals the same fade of the plain maximum of
// all circles, worked out here texel by texel over the whole map with no boxes at all.
TEST(FogMask, BoxEdgesLeaveNoStepWhereTheCirclesDoNotChange) {
    struct Circle {
        glm::vec3 centre;
        float radius;
    };
    const Circle explored[] = {{{0, 0, 0}, 10}, {{7.3f, 0, 4.1f}, 10}, {{-60, 0, 61}, 10}, {{30.2f, 0, -12.7f}, 6}};
    const Circle scan{{12.6f, 0, 9.9f}, 6};
    const double scanUntil = 0.6;
    FogMask m;
    for (const Circle& e : explored) m.Reveal(1, e.centre, e.radius);
    m.Reveal(2, {20, 0, 20}, 10);  // someone else's: never shown to player 1
    m.RevealScanUntil(1, scan.centre, scan.radius, scanUntil);

    std::vector<float> reference(FogMask::kTexels, 0.0f);
    bool first = true;
    double now = 0;
    for (int step = 0; step < 40; ++step, now += FogMask::kRefreshPeriod) {
        // Troop vision moves every pass: a crowd of overlapping fleets (one sweep), two lone
        // fleets (box by box) and one half off the map.
        std::vector<Circle> troops;
        for (int i = 0; i < 12; ++i) troops.push_back({{-20.0f + 0.7f * float(i) + 0.3f * float(step), 0, -8.0f + 0.4f * float(i)}, 3});
        troops.push_back({{40.0f - 0.5f * float(step), 0, 40}, 3});
        troops.push_back({{-41.3f, 0, 44.8f - 0.25f * float(step)}, 6});
        troops.push_back({{63.0f, 0, -10.0f}, 6});
        m.ClearTroopVision();
        for (const Circle& t : troops) m.RevealTroops(1, t.centre, t.radius);
        if (step == 25) troops.clear(), m.ClearTroopVision();  // the fleets all gone at once
        m.Refresh(now, 1);

        const float rate = first ? 1.0f : FogMask::kFadeRate;
        first = false;
        for (int y = 0; y < FogMask::kSize; ++y)
            for (int x = 0; x < FogMask::kSize; ++x) {
                const glm::vec2 p = FogMask::TexelCentre(x, y);
                float target = 0;
                for (const Circle& e : explored) target = std::max(target, FogMask::Circle(p.x, p.y, e.centre, e.radius));
                for (const Circle& t : troops) target = std::max(target, FogMask::Circle(p.x, p.y, t.centre, t.radius));
                if (scanUntil > now) target = std::max(target, FogMask::Circle(p.x, p.y, scan.centre, scan.radius));
                float& o = reference[size_t(y) * FogMask::kSize + size_t(x)];
                o += (target - o) * rate;
            }
        float worst = 0;
        int worstX = 0, worstY = 0;
        for (int y = 0; y < FogMask::kSize; ++y)
            for (int x = 0; x < FogMask::kSize; ++x) {
                const float d = std::abs(m.Displayed(x, y) - reference[size_t(y) * FogMask::kSize + size_t(x)]);
                if (d > worst) worst = d, worstX = x, worstY = y;
            }
        ASSERT_LT(worst, 1e-5f) << "refresh " << step << " texel " << worstX << "," << worstY;
    }
    // And the uploaded grey levels follow the values, never a texel-sized jump between
    // neighbours that the circles do not have.
    for (int y = 0; y < FogMask::kSize; ++y)
        for (int x = 0; x + 1 < FogMask::kSize; ++x) {
            const auto grey = [&](int c, int r) { return int(m.Pixels()[size_t(r) * FogMask::kSize + size_t(c)].r); };
            const float expected = 255 * std::abs(m.Displayed(x + 1, y) - m.Displayed(x, y));
            ASSERT_LE(std::abs(grey(x + 1, y) - grey(x, y)), int(expected) + 1) << x << "," << y;
        }
}

// The budget: the full mask pass runs at most twenty times a second of game time and writes
// each texel once; circles touch only their boxes, so a frame never walks the whole map else.
TEST(FogMask, RefreshesAtMostTwentyTimesASecondAndTouchesNothingMore) {
    for (const double fps : {30.0, 60.0, 144.0, 1000.0}) {
        FogMask m;
        m.Reveal(1, {0, 0, 0}, 10);
        int64_t visionBoxes = 0;
        const int frames = int(fps * 3);
        for (int f = 0; f < frames; ++f) {
            const double now = f / fps;
            m.ClearTroopVision();
            m.RevealTroops(1, {float(f % 20) - 10, 0, 3}, 3);  // a fleet in flight
            if (m.RefreshDue(now)) {
                m.Refresh(now, 1);
                visionBoxes += 2 * 14 * 14;  // at most: this circle drawn, last one cleared
            }
        }
        const FogMask::Counters& c = m.Count();
        EXPECT_LE(c.refreshes, 3 * 20 + 1) << fps;
        EXPECT_GE(c.refreshes, 3 * 20 * 0.6) << fps;
        EXPECT_EQ(c.displayWrites, c.refreshes * FogMask::kTexels) << fps;
        EXPECT_LE(c.visionWrites, visionBoxes) << fps;
        EXPECT_LE(c.exploredWrites, 42 * 42) << fps;
    }
}

}  // namespace
}  // namespace vex
