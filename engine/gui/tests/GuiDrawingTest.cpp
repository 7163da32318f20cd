/*
 * Runs one-frame GUIs in a GuiHarness and judges the drawing by the vertices and commands left in
 * the draw list, without comparing pixels. Each frame callback issues widget calls with a chosen
 * style; afterwards the tests find the result by vertex colour or by quad position. They cover
 * text placement and measuring, nine-slice and scaled pictures, tinting, borrowed state looks and
 * batching. Because the draw list belongs to the last frame, it has to be read or copied before
 * the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gui/tests/GuiTestSupport.h"

namespace vex {
namespace {

using test::GuiHarness;

// Bounds of the glyph quads (atlas quads other than the plain white ones) of the last frame.
Rect GlyphBounds(const Gui& gui, const Color& textColor) { return test::BoundsOfColor(gui.DrawData(), textColor); }

// The text colour doubles as a marker: GlyphBounds and the vertex loops find the glyphs by it, so
// nothing else drawn in the frame may use the same colour.
GuiStyle TextStyle(TextAnchor anchor, int size = 16) {
    GuiStyle s;
    s.normal.textColor = Color{1, 1, 0, 1};
    s.alignment = anchor;
    s.fontSize = size;
    return s;
}

TEST(GuiDrawing, AlignmentPlacesTextInTheNineAnchors) {
    const Rect r{100, 100, 300, 120};
    struct Case {
        TextAnchor anchor;
        int column, row;
    };
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},   {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1},  {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},   {TextAnchor::LowerRight, 2, 2},
    };
    // Each anchor gets its own harness, so the draw list holds this label alone.
    for (const Case& c : cases) {
        GuiHarness h;
        const GuiStyle style = TextStyle(c.anchor);
        h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.Label(r, "ZWYCIĘSTWO", style); });
        const Rect b = GlyphBounds(h.gui, *style.normal.textColor);
        ASSERT_FALSE(b.width <= 0) << int(c.anchor);
        // Slack is the room the text leaves in the rectangle. Column 0 puts none of it on the
        // left, column 1 half and column 2 all of it; rows share out the vertical slack the same
        // way from the top.
        const float slackX = r.width - b.width, slackY = r.height - b.height;
        const float left = b.x - r.x, top = b.y - r.y;
        EXPECT_NEAR(left, slackX * 0.5f * c.column, 3) << int(c.anchor);
        EXPECT_NEAR(top, slackY * 0.5f * c.row, 6) << int(c.anchor);
    }
}

TEST(GuiDrawing, ClippingKeepsTextInsideItsRectangleAndWrapMatchesCalcHeight) {
    GuiHarness h;
    GuiStyle clipped = TextStyle(TextAnchor::MiddleLeft, 20);
    const Rect small{50, 50, 60, 14};
    // The text is both too long for 60 units and, at size 20, too tall for 14, so all four sides
    // are put to the test.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.Label(small, "Bardzo długi napis, który nie mieści się", clipped); });
    const Rect b = GlyphBounds(h.gui, *clipped.normal.textColor);
    EXPECT_GE(b.x, small.x);
    EXPECT_GE(b.y, small.y);
    EXPECT_LE(b.Right(), small.Right());
    EXPECT_LE(b.Bottom(), small.Bottom());

    GuiStyle wrapped = TextStyle(TextAnchor::UpperLeft, 14);
    wrapped.wordWrap = true;
    // The first two values pad left and right, the last two top and bottom.
    wrapped.padding = {5, 5, 3, 3};
    const std::string text = "Zdobądź planetę matkę przeciwnika i utrzymaj ją przez pięć sekund.";
    float height = 0;
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        // The height is measured inside the frame and used at once for the label, so measuring and
        // drawing must break the lines alike for the checks below to hold.
        height = gui.CalcHeight(wrapped, text, 160);
        gui.Label({0, 0, 160, height}, text, wrapped);
    });
    const Rect w = GlyphBounds(h.gui, *wrapped.normal.textColor);
    // More than 42 units means that the text really wrapped; on a single line the checks below
    // would prove little.
    EXPECT_GT(height, 3 * 14);
    // The width of 160 less the right padding of 5 is 155; the extra half unit allows for
    // rounding.
    EXPECT_LE(w.Right(), 155.5f);
    EXPECT_LE(w.Bottom(), height);
    EXPECT_GT(w.Bottom(), height - 3 - 16);  // the last line reaches the bottom
}

TEST(GuiDrawing, CalcSizeGrowsWithTextAndIncludesPadding) {
    GuiHarness h;
    GuiStyle style = TextStyle(TextAnchor::MiddleCenter, 16);
    const Vec2 narrow = h.gui.CalcSize(style, "iii");
    const Vec2 wide = h.gui.CalcSize(style, "WWW");
    EXPECT_GT(wide.x, narrow.x);
    style.padding = {8, 8, 2, 2};
    const Vec2 padded = h.gui.CalcSize(style, "WWW");
    // Padding adds both sides on each axis: 8 + 8 across and 2 + 2 down.
    EXPECT_FLOAT_EQ(padded.x, wide.x + 16);
    EXPECT_FLOAT_EQ(padded.y, wide.y + 4);
    style.bold = true;
    EXPECT_GT(h.gui.CalcSize(style, "WWW").x, padded.x);
    // Measured in the current coordinates: under a scale of 2 the same text is half as wide
    // in local units, give or take the rounding of the doubled raster.
    h.gui.BeginFrame(test::MouseAt(0, 0), 800, 600);
    h.gui.SetMatrix(GuiMatrix::Scaling(2, 2));
    const Vec2 scaled = h.gui.CalcSize(style, "WWW");
    h.gui.EndFrame();
    EXPECT_NEAR(scaled.x, h.gui.CalcSize(style, "WWW").x, 2);
}

TEST(GuiDrawing, TextIsRasterisedAtTheScreenScaleAndSnappedToPixels) {
    GuiHarness h;
    const GuiStyle style = TextStyle(TextAnchor::UpperLeft, 14);
    Rect plain, doubled;
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.Label({0, 0, 300, 40}, "H", style); });
    plain = GlyphBounds(h.gui, *style.normal.textColor);
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        // The offset of 10.3 is deliberately fractional: glyph quads would land between pixels if
        // the text were not snapped after the transformation.
        gui.SetMatrix(GuiMatrix::Translation(10.3f, 0) * GuiMatrix::Scaling(2, 2));
        gui.Label({0, 0, 300, 40}, "H", style);
    });
    doubled = GlyphBounds(h.gui, *style.normal.textColor);
    // Doubling is only approximate, since the larger glyph is rasterised anew and its bitmap has
    // whole-pixel bounds.
    EXPECT_NEAR(doubled.height, 2 * plain.height, 2);
    // A glyph quad covers whole pixels: its bitmap is drawn 1:1.
    for (const GuiVertex& v : h.gui.DrawData().Vertices()) {
        if (v.color != PackColor(*style.normal.textColor)) continue;
        EXPECT_NEAR(v.x, std::round(v.x), 1e-3f) << v.x << "," << v.y << " uv " << v.u << "," << v.v;
        EXPECT_NEAR(v.y, std::round(v.y), 1e-3f) << v.x << "," << v.y;
    }
}

TEST(GuiDrawing, NineSliceKeepsCornersAndStretchesTheMiddle) {
    GuiHarness h;
    std::vector<uint8_t> px(64 * 64 * 4, 200);
    GuiStyle panel;
    panel.normal.background = h.gui.CreateImage(64, 64, px.data());
    ASSERT_TRUE(panel.normal.background.Valid());
    // Borders of 16 on a 64 x 64 picture leave 32 x 32 texels for the middle.
    panel.border = {16, 16, 16, 16};
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.Box({100, 100, 300, 80}, "", panel); });
    const auto& v = h.gui.DrawData().Vertices();
    // Nine separate quads of four vertices, row by row, so the centre is the fifth and starts at
    // vertex 16. In each quad, vertex 0 is the top-left corner and vertex 2 the bottom-right one.
    ASSERT_EQ(v.size(), 9u * 4);
    // First quad: the top-left corner, 16x16 on screen and 16x16 texels of the picture.
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[2].x, 116);
    EXPECT_FLOAT_EQ(v[2].y, 116);
    EXPECT_FLOAT_EQ(v[2].u - v[0].u, 16);
    EXPECT_FLOAT_EQ(v[2].v - v[0].v, 16);
    // The centre quad stretches: 268 x 48 on screen from 32 x 32 texels.
    const GuiVertex* centre = &v[4 * 4];
    // The borders take 32 units from each side length: 300 - 32 = 268 and 80 - 32 = 48.
    EXPECT_FLOAT_EQ(centre[2].x - centre[0].x, 268);
    EXPECT_FLOAT_EQ(centre[2].y - centre[0].y, 48);
    EXPECT_FLOAT_EQ(centre[2].u - centre[0].u, 32);
    // A rectangle smaller than the borders shrinks them instead of turning inside out.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.Box({0, 0, 20, 20}, "", panel); });
    // Two borders of 16 need 32 units but the box has 20. Unshrunk, the left border would end at
    // 16 and the right one start at 4, so the slices would cross.
    for (const GuiVertex& q : h.gui.DrawData().Vertices()) {
        EXPECT_GE(q.x, 0);
        EXPECT_LE(q.x, 20);
    }
}

TEST(GuiDrawing, ScaleModesKeepOrCoverTheProportions) {
    GuiHarness h;
    // Number 42 serves only as an identity, looked for in the draw command at the end; the size is
    // what the scale modes work from.
    const GuiTexture wide{42, 200, 100};  // a GL texture, 2:1
    const Rect square{0, 0, 100, 100};
    // The lambda returns the vertices by value, so the result of one mode stays valid after the
    // next frame has refilled the draw list.
    auto draw = [&](ScaleMode mode) {
        h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.DrawTexture(square, wide, mode); });
        return h.gui.DrawData().Vertices();
    };
    const auto stretch = draw(ScaleMode::StretchToFill);
    ASSERT_EQ(stretch.size(), 4u);
    EXPECT_FLOAT_EQ(stretch[2].y - stretch[0].y, 100);
    // Coordinates of a GL texture run from 0 to 1, unlike the texel units of the atlas picture in
    // the nine-slice test.
    EXPECT_FLOAT_EQ(stretch[0].v, 1);  // GL rows start at the bottom
    EXPECT_FLOAT_EQ(stretch[2].v, 0);
    const auto fit = draw(ScaleMode::ScaleToFit);
    // Fitting 2:1 into 100 x 100 gives 100 x 50, centred with 25 units free above and below.
    EXPECT_FLOAT_EQ(fit[0].y, 25);
    EXPECT_FLOAT_EQ(fit[2].y, 75);
    EXPECT_FLOAT_EQ(fit[2].x - fit[0].x, 100);
    const auto crop = draw(ScaleMode::ScaleAndCrop);
    EXPECT_FLOAT_EQ(crop[2].x - crop[0].x, 100);
    // To cover the square, the picture would be 200 x 100, of which only the middle 100 fits: the
    // range from 0.25 to 0.75.
    EXPECT_FLOAT_EQ(crop[0].u, 0.25f);
    EXPECT_FLOAT_EQ(crop[2].u, 0.75f);
    ASSERT_EQ(h.gui.DrawData().Commands().size(), 1u);
    EXPECT_EQ(h.gui.DrawData().Commands()[0].texture, 42u);
}

TEST(GuiDrawing, ColoursTintAndDisabledControlsAreDimmed) {
    GuiHarness h;
    GuiStyle style;
    style.normal.fill = {1, 1, 1, 1};
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        gui.SetBackgroundColor({1, 0, 0, 1});
        gui.Box({0, 0, 10, 10}, "", style);
        gui.SetColor({1, 1, 1, 0.5f});
        gui.SetBackgroundColor({0, 1, 0, 1});
        gui.Box({20, 0, 10, 10}, "", style);
        gui.SetColor({1, 1, 1, 1});
        gui.SetBackgroundColor({1, 1, 1, 1});
        gui.SetEnabled(false);
        gui.Button({40, 0, 10, 10}, "", style);
    });
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), {1, 0, 0, 1}));
    // The draw colour multiplies the background colour: green with alpha 1 times white with alpha
    // 0.5.
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), {0, 1, 0, 0.5f}));
    // Both colours were back at white before the button, so this half alpha can come only from the
    // disabled state.
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), {1, 1, 1, 0.5f}));
    // The next frame starts from white, enabled and the identity matrix again.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        EXPECT_TRUE(gui.Enabled());
        EXPECT_TRUE(gui.Matrix().IsIdentity());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(gui.DrawColor(), (Color{1, 1, 1, 1}));
    });
}

TEST(GuiDrawing, StateWithoutItsOwnLookBorrowsTheNormalOne) {
    GuiHarness h;
    GuiStyle style;
    style.normal.fill = {0.2f, 0.2f, 0.2f, 1};
    style.normal.textColor = Color{0, 0, 1, 1};
    // The pointer lies on the button, so it is drawn hovered, a state for which the style sets
    // neither fill nor text colour.
    h.Frame(test::MouseAt(5, 5), [&](Gui& gui) { gui.Button({0, 0, 100, 30}, "Ok", style); });
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), style.normal.fill));
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), *style.normal.textColor));
}

TEST(GuiDrawing, ThreeHundredWidgetsCostAFewCommands) {
    GuiHarness h;
    // Panels in their own GL texture (as the menus' generated tiles may be) and in the atlas.
    std::vector<uint8_t> px(64 * 64 * 4, 180);
    GuiStyle card;
    card.normal.background = GuiTexture{77, 64, 64};
    card.border = {16, 16, 16, 16};
    GuiStyle button = h.gui.Skin().button;
    button.normal.background = h.gui.CreateImage(64, 64, px.data());
    button.border = {16, 16, 16, 16};
    h.Frame(test::MouseAt(3, 3), [&](Gui& gui) {
        for (int i = 0; i < 300; ++i) {
            // Cells of 60 x 32 on a 64 x 36 pitch never overlap, which leaves the draw list free
            // to gather the three kinds of widget into a few batches.
            const Rect cell{float(i % 15) * 64, float(i / 15) * 36, 60, 32};
            switch (i % 3) {
                case 0: gui.Label(cell, "Gracz " + std::to_string(i)); break;
                case 1: gui.Box(cell, "Karta", card); break;
                default: gui.Button(cell, "GRAJ", button); break;
            }
        }
    });
    // The bound matters relative to 300 widgets: without merging, alternating textures would cost
    // commands in the hundreds.
    EXPECT_LE(h.gui.DrawData().Commands().size(), 8u);
    EXPECT_GT(h.gui.DrawData().QuadCount(), 1000u);
}

}  // namespace
}  // namespace vex
