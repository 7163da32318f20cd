// The menus' logo: what the build wrote, a wordmark that stands on nothing, and letters that
// stay apart at the smallest size the menus draw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/menu/MenuLogoArt.h"
#include "art/menu/Wordmark.h"

namespace vex {
namespace {

namespace Art = MenuLogoArt;

// Pixels with y counted from the top, as the logo is drawn.
Color32 Pixel(const Image& img, int x, int yFromTop) { return img.At(x, img.height - 1 - yFromTop); }
int Luma(Color32 p) { return (2126 * p.r + 7152 * p.g + 722 * p.b) / 10000; }
bool IsGold(Color32 p) { return p.a == 255 && p.r > 150 && p.r >= p.g && p.g > p.b + 30; }

const Image& Painted() {
    static const Image img = Art::PaintImage();
    return img;
}

// The word as the logo lays it out: centred across, between its cap line and base line.
Wordmark Word() {
    return Wordmark({Art::kWidth * 0.5f, (Art::kWordTop + Art::kWordBottom) * 0.5f}, float(Art::kWordBottom - Art::kWordTop));
}

TEST(MenuLogoArt, TheBuildPaintedItIntoTheAssets) {
    Image built;
    std::string error;
    ASSERT_TRUE(LoadImageFile(std::string(VEX_TEST_ASSET_DIR) + "/Art/Vexmora-logo.png", built, &error)) << error;
    EXPECT_EQ(built.width, Art::kWidth);
    EXPECT_EQ(built.height, Art::kHeight);
    // The menus' logo box is 224 x 153: the picture fills it without bars.
    EXPECT_NEAR(float(built.width) / float(built.height), 224.0f / 153.0f, 0.005f);
    EXPECT_TRUE(built.pixels == Painted().pixels) << "the file is what the painter paints";
}

TEST(MenuLogoArt, StandsOnNothingAndTouchesNoEdge) {
    const Image& img = Painted();
    constexpr int kMargin = 12;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool edge = x < kMargin || y < kMargin || x >= img.width - kMargin || y >= img.height - kMargin;
            if (edge) {
                ASSERT_EQ(Pixel(img, x, y).a, 0) << x << "," << y;
            }
        }
    // Between the emblem and the word, away from both, the sky shows through.
    int clear = 0;
    for (int x = 0; x < img.width; ++x) clear += Pixel(img, x, 395).a == 0;
    EXPECT_GT(clear, img.width / 2);
}

TEST(MenuLogoArt, SevenGoldLettersInkedApart) {
    const Image& img = Painted();
    const Wordmark word = Word();
    ASSERT_GT(word.Origin().x, 20.0f);
    ASSERT_LT(word.Origin().x + word.Size().x, Art::kWidth - 20.0f);
    // Through the word's middle band every letter is solid gold over much of its box...
    for (int i = 0; i < Wordmark::kLetters; ++i) {
        const int x0 = int(word.LetterLeft(i)), x1 = int(word.LetterLeft(i) + word.LetterWidth(i));
        int gold = 0, area = 0;
        for (int y = Art::kWordTop + 20; y < Art::kWordBottom - 20; ++y)
            for (int x = x0; x < x1; ++x) {
                ++area;
                gold += IsGold(Pixel(img, x, y));
            }
        EXPECT_GT(gold, area * 3 / 10) << "letter " << i;
        EXPECT_LT(gold, area * 9 / 10) << "letter " << i << " has no counters or gaps";
    }
    // ...and no two letters touch: down the middle of each gap there is only ink or sky.
    for (int i = 0; i + 1 < Wordmark::kLetters; ++i) {
        const int x = int((word.LetterLeft(i) + word.LetterWidth(i) + word.LetterLeft(i + 1)) * 0.5f);
        int inked = 0;
        for (int y = Art::kWordTop; y < Art::kWordBottom; ++y) {
            const Color32 p = Pixel(img, x, y);
            ASSERT_LT(Luma(p), 40) << "gap " << i << " at row " << y;
            inked += p.a == 255;
        }
        EXPECT_GT(inked, (Art::kWordBottom - Art::kWordTop) / 4) << "gap " << i << ": the outline holds the word together";
    }
    // Above the word, the emblem: a blue planet in a gold ring.
    int blue = 0, gold = 0;
    for (int y = 0; y < Art::kWordTop - 30; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color32 p = Pixel(img, x, y);
            blue += p.a == 255 && p.b > p.r + 60;
            gold += IsGold(p);
        }
    EXPECT_GT(blue, 25000);
    EXPECT_GT(gold, 10000);
}

TEST(MenuLogoArt, LettersStayApartAtTheSmallestSize) {
    // The smaller headers draw the logo 128 wide: a seventh of the picture. Average it down
    // that far over the menus' dark sky, as the texture's smaller levels would.
    const Image& img = Painted();
    constexpr int kStep = 7;
    ASSERT_EQ(img.width / kStep, 128);
    const int w = img.width / kStep, h = img.height / kStep;
    const float sky[3] = {0.015f * 255, 0.02f * 255, 0.07f * 255};
    std::vector<int> luma(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float c[3] = {0, 0, 0};
            for (int dy = 0; dy < kStep; ++dy)
                for (int dx = 0; dx < kStep; ++dx) {
                    const Color32 p = Pixel(img, x * kStep + dx, y * kStep + dy);
                    const float a = p.a / 255.0f;
                    c[0] += p.r * a + sky[0] * (1 - a);
                    c[1] += p.g * a + sky[1] * (1 - a);
                    c[2] += p.b * a + sky[2] * (1 - a);
                }
            const float n = kStep * kStep;
            luma[size_t(y) * w + size_t(x)] = Luma(Color32{uint8_t(c[0] / n), uint8_t(c[1] / n), uint8_t(c[2] / n), 255});
        }
    const Wordmark word = Word();
    const int row = (Art::kWordTop + Art::kWordBottom) / 2 / kStep;
    const auto brightest = [&](float from, float to) {
        int best = 0;
        for (int x = int(from / kStep); x < int(to / kStep); ++x) best = std::max(best, luma[size_t(row) * w + size_t(x)]);
        return best;
    };
    const auto darkest = [&](float from, float to) {
        int best = 255;
        for (int x = int(from / kStep); x <= int(to / kStep); ++x) best = std::min(best, luma[size_t(row) * w + size_t(x)]);
        return best;
    };
    for (int i = 0; i < Wordmark::kLetters; ++i) {
        const float left = word.LetterLeft(i), right = left + word.LetterWidth(i);
        EXPECT_GT(brightest(left, right), 140) << "letter " << i << " fades out";
        if (i + 1 < Wordmark::kLetters) {
            EXPECT_LT(darkest(right, word.LetterLeft(i + 1)), 45) << "letters " << i << " and " << i + 1 << " run together";
        }
    }
}

}  // namespace
}  // namespace vex
