/*
 * Checks that packed areas stay apart, keep their pixels when the image grows, and are stored top
 * row first with a repeated edge. The atlases are small, so growth and the size limit are reached
 * with few areas. Results are read back through PixelAt.
 */
#include "engine/text/TextureAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace vex {
namespace {

// Ranges are half-open, so areas that only touch do not overlap: x 0 to 5 and 5 to 10 are apart.
bool Overlap(const AtlasRegion& a, const AtlasRegion& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TextureAtlas, RegionsNeverOverlapAndSurviveGrowth) {
    TextureAtlas atlas(64, 512);
    std::vector<AtlasRegion> regions;
    // Large enough for any image below: the largest is 19 wide and 13 high.
    std::vector<uint8_t> px(20 * 20 * 4);
    for (int i = 0; i < 120; ++i) {
        AtlasRegion r;
        const int w = 5 + i % 15, h = 6 + (i * 7) % 14;
        ASSERT_TRUE(atlas.Allocate(w, h, r)) << i;
        // Each image is a distinct grey so a move on growth would show.
        std::fill(px.begin(), px.end(), static_cast<uint8_t>(i + 1));
        atlas.WriteRgba(r, px.data(), w * 4, false);
        regions.push_back(r);
    }
    // With gutters the areas need 19320 pixels and the first image has 4096.
    EXPECT_GT(atlas.Width(), 64);  // had to grow
    for (size_t i = 0; i < regions.size(); ++i) {
        const AtlasRegion& r = regions[i];
        EXPECT_LE(r.x + r.width, atlas.Width());
        EXPECT_LE(r.y + r.height, atlas.Height());
        const uint8_t grey = static_cast<uint8_t>(i + 1);
        // Multiplying copies the grey into all four channels: 2 becomes 0x02020202.
        EXPECT_EQ(atlas.PixelAt(r.x, r.y), (uint32_t(grey) * 0x01010101u)) << i;
        EXPECT_EQ(atlas.PixelAt(r.x + r.width - 1, r.y + r.height - 1), (uint32_t(grey) * 0x01010101u)) << i;
        for (size_t j = i + 1; j < regions.size(); ++j) EXPECT_FALSE(Overlap(r, regions[j])) << i << " " << j;
    }
}

TEST(TextureAtlas, RefusesWhatCannotFitAndKeepsWhitePixel) {
    TextureAtlas atlas(32, 64);
    AtlasRegion r;
    EXPECT_FALSE(atlas.Allocate(100, 4, r));
    int placed = 0;
    while (atlas.Allocate(14, 14, r)) ++placed;
    // The 32 pixel image holds two of these 16 pixel cells beside the white block, so passing 4
    // requires growth. The loop ends at 12, when the 64 pixel image has no shelf left.
    EXPECT_GT(placed, 4);
    EXPECT_EQ(atlas.Width(), 64);
    const AtlasRegion w = atlas.WhitePixel();
    EXPECT_EQ(atlas.PixelAt(w.x, w.y), 0xFFFFFFFFu);
}

TEST(TextureAtlas, BottomRowFirstImagesAreStoredTopDown) {
    TextureAtlas atlas(64, 64);
    AtlasRegion r;
    ASSERT_TRUE(atlas.Allocate(1, 2, r));
    const uint8_t px[8] = {10, 10, 10, 255, 20, 20, 20, 255};  // row 0 (bottom) = 10
    atlas.WriteRgba(r, px, 4, true);
    EXPECT_EQ(atlas.PixelAt(r.x, r.y) >> 24, 20u);      // top
    EXPECT_EQ(atlas.PixelAt(r.x, r.y + 1) >> 24, 10u);  // bottom
    EXPECT_EQ(atlas.PixelAt(r.x, r.y - 1) >> 24, 20u);  // gutter repeats the edge
    EXPECT_TRUE(atlas.Dirty());
    atlas.MarkClean();
    EXPECT_FALSE(atlas.Dirty());
}

}  // namespace
}  // namespace vex
