// Portraits and frames on screen: drawn through the GUI's GL renderer into an offscreen
// picture and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "art/portraits/CommanderPortraits.h"
#include "art/portraits/VexCollectionFrames.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/gl/tests/GlTestContext.h"
#include "ui/VexMenuUi.h"

namespace vex {
namespace {

using test::Blue;
using test::Green;
using test::Red;

constexpr int kWidth = 480;
constexpr int kHeight = 240;

class PortraitDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        context = std::make_unique<test::GlTestContext>(kWidth, kHeight);
        ASSERT_TRUE(context->Ok()) << context->Error();
        ASSERT_TRUE(renderer.Init()) << renderer.Error();
        std::string error;
        ASSERT_TRUE(CommanderPortraitAtlas::Shared().Load(VEX_TEST_ASSET_DIR, &error)) << error;
        gui.emplace();
    }
    void TearDown() override {
        if (gui) CommanderPortraitAtlas::Shared().Forget(*gui);
        CommanderPortraitAtlas::Shared().Reset();
    }
    void Draw(const std::function<void(Gui&)>& draw) {
        gui->BeginFrame({}, kWidth, kHeight);
        draw(*gui);
        gui->EndFrame();
        context->Clear(0, 0, 0, 1);
        renderer.Render(gui->DrawData(), gui->Atlas(), kWidth, kHeight, kWidth, kHeight);
        context->ReadBack();
    }
    // Which quarter of the atlas the picture in rect looks like: the one with the smallest
    // error over a grid of samples.
    int QuarterShown(const Rect& r, float* bestError = nullptr) {
        const Image& atlas = CommanderPortraitAtlas::Shared().Picture();
        const int qw = atlas.width / 4;
        int best = -1;
        double bestSum = 0;
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 6; ++i) {
                    const float u = (float(i) + 0.5f) / 6, v = (float(j) + 0.5f) / 8;
                    const uint32_t p = context->Pixel(int(r.x + u * r.width), int(r.y + v * r.height));
                    const Color32 q = atlas.At(c * qw + int(u * float(qw)), atlas.height - 1 - int(v * float(atlas.height)));
                    sum += std::abs(Red(p) - q.r) + std::abs(Green(p) - q.g) + std::abs(Blue(p) - q.b);
                }
            if (best < 0 || sum < bestSum) best = c, bestSum = sum;
        }
        if (bestError) *bestError = float(bestSum / (48 * 3));
        return best;
    }

    test::DriverLeakScope driverLeaks;  // llvmpipe's own never-freed shader memory
    std::unique_ptr<test::GlTestContext> context;
    GuiRendererGL renderer;
    std::optional<Gui> gui;
};

TEST_F(PortraitDraw, EachCommanderShowsTheirOwnQuarterAndIndicesAreClamped) {
    const Rect r{160, 30, 135, 180};
    const struct {
        int commander;
        int quarter;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 0}, {-50, 0}, {4, 3}, {99, 3}};
    for (const auto& c : cases) {
        bool drawn = false;
        Draw([&](Gui& g) { drawn = VexCommanders::Portrait(g, r, c.commander); });
        EXPECT_TRUE(drawn) << c.commander;
        float error = 0;
        EXPECT_EQ(QuarterShown(r, &error), c.quarter) << c.commander;
        EXPECT_LT(error, 24) << c.commander;  // close to the picture, not just nearest of four
        // Nothing beside the rectangle.
        EXPECT_EQ(context->Pixel(int(r.x) - 3, int(r.y + r.height / 2)) & 0xFFFFFF00u, 0u);
        EXPECT_EQ(context->Pixel(int(r.Right()) + 3, int(r.y + r.height / 2)) & 0xFFFFFF00u, 0u);
    }
}

