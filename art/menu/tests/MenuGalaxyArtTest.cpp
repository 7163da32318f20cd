// The menus' galaxy: what the build wrote, dark enough to read text over, and full of stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/menu/MenuGalaxyArt.h"

namespace vex {
namespace {

namespace Art = MenuGalaxyArt;

// Relative luminance (linear light, 0..1) of an sRGB pixel, as contrast ratios are measured.
float Linear(uint8_t c) {
    const float v = float(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color32 p) { return 0.2126f * Linear(p.r) + 0.7152f * Linear(p.g) + 0.0722f * Linear(p.b); }

// The palest text drawn straight over the backdrop is the captions' blue-grey (0.59, 0.69,
// 0.81). It keeps a 4.5:1 contrast against any background darker than this luminance.
float CaptionContrastLimit() {
    const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float caption = 0.2126f * lin(0.59f) + 0.7152f * lin(0.69f) + 0.0722f * lin(0.81f);
    return (caption + 0.05f) / 4.5f - 0.05f;
}

const Image& Painted() {
    static const Image img = Art::PaintImage();
    return img;
}

// Luminance with rows counted from the top.
struct LuminanceMap {
    int width, height;
    std::vector<float> values;
    explicit LuminanceMap(const Image& img) : width(img.width), height(img.height), values(img.pixels.size()) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) values[size_t(y) * width + size_t(x)] = Luminance(img.At(x, height - 1 - y));
    }
    float At(int x, int y) const { return values[size_t(y) * width + size_t(x)]; }
};

TEST(MenuGalaxyArt, TheBuildPaintedItIntoTheAssets) {
    Image built;
    std::string error;
    ASSERT_TRUE(LoadImageFile(std::string(VEX_TEST_ASSET_DIR) + "/Art/VexMenuGalaxy.png", built, &error)) << error;
    EXPECT_EQ(built.width, Art::kWidth);
    EXPECT_EQ(built.height, Art::kHeight);
    EXPECT_TRUE(built.pixels == Painted().pixels) << "the file is what the painter paints";
    for (const Color32& p : Painted().pixels) ASSERT_EQ(p.a, 255) << "the backdrop is opaque";
}

TEST(MenuGalaxyArt, DarkEnoughForCaptionsOverAnyPartOfIt) {
    const LuminanceMap map(Painted());
    const float limit = CaptionContrastLimit();
    ASSERT_GT(limit, 0.04f);
    ASSERT_LT(limit, 0.07f);
    // Averaged over about a caption's height on screen (the menus stretch the picture by 1.5
    // or more), no region is too bright to read a caption over: only single stars may be.
    constexpr int kBlock = 16;
    double total = 0;
    float brightest = 0;
    for (int by = 0; by + kBlock <= map.height; by += kBlock)
        for (int bx = 0; bx + kBlock <= map.width; bx += kBlock) {
            double sum = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) sum += map.At(x, y);
            total += sum;
            brightest = std::max(brightest, float(sum / (kBlock * kBlock)));
        }
    EXPECT_LT(brightest, limit) << "the galaxy's core washes out the captions";
    // The sky as a whole stays a deep backdrop: its mean is a small part of that limit.
    const double mean = total / double((map.width / kBlock) * kBlock * (map.height / kBlock) * kBlock);
    EXPECT_LT(mean, limit / 5) << mean;
    // Yet it is not plain black: the nebula lifts it above the match's clear colour.
    EXPECT_GT(mean, 0.002) << mean;
}

TEST(MenuGalaxyArt, NavyAboveBlackBelowWithBlueVioletGasAndWarmDust) {
    const Image& img = Painted();
    double topBlue = 0, bottomBlue = 0;
    long warm = 0, cold = 0;
    const int band = img.height / 10;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color32 p = img.At(x, img.height - 1 - y);
            if (y < band) topBlue += p.b;
            if (y >= img.height - band) bottomBlue += p.b;
            const int lift = std::max({p.r, p.g, p.b});
            if (lift < 28) continue;  // plain sky
            if (p.b > p.r + 15 && p.b > p.g + 10) ++cold;
            if (p.r > p.b + 8) ++warm;
        }
    EXPECT_GT(topBlue, bottomBlue * 1.3) << "the sky is painted upside down";
    const double area = double(img.width) * img.height;
    EXPECT_GT(cold / area, 0.4) << "the gas is blue and violet: " << cold / area;
    EXPECT_GT(warm, 150) << "a warm core and dust: " << warm;
    EXPECT_LT(warm, cold / 4) << "warmth is the accent, not the tone";
}

TEST(MenuGalaxyArt, ScatteredStarsOfAFewSizes) {
    const LuminanceMap map(Painted());
    // A star is a peak standing clearly above the sky a few pixels around it; its size is how
    // many pixels around the peak keep more than half of that rise.
    int stars = 0, points = 0, discs = 0, large = 0;
    int quadrant[4] = {0, 0, 0, 0};
    for (int y = 6; y < map.height - 6; ++y)
        for (int x = 6; x < map.width - 6; ++x) {
            const float v = map.At(x, y);
            bool peak = true;
            for (int dy = -1; dy <= 1 && peak; ++dy)
                for (int dx = -1; dx <= 1 && peak; ++dx)
                    if ((dx || dy) && (map.At(x + dx, y + dy) > v || (map.At(x + dx, y + dy) == v && dy * 3 + dx < 0)))
                        peak = false;
            if (!peak) continue;
            const float sky = 0.25f * (map.At(x - 6, y) + map.At(x + 6, y) + map.At(x, y - 6) + map.At(x, y + 6));
            if (v - sky < 0.02f) continue;
            int size = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) size += map.At(x + dx, y + dy) - sky > 0.5f * (v - sky);
            ++stars;
            points += size <= 2;
            discs += size >= 3 && size <= 4;
            large += size >= 5;
            ++quadrant[(x < map.width / 2 ? 0 : 1) + (y < map.height / 2 ? 0 : 2)];
        }
    EXPECT_GT(stars, 1000);
    EXPECT_GT(points, 800) << "a dust of faint points";
    EXPECT_GT(discs, 60) << "clear small stars";
    EXPECT_GT(large, 10) << "bright stars";
    EXPECT_LT(large, stars / 20) << "bright stars are the few";
    for (int q = 0; q < 4; ++q) EXPECT_GT(quadrant[q], stars / 10) << "stars everywhere, quadrant " << q;
}

}  // namespace
}  // namespace vex
