// The portrait atlas the build paints: where it lands, what it holds, and how bad files are met.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "art/portraits/CommanderPortraitArt.h"
#include "art/portraits/CommanderPortraits.h"
#include "art/portraits/PortraitCanvas.h"

namespace vex {
namespace {

namespace Art = CommanderPortraitArt;

// Channels run 0..1. The fields hold sums while QuarterStats gathers pixels and become means at
// its end.
struct Stats {
    glm::vec3 mean{0};
    glm::vec3 top{0};   // the band above the heads: the commander's own background
    glm::vec3 face{0};  // around the nose
};

// One pass over quarter c gathers three means, each divided by its own pixel count. The atlas
// needs at least 160 rows, or the nose window would gather nothing and its mean would divide by
// zero.
Stats QuarterStats(const Image& atlas, int c) {
    Stats s;
    const int qw = atlas.width / 4;
    int n = 0, nt = 0, nf = 0;
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < qw; ++x) {
            const Color32 p = atlas.At(c * qw + x, y);
            const glm::vec3 v{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
            s.mean += v, ++n;
            // Image rows run bottom-up, while the sampled windows are measured from the top of the
            // portrait.
            const int fromTop = atlas.height - 1 - y;
            // Only the outer 40 columns on each side count, which keeps the middle of the band out
            // of the background colour.
            if (fromTop < 24 && (x < 40 || x >= qw - 40)) s.top += v, ++nt;
            if (std::abs(x - qw / 2) < 14 && std::abs(fromTop - 168) < 10) s.face += v, ++nf;
        }
    s.mean /= float(n), s.top /= float(nt), s.face /= float(nf);
    return s;
}

// Mean absolute difference per colour channel, 0 for equal quarters and 1 at most; alpha is
// ignored. Quarters that differ by 30 levels in every channel give 30 / 255 = 0.118, just under
// the 0.12 asked for below.
float MeanPixelDifference(const Image& atlas, int a, int b) {
    const int qw = atlas.width / 4;
    double sum = 0;
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < qw; ++x) {
            const Color32 p = atlas.At(a * qw + x, y), q = atlas.At(b * qw + x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return float(sum / (3.0 * 255.0 * qw * atlas.height));
}

TEST(PortraitAtlas, TheBuildPaintedItIntoTheAssets) {
    CommanderPortraitAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(VEX_TEST_ASSET_DIR, &error)) << error;
    const Image& img = atlas.Picture();
    EXPECT_EQ(img.width, 4 * Art::kPortraitWidth);
    EXPECT_EQ(img.height, Art::kPortraitHeight);
    // ASSERT ends the test at the first translucent pixel instead of reporting each one.
    for (const Color32& p : img.pixels) ASSERT_EQ(p.a, 255) << "portraits are opaque pictures";
    // What the build wrote is what the painter paints: the same code gives the same picture.
    const Image fresh = Art::PaintAtlas();
    ASSERT_EQ(fresh.pixels.size(), img.pixels.size());
    EXPECT_TRUE(fresh.pixels == img.pixels);
}

// The atlas as the build wrote it (read once for the tests below).
const Image& BuiltAtlas() {
    // The static atlas outlives the call, so the returned reference stays valid between tests. The
    // result of Load is not checked here: callers assert the width before they read any quarter.
    static CommanderPortraitAtlas atlas;
    if (!atlas.Loaded()) atlas.Load(VEX_TEST_ASSET_DIR);
    return atlas.Picture();
}

TEST(PortraitAtlas, FourDistinctCommandersEachInTheirOwnColours) {
    const Image& img = BuiltAtlas();
    ASSERT_EQ(img.width, 4 * Art::kPortraitWidth);
    std::array<Stats, 4> s;
    for (int c = 0; c < 4; ++c) s[size_t(c)] = QuarterStats(img, c);
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            // Two measures, since portraits could share a mean colour yet differ in layout. Both
            // must hold for each of the six pairs.
            EXPECT_GT(glm::length(s[size_t(a)].mean - s[size_t(b)].mean), 0.06f) << a << " vs " << b;
            EXPECT_GT(MeanPixelDifference(img, a, b), 0.12f) << a << " vs " << b;
        }
    // Backgrounds: the admiral's navy, the guardian's teal, the engineer's amber, the scout's violet.
    const glm::vec3 admiral = s[0].top, guardian = s[1].top, engineer = s[2].top, scout = s[3].top;
    EXPECT_GT(admiral.b, admiral.r + 0.05f);
    EXPECT_GT(admiral.b, admiral.g);
    EXPECT_GT(guardian.g, guardian.r + 0.05f);
    EXPECT_GT(engineer.r, engineer.b + 0.08f);
    EXPECT_GT(engineer.r, engineer.g);
    EXPECT_GT(scout.b, scout.g + 0.05f);
    EXPECT_GT(scout.r, scout.g);
    // Every portrait has a face where the portrait slots expect one: skin around the nose.
    for (int c = 0; c < 4; ++c) {
        // Red must lead blue by about 20 levels of 255, and the second check asks for more than 76
        // levels of red, so a dark patch with a warm cast does not pass as a face.
        EXPECT_GT(s[size_t(c)].face.r, s[size_t(c)].face.b + 0.08f) << c;
        EXPECT_GT(s[size_t(c)].face.r, 0.3f) << c;
    }
}

TEST(PortraitAtlas, IndicesOutsideTheFourAreClamped) {
    const Image& built = BuiltAtlas();
    ASSERT_EQ(built.width, 4 * Art::kPortraitWidth);
    // Paints one commander afresh over a quarter of a copy of the atlas. The copy stays equal to
    // the original only if that quarter already held the same picture.
    auto matches = [&](int commander, int quarter) {
        PortraitCanvas canvas(Art::kPortraitWidth, Art::kPortraitHeight);
        Art::Paint(canvas, commander);
        Image img = built;
        canvas.CopyInto(img, quarter * Art::kPortraitWidth);
        return img.pixels == built.pixels;
    };
    EXPECT_TRUE(matches(-1, 0));
    EXPECT_TRUE(matches(7, 3));
    // The counter-check: commander 7 painted over quarter 2 must change the atlas, which shows
    // that the comparison can fail.
    EXPECT_FALSE(matches(7, 2));
}

TEST(PortraitAtlas, BadFilesAreRefusedWithAReason) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("vex-portraits-" + std::to_string(::getpid()));
    const auto folder = root / "Art" / "Commanders";
    std::filesystem::create_directories(folder);
    // This must be the path Load looks for under root; otherwise every case would be refused
    // merely as a missing file.
    const auto file = folder / "CommandersAtlas.png";
    Image narrow;  // 6 pixels wide: not four equal quarters
    // 6 / 4 leaves a remainder of 2, and the 24 pixels fill 6 x 4, so the PNG itself is well
    // formed and only its shape is wrong.
    narrow.width = 6;
    narrow.height = 4;
    narrow.pixels.assign(24, Color32{10, 20, 30, 255});
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(file); }},
        {"not an image", [&] { std::ofstream(file) << "not a picture"; }},
        {"wrong shape", [&] { ASSERT_TRUE(WritePng(file.string(), narrow)); }},
    };
    for (const auto& c : cases) {
        // Each case leaves the file in its own state for Load, replacing what the case before
        // wrote. The text stream is a temporary, so it is flushed and closed before Load reads the
        // file.
        c.make();
        // A new atlas for each case, so neither a picture nor an error can carry over from the one
        // before.
        CommanderPortraitAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.Load(root, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(atlas.Loaded()) << c.what;
    }
    // The EXPECT checks above do not return early, so the folder is removed after a failed case
    // too.
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vex