TEST_F(PortraitDraw, SmallSlotsDrawFromAFilteredSmallerCopy) {
    const struct {
        float pixelHeight;
        int height;
    } cases[] = {{1000, 320}, {320, 320}, {161, 320}, {160, 160}, {100, 160}, {80, 80}, {41, 80}, {40, 40}, {20, 40}, {0, 40}};
    for (const auto& c : cases) {
        const GuiTexture t = CommanderPortraitAtlas::Shared().Quarter(*gui, 1, c.pixelHeight);
        EXPECT_EQ(t.height, c.height) << c.pixelHeight;
        EXPECT_EQ(t.width, c.height * 3 / 4) << c.pixelHeight;
    }
    // A player-row portrait under a HUD scale of 2: 20 units are 40 pixels.
    const Rect r{40, 20, 15, 20};
    Draw([&](Gui& g) {
        g.SetMatrix(GuiMatrix::Scaling(2, 2));
        VexCommanders::Portrait(g, r, 2);
    });
    float error = 0;
    EXPECT_EQ(QuarterShown({80, 40, 30, 40}, &error), 2);
    EXPECT_LT(error, 40);
}

TEST_F(PortraitDraw, EightPlayerRowsOfPortraitsCostOneDrawCall) {
    Draw([&](Gui& g) {
        for (int i = 0; i < 8; ++i) {
            g.DrawTexture({10, 10 + 26 * float(i), 200, 24}, g.WhiteTexture(), ScaleMode::StretchToFill, {0.1f, 0.2f, 0.3f, 1});
            DrawCosmeticPortrait(g, {20, 12 + 26 * float(i), 15, 20}, i % 6, i % 4);
        }
    });
    EXPECT_EQ(renderer.LastDrawCalls(), 1);
}

