/*
 * Checks how the menu's canvas is laid over screens of many shapes and how drawing and pointing go
 * through that mapping. The pure arithmetic comes first: a screen size and an optional safe area
 * become a scale, a canvas width and an offset, and a screen point is turned back into canvas
 * units. The later tests draw real frames through the harness and read the vertices afterwards, so
 * they need no GL picture.
 */
#include "ui/MenuSpace.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/VexMenuUi.h"
#include "ui/tests/UiTestSupport.h"

namespace vex {
namespace {

TEST(MenuSpace, FitsAndCentresTheCanvasOnScreensOfManyShapes) {
    struct Case {
        float w, h;
        Rect safe;
        float scale, width, offsetX, offsetY;
    };
    // The scale is the smaller of width / 800 and height / 540 of the usable area, and the width
    // is what that scale leaves, up to 1260. For 1024x768 that is min(1.28, 1.42) = 1.28, giving a
    // canvas 800 wide and 540 * 1.28 = 691.2 pixels high, so (768 - 691.2) / 2 = 38.4 remains
    // above it.
    const std::vector<Case> cases = {
        {1920, 1080, {}, 2, 960, 0, 0},                   // 16:9
        {2520, 1080, {}, 2, 1260, 0, 0},                  // 21:9: exactly the widest canvas
        {2800, 1080, {}, 2, 1260, 140, 0},                // wider still: side margins
        {800, 540, {}, 1, 800, 0, 0},
        {1024, 768, {}, 1.28f, 800, 0, 38.4f},            // 4:3: the width decides, bands above and below
        {1280, 720, {0, 0, 0, 0}, 720.f / 540, 960, 0, 0},
        {2400, 1080, {100, 0, 2200, 1080}, 2, 1100, 100, 0},  // a notch on the left
        {1920, 1080, {0, 60, 1920, 1020}, 1020.f / 540, 1920 / (1020.f / 540), 0, 0},  // bar at the bottom
        {10, 10, {}, 0.1f, 100, 0, (10 - 54) / 2.f},              // never below 0.1
        {1920, 1080, {0, 0, -5, 400}, 2, 960, 0, 0},      // an unusable safe area means the whole screen
    };
    for (const Case& c : cases) {
        const MenuSpace m = MenuSpace::For(c.w, c.h, c.safe);
        const std::string at = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_NEAR(m.scale, c.scale, 1e-4) << at;
        EXPECT_NEAR(m.width, c.width, 1e-3) << at;
        EXPECT_NEAR(m.offset.x, c.offsetX, 1e-3) << at;
        EXPECT_NEAR(m.offset.y, c.offsetY, 1e-3) << at;
    }
}

TEST(MenuSpace, PointTurnsBottomLeftScreenPositionsIntoCanvasUnits) {
    const MenuSpace m = MenuSpace::For(2800, 1080);
    // The canvas's top-left corner is 140 pixels in; screen y counts from the bottom.
    const Vec2 topLeft = m.Point(140, 1080);
    EXPECT_NEAR(topLeft.x, 0, 1e-4);
    EXPECT_NEAR(topLeft.y, 0, 1e-4);
    // (2660 - 140) / 2 = 1260 across and (1080 - 0) / 2 = 540 down: the far corner of the widest
    // canvas.
    const Vec2 bottomRight = m.Point(2660, 0);
    EXPECT_NEAR(bottomRight.x, 1260, 1e-3);
    EXPECT_NEAR(bottomRight.y, 540, 1e-3);
    // A safe area raised above a bottom bar moves the canvas up on the screen.
    const MenuSpace raised = MenuSpace::For(1600, 1000, {0, 100, 1600, 900});
    EXPECT_NEAR(raised.scale, 900.f / 540, 1e-4);
    // Screen y 100 is 1000 - 100 = 900 pixels below the top, and 900 / (900 / 540) = 540, the
    // canvas's full height.
    const Vec2 p = raised.Point(raised.offset.x, 100);  // the safe area's bottom edge
    EXPECT_NEAR(p.y, 540, 1e-3);
}

TEST(MenuSpace, BeginDrawsMenuUnitsScaledOntoTheScreenAndEndRestoresTheGui) {
    test::UiHarness h;
    struct Case {
        float w, h, scale, offsetX;
    };
    for (const Case c : {Case{1920, 1080, 2, 0}, Case{2800, 1080, 2, 140}, Case{800, 600, 1, 0}}) {
        Rect drawn;
        float width = 0;
        GuiMatrix before, after;
        Color colourAfter;
        bool enabledAfter = false;
        h.Frame([&](Gui& gui) {
            // Matrix, colour and enabled state all start away from their usual values, so an End
            // that merely reset them to defaults would fail below.
            gui.SetMatrix(GuiMatrix::Translation(3, 4));
            gui.SetColor({0.5f, 0.5f, 0.5f, 1});
            gui.SetEnabled(false);
            before = gui.Matrix();
            width = VexMenuUi::Begin(gui, false);
            EXPECT_EQ(gui.Skin().verticalScrollbar.fixedWidth, 14);
            // Begin has already added quads of its own, so the count taken here tells where the
            // fill's vertices start.
            const size_t quads = gui.DrawData().QuadCount();
            VexMenuUi::Fill(gui, {10, 20, 100, 50}, {0, 1, 0, 1});
            const auto& v = gui.DrawData().Vertices();
            ASSERT_GT(v.size(), quads * 4);
            // A quad is four vertices in a row; the first and third are opposite corners, which
            // gives position and size in screen pixels. At 2800x1080 the fill's left edge lands at
            // 140 + 10 * 2 = 160.
            drawn = {v[quads * 4].x, v[quads * 4].y, v[quads * 4 + 2].x - v[quads * 4].x, v[quads * 4 + 2].y - v[quads * 4].y};
            VexMenuUi::End(gui);
            after = gui.Matrix();
            colourAfter = gui.DrawColor();
            enabledAfter = gui.Enabled();
        }, c.w, c.h);
        const MenuSpace m = MenuSpace::For(c.w, c.h);
        EXPECT_FLOAT_EQ(width, m.width);
        EXPECT_NEAR(drawn.x, c.offsetX + 10 * c.scale, 1e-3) << c.w;
        EXPECT_NEAR(drawn.y, m.offset.y + 20 * c.scale, 1e-3) << c.w;
        EXPECT_NEAR(drawn.width, 100 * c.scale, 1e-3) << c.w;
        EXPECT_NEAR(drawn.height, 50 * c.scale, 1e-3) << c.w;
        EXPECT_EQ(after.tx, before.tx);
        EXPECT_EQ(after.ty, before.ty);
        EXPECT_EQ(colourAfter, (Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_FALSE(enabledAfter);
    }
}

TEST(MenuSpace, HomeScreenDimsLightlyAndShadesItsBottom) {
    test::UiHarness h;
    // The two kinds of screen share the dimming colour and differ in its alpha, so searching for
    // the exact colour also checks the strength.
    const Color homeDim{VexMenuUi::Dim.r, VexMenuUi::Dim.g, VexMenuUi::Dim.b, 0.1f};
    const Color pageDim{VexMenuUi::Dim.r, VexMenuUi::Dim.g, VexMenuUi::Dim.b, 0.83f};
    size_t homeQuads = 0, pageQuads = 0;
    h.Frame([&](Gui& gui) {
        VexMenuUi::Begin(gui, true);
        VexMenuUi::End(gui);
        homeQuads = gui.DrawData().QuadCount();
    }, 1280, 720);
    // Read before the next frame replaces the draw data. The dimming has to span the whole screen
    // in pixels, not just the canvas.
    const Rect home = test::UiBoundsOfColor(h.gui.DrawData(), homeDim);
    EXPECT_EQ(home.width, 1280);
    EXPECT_EQ(home.height, 720);
    h.Frame([&](Gui& gui) {
        VexMenuUi::Begin(gui, false);
        VexMenuUi::End(gui);
        pageQuads = gui.DrawData().QuadCount();
    }, 1280, 720);
    EXPECT_EQ(test::UiBoundsOfColor(h.gui.DrawData(), pageDim).width, 1280);
    EXPECT_EQ(homeQuads, pageQuads + 1);  // the shade
}

}  // namespace
}  // namespace vex
