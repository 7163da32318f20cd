#include "ui/UiTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vex {
namespace {

constexpr float kByte = 1.0f / 255 + 1e-4f;

void ExpectColor(const Color& got, const Color& want, float tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

TEST(PanelTile, RimChamferedCornersFillGradientAndInnerLine) {
    const Color fill{0.4f, 0.6f, 0.8f, 0.9f};
    const Color edge{1, 0.5f, 0.25f, 1};
    const UiImage tile = UiTextures::Tile(fill, edge);
    ASSERT_EQ(tile.width, 64);
    ASSERT_EQ(tile.height, 64);
    // Cut corners are clear, the outermost ring of pixels too (r = 0 there).
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {63, 63}, {2, 2}, {63, 0}, {0, 40}, {32, 63}})
        EXPECT_EQ(tile.Alpha(x, y), 0) << x << "," << y;
    // The rim at the top edge (row 62, r = 1): edge colour at full strength, alpha scaled by r.
    const float tTop = 62.0f / 64;
    const float k = std::min(1.0f, tTop + 0.35f);
    auto edgeAt = [&](float kk) { return Color{edge.r * (0.45f + 0.55f * kk), edge.g * (0.45f + 0.55f * kk),
                                               edge.b * (0.45f + 0.55f * kk), edge.a * (0.45f + 0.55f * kk)}; };
    ExpectColor(tile.At(32, 62), edgeAt(k), kByte, "top rim");
    // Bottom rim (row 2, r = 2) is darker than the top rim: the panel is lit from above.
    const Color bottomRim = tile.At(32, 2);
    ExpectColor(bottomRim, edgeAt(2.0f / 64 + 0.35f), kByte, "bottom rim");
    EXPECT_LT(bottomRim.r, tile.At(32, 62).r);
    // Just inside the rim (r = 4): the fill with a faint touch of the edge.
    const Color inner = tile.At(32, 59);
    const float ft = std::min(1.0f, 59.0f / 64 + 0.15f);
    const Color rowFill{fill.r * (0.72f + 0.28f * ft), fill.g * (0.72f + 0.28f * ft), fill.b * (0.72f + 0.28f * ft), fill.a};
    ExpectColor(inner, LerpColor(rowFill, edge, 0.12f), kByte, "inner line");
    // The middle: plain fill, alpha not scaled; darker at the bottom than at the top.
    const float fm = std::min(1.0f, 32.0f / 64 + 0.15f);
    ExpectColor(tile.At(32, 32), {fill.r * (0.72f + 0.28f * fm), fill.g * (0.72f + 0.28f * fm), fill.b * (0.72f + 0.28f * fm), fill.a},
                kByte, "middle");
    EXPECT_LT(tile.At(32, 10).b, tile.At(32, 50).b);
    EXPECT_NEAR(tile.At(32, 56).b, fill.b, kByte);  // the top eighth reaches the full fill
    // Chamfer: the corner pixel (5, 5) lies outside the 45-degree cut, (9, 9) inside the rim.
    EXPECT_EQ(tile.Alpha(4, 4), 0);
    EXPECT_GT(tile.Alpha(9, 9), 0.5f);
}

TEST(ShadeTexture, OpaqueIshAtTheBottomClearAtTheTop) {
    const UiImage shade = UiTextures::Shade();
    ASSERT_EQ(shade.width, 1);
    ASSERT_EQ(shade.height, 64);
    EXPECT_NEAR(shade.Alpha(0, 0), 0.9f, kByte);
    EXPECT_EQ(shade.Alpha(0, 63), 0);
    EXPECT_NEAR(shade.Alpha(0, 32), 0.9f * std::pow(1 - 32.0f / 63, 1.4f), kByte);
    for (int y = 1; y < 64; ++y) EXPECT_LE(shade.Alpha(0, y), shade.Alpha(0, y - 1));
    ExpectColor(shade.At(0, 0), {0.005f, 0.012f, 0.026f, 0.9f}, kByte, "colour");
}

TEST(CooldownArcTexture, CoversTheRemainingShareClockwiseFromTwelve) {
    // Points on the ring (radius 29) at clock positions, as (fraction of a turn, x, y).
    struct Probe {
        float turn;
        int x, y;
    };
    const std::vector<Probe> probes = {
        {0.0f, 31, 60},   // twelve o'clock (just left of the centre line: f near 1 or 0)
        {0.25f, 60, 32},  // three
        {0.5f, 32, 3},    // six
        {0.75f, 3, 31},   // nine
    };
    struct Case {
        int step;
        std::vector<bool> lit;  // for three, six and nine o'clock
    };
    const std::vector<Case> cases = {
        {20, {true, true, true}},
        {10, {true, true, false}},
        {5, {true, false, false}},
        {4, {false, false, false}},
        {1, {false, false, false}},
        {-3, {false, false, false}},  // clamped to 1
        {99, {true, true, true}},     // clamped to 20
    };
    for (const Case& c : cases) {
        const UiImage arc = UiTextures::CooldownArc(c.step);
        for (int i = 0; i < 3; ++i) {
            const Probe& p = probes[size_t(i) + 1];
            EXPECT_EQ(arc.Alpha(p.x, p.y) > 0.5f, c.lit[size_t(i)]) << "step " << c.step << " at " << p.turn;
        }
        // Just right of twelve is the first part of every arc.
        EXPECT_GT(arc.Alpha(34, 60), 0.5f) << c.step;
        EXPECT_EQ(arc.Alpha(32, 32), 0) << "the centre stays clear";
        EXPECT_EQ(arc.At(40, 59).r, 1.0f);
    }
}

TEST(HaloTexture, BrightInnerRingFainterOuterRingClearCentre) {
    const UiImage halo = UiTextures::Halo();
    ASSERT_EQ(halo.width, 256);
    // Along the row through the centre, distances from 127.5 are 0.5 + n.
    auto alphaAtDistance = [&](float d) { return halo.Alpha(int(127.5f + d), 128); };
    EXPECT_GT(alphaAtDistance(110.5f), 0.95f);   // inner ring
    EXPECT_NEAR(alphaAtDistance(118.5f), 0.45f * 1.0f + 0.25f * std::exp(-std::pow(8.5f / 6, 2.f)), 0.02f);
    EXPECT_LT(alphaAtDistance(60.5f), 0.01f);
    EXPECT_EQ(halo.Alpha(128, 128), 0);
    EXPECT_LT(halo.Alpha(0, 0), 0.01f);
}

TEST(FleetBadgeTexture, ShieldWithBrightOutlineDarkInsideClearOutside) {
    const UiImage badge = UiTextures::FleetBadge();
    ASSERT_EQ(badge.width, 128);
    // Inside, far from the edge: dark and opaque.
    const Color inside = badge.At(64, 70);
    EXPECT_NEAR(inside.r, 0.065f, kByte);
    EXPECT_EQ(inside.a, 1.0f);
    // Just inside the left edge (x = 8): bright rim.
    EXPECT_GT(badge.At(10, 80).r, 0.9f);
    EXPECT_GT(badge.At(10, 80).a, 0.9f);
    // Outside: clear, including the cut top corners and beside the bottom point.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 60}, {124, 60}, {10, 122}, {118, 122}, {20, 5}, {64, 126}})
        EXPECT_EQ(badge.Alpha(x, y), 0) << x << "," << y;
    // The point at the bottom is inside the shield, the flat top is at row 124.
    EXPECT_GT(badge.Alpha(64, 6), 0.5f);
    EXPECT_GT(badge.Alpha(64, 122), 0.5f);
}

}  // namespace
}  // namespace vex
