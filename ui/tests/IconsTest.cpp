#include "ui/VexIcons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/render/Image.h"
#include "ui/IconPainter.h"
#include "ui/UiCache.h"
#include "ui/VexmoraUi.h"
#include "ui/tests/UiTestSupport.h"

namespace vex {
namespace {

bool Same(const GuiTexture& a, const GuiTexture& b) {
    return a.Valid() && a.id == b.id && a.atlasX == b.atlasX && a.atlasY == b.atlasY && a.width == b.width;
}

TEST(Icons, CachedPerKindWithTheAliasesOfTheMenuGlyphs) {
    test::UiHarness h;
    Gui& gui = h.gui;
    EXPECT_TRUE(Same(VexMenuIcons::Get(gui, 2), SkillIcons::Get(gui, 0)));  // menu "scan" is the skill glyph
    EXPECT_TRUE(Same(VexMenuIcons::Get(gui, 12), VexMenuIcons::Get(gui, 8)));
    EXPECT_TRUE(Same(VexMenuIcons::Get(gui, -3), VexMenuIcons::Get(gui, 0)));
    EXPECT_TRUE(Same(SkillIcons::Get(gui, 7), SkillIcons::Get(gui, 3)));
    EXPECT_TRUE(Same(MobileNavigationIcons::Get(gui, 5), MobileNavigationIcons::Get(gui, 1)));
    EXPECT_TRUE(Same(VexmoraUi::Halo(gui), VexmoraUi::Halo(gui)));
    EXPECT_TRUE(Same(VexmoraUi::FleetBadge(gui), VexmoraUi::FleetBadge(gui)));
    // Every glyph has its own picture, 64 x 64, in the GUI's atlas (so it batches with text).
    std::vector<GuiTexture> all;
    for (int k : {0, 1, 3, 4, 5, 6, 7, 8}) all.push_back(VexMenuIcons::Get(gui, k));
    for (int k = 0; k < 4; ++k) all.push_back(SkillIcons::Get(gui, k));
    for (int k = 0; k < 2; ++k) all.push_back(MobileNavigationIcons::Get(gui, k));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].InAtlas());
        EXPECT_EQ(all[i].width, 64);
        EXPECT_EQ(all[i].height, 64);
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Same(all[i], all[j])) << i << " vs " << j;
    }
    // Asking again hands out the same pictures.
    EXPECT_TRUE(Same(all[0], VexMenuIcons::Get(gui, 0)));
    EXPECT_TRUE(Same(all[8], SkillIcons::Get(gui, 0)));
}

TEST(Icons, ANewGuiAtTheSameAddressGetsPicturesOfItsOwnAtlas) {
    test::UiHarness h;
    auto strokeAlpha = [&](const GuiTexture& t) {
        // The top stroke of the shield outline, (32, 53) with row 0 at the bottom.
        const TextureAtlas& atlas = h.gui.Atlas();
        const int x = t.atlasX + 32, y = t.atlasY + (63 - 53);
        return atlas.Pixels()[(size_t(y) * size_t(atlas.Width()) + size_t(x)) * 4 + 3];
    };
    const GuiTexture first = SkillIcons::Get(h.gui, 1);
    ASSERT_TRUE(first.Valid());
    EXPECT_EQ(strokeAlpha(first), 255);
    for (int round = 0; round < 3; ++round) {
        // The GUI goes away and a new one takes its place: the old atlas coordinates would
        // point at nothing (or at glyphs) in the new atlas.
        h.gui.~Gui();
        new (&h.gui) Gui();
        if (round == 1) h.Frame([](Gui& g) { g.Label({0, 0, 200, 40}, "Zażółć gęślą jaźń"); });  // glyphs come first
        const GuiTexture again = SkillIcons::Get(h.gui, 1);
        ASSERT_TRUE(again.Valid());
        EXPECT_EQ(strokeAlpha(again), 255) << round;
        EXPECT_TRUE(Same(again, SkillIcons::Get(h.gui, 1))) << round;
    }
}

// Alpha of a glyph at texel points (row 0 at the bottom): on a stroke, and in empty space.
struct GlyphCase {
    const char* name;
    UiImage (*paint)(int);
    int kind;
    std::vector<std::pair<int, int>> on;
    std::vector<std::pair<int, int>> off;
};

