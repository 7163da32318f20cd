// What the toolkit's pictures look like on screen: drawn through the GUI's GL renderer into an
// offscreen picture and read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"
#include "ui/tests/UiTestSupport.h"

namespace vex {
namespace {

using test::Blue;
using test::Green;
using test::Red;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class UiPixels : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        picture = std::make_unique<test::UiPicture>(kWidth, kHeight);
        ASSERT_TRUE(picture->Ok()) << picture->Error();
    }
    void Draw(const std::function<void(Gui&)>& draw) {
        h.Frame(draw, kWidth, kHeight, test::Pointer(-100, -100));
        picture->Render(h.gui);
    }
    test::UiHarness h;
    std::unique_ptr<test::UiPicture> picture;
};

TEST_F(UiPixels, GoldFrameKeepsItsRimAndCutCornersAtAnySize) {
    for (const Rect r : {Rect{40, 40, 400, 200}, Rect{100, 100, 60, 40}}) {
        Draw([&](Gui& g) { VexMenuUi::GoldFrame(g, r); });
        const int x0 = int(r.x), y0 = int(r.y), x1 = int(r.Right()) - 1, y1 = int(r.Bottom()) - 1;
        const int cx = int(r.x + r.width / 2), cy = int(r.y + r.height / 2);
        // Rim: gold along the top edge two pixels in (bright at the top of the panel).
        const uint32_t top = picture->Pixel(cx, y0 + 1);
        EXPECT_GT(Red(top), 140) << r.width;
        EXPECT_GT(Red(top), Blue(top) + 60) << r.width;
        // Inside: the dark blue-grey fill.
        const uint32_t mid = picture->Pixel(cx, cy);
        EXPECT_LT(Red(mid), 25) << r.width;
        EXPECT_GT(Blue(mid), Red(mid)) << r.width;
        // Left and right rims keep their 3-pixel width (nine-slice corners unscaled).
        EXPECT_GT(Red(picture->Pixel(x0 + 1, cy)), 60) << r.width;
        EXPECT_GT(Red(picture->Pixel(x1 - 1, cy)), 60) << r.width;
        EXPECT_LT(Red(picture->Pixel(x0 + 6, cy)), 30) << r.width;
        // The cut corners show the background.
        for (auto [x, y] : {std::pair{x0 + 1, y0 + 1}, std::pair{x1 - 1, y0 + 1}, std::pair{x0 + 1, y1 - 1}, std::pair{x1 - 1, y1 - 1}})
            EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF00u, 0u) << r.width << " corner " << x << "," << y;
        // Nothing outside the rectangle.
        EXPECT_EQ(picture->Pixel(x0 - 2, cy) & 0xFFFFFF00u, 0u);
        EXPECT_EQ(picture->Pixel(cx, y1 + 2) & 0xFFFFFF00u, 0u);
    }
}

TEST_F(UiPixels, PrimaryButtonIsGoldWithDarkCaptionAndHoverLightensIt) {
    const Rect r{200, 150, 240, 60};
    Draw([&](Gui& g) { VexMenuUi::Button(g, r, "GRAJ", true, true, 20); });
    // Sample beside the caption: the gold fill.
    const uint32_t fill = picture->Pixel(220, 180);
    EXPECT_GT(Red(fill), 200);
    EXPECT_GT(Green(fill), 130);
    EXPECT_LT(Blue(fill), 110);
    // The caption's dark pixels sit in the middle.
    int dark = 0;
    for (int y = 165; y < 195; ++y)
        for (int x = 280; x < 360; ++x) dark += Red(picture->Pixel(x, y)) < 80;
    EXPECT_GT(dark, 40);
    h.Frame([&](Gui& g) { VexMenuUi::Button(g, r, "GRAJ", true, true, 20); }, kWidth, kHeight, test::Pointer(220, 180));
    picture->Render(h.gui);
    const uint32_t hover = picture->Pixel(220, 180);
    EXPECT_GT(Green(hover), Green(fill) + 20);  // primaryHover is paler
}

