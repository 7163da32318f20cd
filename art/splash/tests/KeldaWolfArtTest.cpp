// The splash's wolf: what the build wrote, and what makes it an emblem rather than a blob.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "art/portraits/PortraitCanvas.h"
#include "art/splash/KeldaWolfArt.h"

namespace vex {
namespace {

namespace Art = KeldaWolfArt;

// Pixels with y counted from the top, as the head is drawn.
Color32 Pixel(const Image& img, int x, int yFromTop) { return img.At(x, img.height - 1 - yFromTop); }

int Chroma(Color32 p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }
float Luma(Color32 p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

const Image& Painted() {
    static const Image img = Art::PaintImage();
    return img;
}

TEST(KeldaWolfArt, TheBuildPaintedItIntoTheAssets) {
    Image built;
    std::string error;
    ASSERT_TRUE(LoadImageFile(std::string(VEX_TEST_ASSET_DIR) + "/Art/KeldaIntroWolf.png", built, &error)) << error;
    EXPECT_EQ(built.width, Art::kWidth);
    EXPECT_EQ(built.height, Art::kHeight);
    EXPECT_GT(built.width, built.height) << "the splash lays out a landscape picture";
    EXPECT_TRUE(built.pixels == Painted().pixels) << "the file is what the painter paints";
}

TEST(KeldaWolfArt, AHeadOnNothingWithSolidMiddleAndClearCorners) {
    const Image& img = Painted();
    ASSERT_EQ(img.width, Art::kWidth);
    for (const int cx : {0, img.width - 24})
        for (const int cy : {0, img.height - 24})
            for (int y = cy; y < cy + 24; ++y)
                for (int x = cx; x < cx + 24; ++x) ASSERT_EQ(Pixel(img, x, y).a, 0) << x << "," << y;
    // The face around the eyes and the nose is one opaque piece.
    for (int y = 300; y < 620; y += 4)
        for (int x = 400; x < 500; x += 4) ASSERT_EQ(Pixel(img, x, y).a, 255) << x << "," << y;
    // The outline is crisp: partly covered pixels are a thin edge, not a haze.
    int covered = 0, partial = 0;
    for (const Color32& p : img.pixels) {
        covered += p.a == 255;
        partial += p.a > 0 && p.a < 255;
    }
    const float area = float(img.width * img.height);
    EXPECT_GT(covered / area, 0.3f);
    EXPECT_LT(covered / area, 0.7f);
    EXPECT_LT(partial, covered / 50);
}

TEST(KeldaWolfArt, SilhouetteIsSymmetricAndLitFromTheLeft) {
    const Image& img = Painted();
    float left = 0, right = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width / 2; ++x) {
            const Color32 a = Pixel(img, x, y), b = Pixel(img, img.width - 1 - x, y);
            ASSERT_LE(std::abs(int(a.a) - int(b.a)), 2) << x << "," << y;
            left += Luma(a) * a.a;
            right += Luma(b) * b.a;
        }
    EXPECT_GT(left, right * 1.15f);
}

TEST(KeldaWolfArt, WarmGreysWithAmberEyesAsTheOneAccent) {
    const Image& img = Painted();
    // Inside the eyes (a little outwards of each pupil): amber.
    for (const int side : {-1, 1}) {
        const Color32 eye = Pixel(img, 450 + side * 138, 328);
        EXPECT_GT(eye.r, 200) << side;
        EXPECT_GT(eye.g, 120) << side;
        EXPECT_LT(eye.g, 190) << side;
        EXPECT_LT(eye.b, 90) << side;
    }
    // Every strongly coloured pixel belongs to an eye; the rest are greys leaning warm.
    int coloured = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color32 p = Pixel(img, x, y);
            if (p.a < 128) continue;
            EXPECT_GE(int(p.r) + 2, int(p.b)) << "cold pixel at " << x << "," << y;
            if (Chroma(p) <= 60) continue;
            ++coloured;
            const int fromAxis = std::abs(x - 450);
            ASSERT_TRUE(fromAxis > 50 && fromAxis < 175 && y > 300 && y < 375) << "colour outside the eyes at " << x << "," << y;
        }
    EXPECT_GT(coloured, 2 * 1500) << "two eyes' worth of amber";
}

TEST(KeldaWolfArt, PaintsTheSameHeadIntoAnyCanvas) {
    const Image& reference = Painted();
    EXPECT_TRUE(Art::PaintImage().pixels == reference.pixels) << "painting is deterministic";

    // A wider canvas centres the head: the same pixels, shifted, and nothing at the sides.
    PortraitCanvas wide(2 * Art::kWidth, Art::kHeight);
    Art::Paint(wide);
    const int shift = Art::kWidth / 2;
    for (int y = 0; y < Art::kHeight; y += 3)
        for (int x = 0; x < wide.Width(); x += 3) {
            const glm::vec4 p = wide.At(x, y);
            if (x < shift || x >= shift + Art::kWidth) {
                ASSERT_EQ(p.a, 0) << x << "," << y;
                continue;
            }
            const Color32 q = Pixel(reference, x - shift, y);
            ASSERT_NEAR(p.a * 255, q.a, 0.51f) << x << "," << y;
        }

    // Half the size: the same share of the canvas is covered.
    PortraitCanvas half(Art::kWidth / 2, Art::kHeight / 2);
    Art::Paint(half);
    double fullCover = 0, halfCover = 0;
    for (const Color32& p : reference.pixels) fullCover += p.a / 255.0;
    for (int y = 0; y < half.Height(); ++y)
        for (int x = 0; x < half.Width(); ++x) halfCover += half.At(x, y).a;
    EXPECT_NEAR(halfCover * 4 / fullCover, 1.0, 0.02);
}

}  // namespace
}  // namespace vex