TEST(Icons, GlyphsHaveTheirStrokesWhereTheyBelong) {
    const std::vector<GlyphCase> cases = {
        {"commander", IconPainter::MenuIcon, 0, {{32, 52}, {23, 43}, {32, 12}, {14, 20}}, {{32, 43}, {32, 25}, {5, 5}}},
        {"commander (negative)", IconPainter::MenuIcon, -3, {{32, 52}, {32, 12}}, {{32, 43}}},
        {"list", IconPainter::MenuIcon, 1, {{16, 30}, {48, 30}, {30, 8}, {30, 56}, {32, 31}}, {{32, 25}, {5, 30}, {60, 30}}},
        {"gear", IconPainter::MenuIcon, 3, {{41, 32}, {56, 32}, {32, 23}}, {{32, 32}, {47, 32}, {2, 2}}},
        {"crossed", IconPainter::MenuIcon, 4, {{32, 32}, {14, 42}, {49, 42}, {20, 20}}, {{32, 14}, {32, 49}}},
        {"two commanders", IconPainter::MenuIcon, 5, {{22, 49}, {43, 49}, {9, 14}}, {{22, 42}, {32, 55}}},
        {"back", IconPainter::MenuIcon, 6, {{30, 32}, {22, 40}, {22, 24}}, {{40, 44}, {40, 20}, {55, 32}}},
        {"close", IconPainter::MenuIcon, 7, {{32, 32}, {20, 20}, {20, 44}}, {{32, 15}, {15, 32}}},
        {"forward", IconPainter::MenuIcon, 8, {{43, 32}, {30, 20}, {30, 44}}, {{20, 32}, {50, 32}}},
        {"forward (12)", IconPainter::MenuIcon, 12, {{43, 32}}, {{20, 32}}},
        {"scan (menu 2)", IconPainter::MenuIcon, 2, {{14, 30}, {30, 14}, {14 + 25, 14}, {40, 40}}, {{28, 28}, {5, 40}}},
        {"scan", IconPainter::SkillIcon, 0, {{14, 30}, {30, 14}, {24, 24}, {39, 39}}, {{20, 20}, {55, 55}}},
        {"shield", IconPainter::SkillIcon, 1, {{32, 53}, {14, 40}, {32, 10}}, {{32, 32}, {32, 3}, {55, 55}}},
        {"EMP", IconPainter::SkillIcon, 2, {{18, 31}, {24, 9}, {47, 36}, {38, 55}}, {{10, 50}, {50, 10}}},
        {"cannon", IconPainter::SkillIcon, 3, {{32, 17}, {19, 40}, {45, 40}, {23, 53}}, {{32, 40}, {32, 5}, {23, 40}}},
        {"mother", IconPainter::NavigationIcon, 0, {{32, 32}, {54, 32}, {32, 54}, {13, 21}, {51, 21}}, {{32, 46}, {5, 60}, {32, 18}}},
        {"menu", IconPainter::NavigationIcon, 1, {{13, 17}, {32, 32}, {51, 47}}, {{32, 24}, {32, 40}, {5, 32}}},
    };
    for (const GlyphCase& c : cases) {
        const UiImage img = c.paint(c.kind);
        ASSERT_EQ(img.width, 64) << c.name;
        for (auto [x, y] : c.on) EXPECT_GT(img.Alpha(x, y), 0.9f) << c.name << " on " << x << "," << y;
        for (auto [x, y] : c.off) EXPECT_EQ(img.Alpha(x, y), 0) << c.name << " off " << x << "," << y;
        // White everywhere: only the alpha carries the glyph, so tinting gives the tint.
        EXPECT_EQ(img.At(0, 0).r, 1.0f) << c.name;
        EXPECT_EQ(img.At(32, 32).g, 1.0f) << c.name;
    }
}

TEST(Icons, StrokesAreSoftEdgedAndAboutFiveTexelsWide) {
    // Close glyph: distance from the diagonal grows by 1/sqrt(2) per texel across it.
    const UiImage close = IconPainter::MenuIcon(7);
    int covered = 0;
    for (int x = 20; x < 44; ++x) covered += close.Alpha(x, 40) > 0.5f;  // a row crossing both strokes
    EXPECT_GE(covered, 2 * 5);
    EXPECT_LE(covered, 2 * 9);
    // Some texels are partly covered (anti-aliased), not just 0 or 1.
    int soft = 0;
    for (int x = 0; x < 64; ++x) {
        const float a = close.Alpha(x, 40);
        soft += a > 0.05f && a < 0.95f;
    }
    EXPECT_GT(soft, 0);
    EXPECT_NEAR(IconPainter::Segment(0, 5, -3, 0, 3, 0), 5, 1e-5);
    EXPECT_NEAR(IconPainter::Segment(6, 4, 0, 0, 3, 0), 5, 1e-5);  // beyond the end: to the end point
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(Pictures, ImageFilesGoIntoTheAtlasAndBadOnesAreRefused) {
    const std::string dir = ::testing::TempDir();
    Image small;
    small.width = 4;
    small.height = 2;
    small.pixels.assign(8, Color32{10, 20, 30, 255});
    small.pixels[0] = {200, 0, 0, 255};  // bottom-left
    ASSERT_TRUE(WritePng(dir + "/ui-small.png", small));
    Image big;
    big.width = 1100;
    big.height = 4;
    big.pixels.assign(size_t(big.width) * 4, Color32{});
    ASSERT_TRUE(WritePng(dir + "/ui-big.png", big));
    {
        std::FILE* f = std::fopen((dir + "/ui-broken.png").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    test::UiHarness h;
    const GuiTexture t = UiCache::LoadPicture(h.gui, dir + "/ui-small.png");
    ASSERT_TRUE(t.Valid());
    EXPECT_TRUE(t.InAtlas());
    EXPECT_EQ(t.width, 4);
    const TextureAtlas& atlas = h.gui.Atlas();
    // The atlas holds rows top first: the picture's bottom-left pixel is its region's row 1.
    const uint8_t* p = &atlas.Pixels()[(size_t(t.atlasY + 1) * size_t(atlas.Width()) + size_t(t.atlasX)) * 4];
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 0);
    EXPECT_FALSE(UiCache::LoadPicture(h.gui, dir + "/ui-big.png").Valid());
    EXPECT_FALSE(UiCache::LoadPicture(h.gui, dir + "/ui-broken.png").Valid());
    EXPECT_FALSE(UiCache::LoadPicture(h.gui, dir + "/missing.png").Valid());
}

}  // namespace
}  // namespace vex
