/*
 * Draws GUI frames through a GL renderer and checks the pixels read back and the number of draw
 * calls. Each test fills a frame through the harness, which leaves draw data and a font atlas in
 * the Gui; Render hands both to the renderer and reads the picture back for the Pixel checks.
 * Pixels are packed with red in the top byte and alpha in the lowest, so 0x0000FFFF is opaque blue
 * and 0x000000FF is the black clear colour.
 */
#include "engine/gui/GuiRendererGL.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>

#include "engine/gl/tests/GlTestContext.h"
#include "engine/gui/tests/GuiTestSupport.h"

namespace vex {
namespace {

using test::Blue;
using test::Green;
using test::Red;

class GuiRendererGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<test::GlTestContext>(kWidth, kHeight);
        ASSERT_TRUE(gl->Ok()) << gl->Error();
        // Needs the context from the lines above; a failed assertion in SetUp also keeps the test
        // body from running.
        ASSERT_TRUE(renderer.Init()) << renderer.Error();
    }
    // Call after h.Frame, whose draw data and atlas it uses. Passing the same size twice keeps one
    // GUI unit equal to one pixel, so the tests can use widget coordinates as pixel coordinates.
    void Render() {
        gl->Clear(0, 0, 0, 1);
        renderer.Render(h.gui.DrawData(), h.gui.Atlas(), kWidth, kHeight, kWidth, kHeight);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        gl->ReadBack();
    }

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;
    test::DriverLeakScope driverLeaks;  // first member: spans the whole test
    // Declared before the renderer: members are destroyed in reverse order, so the renderer goes
    // while the context still exists.
    std::unique_ptr<test::GlTestContext> gl;
    test::GuiHarness h;
    GuiRendererGL renderer;
};

TEST_F(GuiRendererGLTest, PanelWithPolishTextButtonAndFieldLandsWhereDrawn) {
    const Rect panel{40, 40, 400, 240};
    const Rect label{60, 60, 360, 40};
    GuiStyle panelStyle;
    panelStyle.normal.fill = {0, 0, 1, 1};  // pure blue panel
    GuiStyle labelStyle;
    labelStyle.normal.textColor = Color{1, 1, 0, 1};  // yellow text
    labelStyle.fontSize = 28;
    labelStyle.bold = true;
    labelStyle.alignment = TextAnchor::MiddleCenter;
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        gui.Box(panel, "", panelStyle);
        gui.Label(label, "ZWYCIĘSTWO ąćęłńóśźż…", labelStyle);
        gui.Button({60, 120, 160, 40}, "GRAJ");
        gui.TextField({60, 180, 360, 36}, "Łukasz");
    }, kWidth, kHeight);
    Render();

    // Yellow text pixels inside the label; none of them outside it.
    int textPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = gl->Pixel(x, y);
            // With plain blending, a glyph edge of coverage a over the blue panel has red 255a and
            // blue 255(1 - a), so a pixel counts from a coverage of about 0.61.
            const bool yellowish = Red(p) > 150 && Green(p) > 150 && Blue(p) < 100;
            if (!yellowish) continue;
            // The half offsets test the pixel's centre, so pixels on the label's border fall
            // clearly on one side.
            if (label.Contains({x + 0.5f, y + 0.5f})) {
                ++textPixels;
            } else {
                ADD_FAILURE() << "text colour outside the label at " << x << "," << y;
                return;
            }
        }
    }
    EXPECT_GT(textPixels, 400);
    // The panel's own colour in its empty corner, the clear colour outside it.
    EXPECT_EQ(gl->Pixel(45, 270), 0x0000FFFFu);
    EXPECT_EQ(gl->Pixel(430, 50), 0x0000FFFFu);
    EXPECT_EQ(gl->Pixel(20, 20), 0x000000FFu);
    EXPECT_EQ(gl->Pixel(460, 300), 0x000000FFu);
    // The panel covers x from 40 up to but not including 440, so columns 39 and 440 are the
    // nearest ones outside it.
    EXPECT_EQ(gl->Pixel(39, 160), 0x000000FFu);
    EXPECT_EQ(gl->Pixel(440, 160), 0x000000FFu);
    // The button and the field paint their own backgrounds over the panel.
    const uint32_t button = gl->Pixel(64, 124);
    EXPECT_NE(button, 0x0000FFFFu);
    EXPECT_GT(Red(button), 20);
    // Four pixels in from the field's top right corner, away from the text that starts at the
    // left.
    const uint32_t field = gl->Pixel(416, 184);
    EXPECT_LT(Blue(field), 100);
    // The field's text is drawn too (light pixels inside the field).
    int fieldText = 0;
    for (int y = 180; y < 216; ++y) {
        for (int x = 60; x < 200; ++x) fieldText += Red(gl->Pixel(x, y)) > 150 ? 1 : 0;
    }
    EXPECT_GT(fieldText, 30);
    // Panel, label, button and field must share batches to stay within two calls.
    EXPECT_LE(renderer.LastDrawCalls(), 2);
}