TEST_F(UiPixels, IconsTakeTheirTintAndShape) {
    const Rect r{100, 100, 128, 128};  // twice the icon's size
    Draw([&](Gui& g) { g.DrawTexture(r, VexMenuIcons::Get(g, 7), ScaleMode::StretchToFill, {1, 0, 0, 1}); });
    // The cross: its centre and its arms are red, the space between the arms is not.
    const uint32_t centre = picture->Pixel(164, 164);
    EXPECT_GT(Red(centre), 200);
    EXPECT_LT(Green(centre), 30);
    EXPECT_GT(Red(picture->Pixel(100 + 2 * 20, 100 + 2 * 20)), 200);   // texel (20, 44) from the top
    EXPECT_LT(Red(picture->Pixel(100 + 2 * 32, 100 + 2 * 12)), 10);    // above the centre
    EXPECT_LT(Red(picture->Pixel(100 + 2 * 12, 100 + 2 * 32)), 10);    // left of the centre

    // The EMP bolt in cyan: its top point is up and to the right of its bottom one.
    Draw([&](Gui& g) { g.DrawTexture(r, SkillIcons::Get(g, 2), ScaleMode::StretchToFill, VexMenuUi::Cyan); });
    const uint32_t top = picture->Pixel(100 + 2 * 38 - 2, 100 + 2 * (63 - 55) + 3);
    const uint32_t bottom = picture->Pixel(100 + 2 * 24 + 1, 100 + 2 * (63 - 9) - 3);
    EXPECT_GT(Blue(top), 150);
    EXPECT_GT(Blue(bottom), 150);
    EXPECT_LT(Red(top), 120);
    EXPECT_EQ(picture->Pixel(100 + 2 * 50, 100 + 2 * 50) & 0xFFFFFF00u, 0u);

    // The fleet badge tinted with a player colour: bright rim, dark inside.
    Draw([&](Gui& g) { g.DrawTexture(r, VexmoraUi::FleetBadge(g), ScaleMode::StretchToFill, {0.2f, 1, 0.2f, 1}); });
    EXPECT_GT(Green(picture->Pixel(100 + 10, 164)), 180);  // the rim beside the left edge (x = 8)
    EXPECT_LT(Green(picture->Pixel(164, 164)), 40);        // inside
    EXPECT_EQ(picture->Pixel(100 + 1, 100 + 1) & 0xFFFFFF00u, 0u);  // the cut top corner
}

TEST_F(UiPixels, AScreenOfWidgetsAndIconsIsAHandfulOfDrawCalls) {
    Draw([&](Gui& g) {
        const float w = VexMenuUi::Begin(g, false);
        VexMenuUi::Card(g, {20, 20, w - 40, 400});
        VexMenuUi::Fit(g, {40, 30, 300, 30}, "DOWÓDCA FLOTY", 22, VexMenuUi::Gold, true);
        for (int i = 0; i < 4; ++i) {
            VexMenuUi::IconButton(g, {40 + 70 * float(i), 80, 60, 60}, SkillIcons::Get(g, i), VexMenuUi::Cyan);
            VexMenuUi::Cooldown(g, {40 + 70 * float(i), 150, 40, 40}, 3.0f * float(i + 1), 20);
        }
        for (int i = 0; i < 5; ++i) VexMenuUi::Nav(g, {40 + 120 * float(i), 220, 110, 80}, i, "MENU");
        VexMenuUi::Button(g, {40, 320, 200, 44}, "GRAJ", true);
        VexMenuUi::Button(g, {260, 320, 200, 44}, "WRÓĆ");
        VexMenuUi::Metric(g, {480, 320, 160, 70}, "ZWYCIĘSTWA", "12");
        VexMenuUi::Alert(g, {40, 380, 400, 36}, "Brak połączenia z serwerem");
        VexMenuUi::Footer(g, w, "Vexmora");
        VexMenuUi::End(g);
    });
    // Text, panels, fills and icons share the atlas: the whole screen is one or two batches.
    EXPECT_LE(picture->DrawCalls(), 3);
    EXPECT_GE(picture->DrawCalls(), 1);
}

}  // namespace
}  // namespace vex