TEST_F(PortraitDraw, AMissingAtlasDrawsNothing) {
    CommanderPortraitAtlas::Shared().Reset();
    const auto empty = std::filesystem::temp_directory_path() / ("vex-no-portraits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    std::string error;
    EXPECT_FALSE(CommanderPortraitAtlas::Shared().Load(empty, &error));
    bool drawn = true;
    Draw([&](Gui& g) { drawn = VexCommanders::Portrait(g, {10, 10, 60, 80}, 1); });
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(gui->DrawData().Vertices().empty());
    std::filesystem::remove_all(empty);
}

TEST_F(PortraitDraw, ANewGuiAtADeadOnesAddressGetsFreshPortraits) {
    const Rect r{40, 30, 120, 160};
    // Something else in the first GUI's atlas first, so the portrait sits off the origin.
    Draw([&](Gui& g) {
        VexCollectionFrames::Draw(g, {300, 40, 80, 100}, 3, 0);
        VexCommanders::Portrait(g, r, 2);
    });
    ASSERT_EQ(QuarterShown(r), 2);
    Gui* first = &*gui;
    gui.reset();
    gui.emplace();
    ASSERT_EQ(&*gui, first);  // the same storage: the cache must not trust the address
    Draw([&](Gui& g) { VexCommanders::Portrait(g, r, 2); });
    float error = 0;
    EXPECT_EQ(QuarterShown(r, &error), 2);
    EXPECT_LT(error, 24);
}

TEST_F(PortraitDraw, TheCosmeticPortraitWearsItsFrameAroundTheRectangle) {
    const Rect r{200, 40, 90, 120};
    Draw([&](Gui& g) { DrawCosmeticPortrait(g, r, 1, 3); });
    EXPECT_EQ(QuarterShown({r.x + 12, r.y + 12, r.width - 24, r.height - 24}), 3);
    // The cyan band of style 1 runs just inside the grown rectangle's edge (the octagon's
    // straight sides at mid-height and mid-width).
    const uint32_t left = context->Pixel(int(r.x - 4 + (r.width + 8) * 6.0f / 192), int(r.y + r.height / 2));
    EXPECT_GT(Blue(left), Red(left) + 40);
    EXPECT_GT(Green(left), 80);
    const uint32_t top = context->Pixel(int(r.x + r.width / 2), int(r.y - 4 + (r.height + 8) * 6.0f / 192));
    EXPECT_GT(Blue(top), Red(top) + 40);
    // The draw colour is left as it was.
    gui->BeginFrame({}, kWidth, kHeight);
    gui->SetColor({0.5f, 0.5f, 0.5f, 1});
    DrawCosmeticPortrait(*gui, r, 5, 0);
    EXPECT_FLOAT_EQ(gui->DrawColor().r, 0.5f);
    gui->EndFrame();
}

// The frames pixel by pixel: (x, y) counted from the bottom, as the frames are specified.
TEST(CollectionFrames, BandsRimsBracketsStudsAndGems) {
    auto at = [](const Image& img, int x, int y) { return img.pixels[size_t(y) * VexCollectionFrames::kSize + size_t(x)]; };
    const struct {
        int style, x, y;
        Color32 want;
    } cases[] = {
        {0, 95, 95, {0, 0, 0, 0}},          // the middle is open
        {0, 95, 95 + 84, {20, 36, 54, 230}},  // inner rim (0.08, 0.14, 0.21, 0.9)
        // Band at the top, g = 87.5: base (0.4, 0.5, 0.61) times 0.35 + 0.65 * clamp01(223 / 200).
        {0, 95, 95 + 88, {102, 128, 156, 255}},
        // Band at the bottom, y = 8: times 0.35 + 0.65 * 0.24 = 0.506, alpha too.
        {0, 95, 8, {52, 65, 79, 129}},
        {0, 95, 95 + 94, {0, 0, 0, 0}},     // outside the octagon
        {0, 95 + 94, 95, {0, 0, 0, 0}},
        {0, 2, 2, {0, 0, 0, 0}},            // a cut corner
        // The light line at g = 89.5: B + (1 - B) * 0.35.
        {0, 95, 95 + 90, {155, 172, 190, 255}},
        {1, 95 + 80, 95 + 80, {0, 0, 0, 0}}, // no brackets below style 2
        {2, 96 + 80 - 1, 96 + 70, {186, 115, 61, 255}},  // bracket: e, f > 65, 78 <= g < 84
        {2, 95 + 55, 95 + 90, {210, 164, 129, 255}},     // style 2 has no studs: the light line
        {3, 96 + 55, 96 + 89, {255, 196, 99, 255}},      // stud in Gold
        {4, 95, 95 + 84, {71, 214, 255, 255}},           // the gem, Cyan
        {5, 95, 95 + 84, {255, 255, 255, 255}},          // the gem, white
        {9, 95, 95 + 84, {255, 255, 255, 255}},          // clamped to 5
    };
    for (const auto& c : cases) {
        const Color32 got = at(VexCollectionFrames::Create(c.style), c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 1) << c.style << " @" << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.want.g, 1) << c.style << " @" << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.want.b, 1) << c.style << " @" << c.x << "," << c.y;
        EXPECT_NEAR(got.a, c.want.a, 1) << c.style << " @" << c.x << "," << c.y;
    }
}

TEST(CollectionFrames, OnlyStyleFiveShimmers) {
    const struct {
        int style;
        double time;
        Color want;
    } cases[] = {
        {0, 1.0, {1, 1, 1, 1}},
        {4, 1.0, {1, 1, 1, 1}},
        {5, 0.0, {1, 1 - 0.18f * 0.25f, 1 - 0.47f * 0.25f, 1}},
        {5, 3.14159265 / 4, {1, 1 - 0.18f * 0.5f, 1 - 0.47f * 0.5f, 1}},  // sin = 1: the warmest
        {5, 3 * 3.14159265 / 4, {1, 1, 1, 1}},                             // sin = -1: white
    };
    for (const auto& c : cases) {
        const Color t = VexCollectionFrames::Tint(c.style, c.time);
        EXPECT_NEAR(t.g, c.want.g, 1e-4) << c.style << " " << c.time;
        EXPECT_NEAR(t.b, c.want.b, 1e-4) << c.style << " " << c.time;
    }
}

}  // namespace
}  // namespace vex