TEST_F(GuiRendererGLTest, GroupsClipOnTheGpuAndGrowingAtlasStaysCorrect) {
    GuiStyle fill;
    fill.normal.fill = {0, 1, 0, 1};
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        gui.BeginGroup({100, 100, 50, 50});
        // In group coordinates this box starts at -100, which is 0 on screen, and reaches 400. It
        // therefore covers x = 99 and x = 151 too, and only the group's clip to 100..150 can keep
        // those pixels black.
        gui.Box({-100, -100, 400, 400}, "", fill);
        gui.EndGroup();
    }, kWidth, kHeight);
    Render();
    EXPECT_EQ(gl->Pixel(120, 120), 0x00FF00FFu);
    EXPECT_EQ(gl->Pixel(99, 120), 0x000000FFu);
    EXPECT_EQ(gl->Pixel(151, 120), 0x000000FFu);

    // Many sizes of text force the atlas to grow after the first upload; it must be re-sent.
    const int before = h.gui.Atlas().Width();
    GuiStyle big;
    big.normal.textColor = Color{1, 1, 1, 1};
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        // Twenty sizes, 10 to 86 in steps of 4, each request the whole alphabet.
        for (int size = 10; size < 90; size += 4) {
            big.fontSize = size;
            gui.Label({0, 0, 10, 10}, "ĄĆĘŁŃÓŚŹŻąćęłńóśźżABCDEFGHIJKLMNOPQRSTUVWXYZ", big);
        }
        big.fontSize = 40;
        gui.Label({10, 200, 400, 60}, "ŻÓŁW", big);
    }, kWidth, kHeight);
    // Without real growth the pixel check below would prove nothing about sending the atlas again.
    EXPECT_GT(h.gui.Atlas().Width(), before);
    Render();
    int white = 0;
    for (int y = 200; y < 260; ++y) {
        // Exact white counts only fully covered pixels, not blended glyph edges.
        for (int x = 10; x < 200; ++x) white += gl->Pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
    }
    EXPECT_GT(white, 100);
}

TEST_F(GuiRendererGLTest, ThreeHundredWidgetsInAtMostEightDrawCalls) {
    std::vector<uint8_t> px(64 * 64 * 4, 160);
    GuiStyle card = h.gui.Skin().box;
    card.normal.background = h.gui.CreateImage(64, 64, px.data());
    card.border = {16, 16, 16, 16};
    h.Frame(test::MouseAt(100, 100), [&](Gui& gui) {
        for (int i = 0; i < 300; ++i) {
            // Twelve columns of 40 and 25 rows of 12.8 fill the 480 by 320 picture exactly.
            const Rect cell{float(i % 12) * 40, float(i / 12) * 12.8f, 38, 12};
            // Text, a custom image and skinned buttons alternate, so batching has to survive a
            // change of content at every widget.
            switch (i % 3) {
                case 0: gui.Label(cell, "Łódź " + std::to_string(i)); break;
                case 1: gui.Box(cell, "", card); break;
                default: gui.Button(cell, "OK"); break;
            }
        }
    }, kWidth, kHeight);
    Render();
    // The lower bound stops an empty frame from passing.
    EXPECT_GE(renderer.LastDrawCalls(), 1);
    EXPECT_LE(renderer.LastDrawCalls(), 8);
    std::printf("300 widgets: %d draw call(s), %zu quads\n", renderer.LastDrawCalls(), h.gui.DrawData().QuadCount());
}

}  // namespace
}  // namespace vex
