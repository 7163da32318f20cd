/*
 * Plays short pointer gestures, one PointerStep per frame, against GUIs in a GuiHarness and checks
 * who reacts. A click takes a press inside a control and a release inside the same control, and
 * the control pressed first holds the pointer in between, so most cases span several frames on one
 * harness. Hover and press looks are read back from the colours in the draw list. Other tests
 * cover used events, tooltips, and hit tests under matrices, groups and scroll views.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/tests/GuiTestSupport.h"

namespace vex {
namespace {

using test::GuiHarness;
using test::MakeInput;
using test::PointerStep;

// Covers x from 100 to 200 and y from 100 to 140; the kIn point below lies inside it and the kOut
// point outside.
const Rect kButton{100, 100, 100, 40};
constexpr float kIn = 150, kInY = 120, kOut = 20, kOutY = 20;

// Pointer steps for the common gestures.
PointerStep Down(float x, float y, bool touch = false) { return {x, y, true, true, false, touch}; }
// After the position come the flags for pressed this frame, held, released this frame and touch. A
// move sets neither of the two edge flags, so it can neither start nor finish a click.
PointerStep Move(float x, float y, bool held, bool touch = false) { return {x, y, false, held, false, touch}; }
// The pointer no longer counts as held in the frame of its release.
PointerStep Up(float x, float y, bool touch = false) { return {x, y, false, false, true, touch}; }

TEST(GuiPointer, ButtonClicksOnReleaseAfterPressInside) {
    struct Case {
        const char* name;
        std::vector<PointerStep> steps;
        // Index of the step in whose frame the button must report the click, counting from 0.
        int clickFrame;  // -1: never
        bool enabled = true;
    };
    const std::vector<Case> cases = {
        {"mouse press and release inside", {Move(kIn, kInY, false), Down(kIn, kInY), Up(kIn, kInY)}, 2},
        {"mouse press inside, release outside", {Down(kIn, kInY), Move(kOut, kOutY, true), Up(kOut, kOutY)}, -1},
        {"mouse leaves and comes back before release",
         {Down(kIn, kInY), Move(kOut, kOutY, true), Move(kIn, kInY, true), Up(kIn, kInY)}, 3},
        {"mouse press outside, release inside", {Down(kOut, kOutY), Move(kIn, kInY, true), Up(kIn, kInY)}, -1},
        {"press and release within one frame", {{kIn, kInY, true, false, true}}, 0},
        {"hover alone is no click", {Move(kIn, kInY, false), Move(kIn + 5, kInY, false)}, -1},
        {"touch tap", {Down(kIn, kInY, true), Up(kIn, kInY, true)}, 1},
        {"touch held over several frames", {Down(kIn, kInY, true), Move(kIn, kInY, true, true), Up(kIn, kInY, true)}, 2},
        {"touch slides in from outside", {Down(kOut, kOutY, true), Move(kIn, kInY, true, true), Up(kIn, kInY, true)}, -1},
        {"touch slides out", {Down(kIn, kInY, true), Move(kOut, kOutY, true, true), Up(kOut, kOutY, true)}, -1},
        {"disabled button", {Down(kIn, kInY), Up(kIn, kInY)}, -1, false},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so no press left over from the case before can count as the
        // start of a click.
        GuiHarness h;
        int clicked = -1;
        for (size_t f = 0; f < c.steps.size(); ++f) {
            h.Frame(MakeInput(c.steps[f]), [&](Gui& gui) {
                gui.SetEnabled(c.enabled);
                if (gui.Button(kButton, "START")) {
                    // Without this check a second click would merely overwrite the frame number
                    // and could go unnoticed.
                    EXPECT_EQ(clicked, -1) << c.name << ": clicked twice";
                    clicked = static_cast<int>(f);
                }
            });
        }
        EXPECT_EQ(clicked, c.clickFrame) << c.name;
    }
}

// Which background fill the button drew in the last frame.
enum class Shown { Normal, Hover, Active };
// Draws the button for one step and tells its state by which of the skin's fills turns up in the
// draw list. That works only while hover and active have distinct fills and nothing else in the
// frame uses them. Normal is the fallback when neither is found.
Shown ButtonState(GuiHarness& h, const PointerStep& step) {
    h.Frame(MakeInput(step), [&](Gui& gui) { gui.Button(kButton, "OK"); });
    const GuiSkin& skin = h.gui.Skin();
    const GuiDrawList& d = h.gui.DrawData();
    const bool hover = test::HasVertexColor(d, skin.button.hover.fill);
    const bool active = test::HasVertexColor(d, skin.button.active.fill);
    EXPECT_FALSE(hover && active);
    return active ? Shown::Active : hover ? Shown::Hover : Shown::Normal;
}

TEST(GuiPointer, HoverIsForTheMouseOnlyAndActiveFollowsThePress) {
    struct Case {
        const char* name;
        std::vector<PointerStep> steps;
        Shown last;
    };
    const std::vector<Case> cases = {
        {"mouse over", {Move(kIn, kInY, false)}, Shown::Hover},
        {"mouse away", {Move(kOut, kOutY, false)}, Shown::Normal},
        {"mouse pressed on it", {Down(kIn, kInY)}, Shown::Active},
        {"pressed, dragged off", {Down(kIn, kInY), Move(kOut, kOutY, true)}, Shown::Normal},
        {"drag from the map across it", {Down(kOut, kOutY), Move(kIn, kInY, true)}, Shown::Normal},
        {"touch resting on it", {Down(kIn, kInY, true), Move(kIn, kInY, true, true)}, Shown::Active},
        {"finger lifted", {Down(kIn, kInY, true), Up(kIn, kInY, true), {kIn, kInY, false, false, false, true, false}},
         Shown::Normal},
        {"touch never hovers", {{kIn, kInY, false, false, false, true, true}}, Shown::Normal},
    };
    for (const Case& c : cases) {
        GuiHarness h;
        Shown shown = Shown::Normal;
        // Every step is drawn, because the state depends on where the press began, but only the
        // look after the last step is compared.
        for (const PointerStep& s : c.steps) shown = ButtonState(h, s);
        EXPECT_EQ(shown, c.last) << c.name;
    }
}

TEST(GuiPointer, ThePressedControlKeepsThePointerUntilRelease) {
    GuiHarness h;
    // Covers x from 300 to 400, so the point (350, 120) used below is inside B and well away from
    // A.
    const Rect other{300, 100, 100, 40};
    int clicksA = 0, clicksB = 0;
    auto frame = [&](const PointerStep& s) {
        h.Frame(MakeInput(s), [&](Gui& gui) {
            // Button returns true in the frame of the click, which adds 1 to the count.
            clicksA += gui.Button(kButton, "A");
            clicksB += gui.Button(other, "B");
        });
    };
    frame(Down(kIn, kInY));
    // The press began on A, so A keeps the pointer although it is now over B.
    frame(Move(350, 120, true));
    EXPECT_FALSE(test::HasVertexColor(h.gui.DrawData(), h.gui.Skin().button.hover.fill)) << "B must not hover";
    // A sees the release outside its rectangle and B never had the press, so neither counts a
    // click.
    frame(Up(350, 120));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
    // The next press on B works normally.
    frame(Down(350, 120));
    frame(Up(350, 120));
    EXPECT_EQ(clicksB, 1);
}

// Both buttons lie on the same rectangle, and call order decides: the first one takes the press
// and later the release, so the second never clicks although it is drawn on top.
TEST(GuiPointer, EarlierControlsTakeThePressAndMarkItUsed) {
    GuiHarness h;
    int first = 0, second = 0;
    bool usedAfterFirst = false;
    for (const PointerStep& s : {Down(kIn, kInY), Up(kIn, kInY)}) {
        h.Frame(MakeInput(s), [&](Gui& gui) {
            // The used mark starts afresh with each frame, for the release as well as for the
            // press.
            EXPECT_FALSE(gui.EventUsed());
            first += gui.Button(kButton, "top");
            // Has to be read between the two calls, to show that the first button alone marked the
            // event as used.
            usedAfterFirst = gui.EventUsed();
            second += gui.Button(kButton, "under");
        });
        EXPECT_TRUE(usedAfterFirst);
        EXPECT_TRUE(h.gui.EventUsed());
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // A press on empty space is nobody's; UseEvent claims a frame by hand.
    h.Frame(MakeInput(Down(kOut, kOutY)), [&](Gui& gui) { gui.Button(kButton, "x"); });
    EXPECT_FALSE(h.gui.EventUsed());
    h.Frame(MakeInput(Up(kOut, kOutY)), [&](Gui& gui) {
        gui.UseEvent();
        EXPECT_FALSE(gui.Button(kButton, "x"));
    });
    EXPECT_TRUE(h.gui.EventUsed());
}

// Guards the rule for which widgets block what lies beneath them: those with a surface or a
// tooltip do, bare text and pictures do not, and a disabled button still does.
TEST(GuiPointer, PointerOverGuiCountsPanelsAndButtonsNotBareText) {
    struct Case {
        const char* name;
        std::function<void(Gui&)> draw;
        bool over;
    };
    const Rect r{100, 100, 100, 40};
    const std::vector<Case> cases = {
        {"box", [&](Gui& g) { g.Box(r); }, true},
        {"button", [&](Gui& g) { g.Button(r, "b"); }, true},
        {"disabled button", [&](Gui& g) { g.SetEnabled(false); g.Button(r, "b"); }, true},
        {"text field", [&](Gui& g) { g.TextField(r, "t"); }, true},
        {"plain label", [&](Gui& g) { g.Label(r, "l"); }, false},
        {"label with tooltip", [&](Gui& g) { g.Label(r, GuiContent("", "Obrona +25%")); }, true},
        {"picture", [&](Gui& g) { g.DrawTexture(r, g.WhiteTexture()); }, false},
        {"box elsewhere", [&](Gui& g) { g.Box({400, 400, 10, 10}); }, false},
    };
    for (const Case& c : cases) {
        GuiHarness h;
        h.Frame(test::MouseAt(kIn, kInY), c.draw);
        EXPECT_EQ(h.gui.PointerOverGui(), c.over) << c.name;
        // Stays readable until the next frame ends (the map asks before the GUI runs).
        h.gui.BeginFrame(test::MouseAt(kIn, kInY), 800, 600);
        EXPECT_EQ(h.gui.PointerOverGui(), c.over) << c.name;
        h.gui.EndFrame();
        // EndFrame replaces the answer with that of the frame just finished, which drew nothing.
        EXPECT_FALSE(h.gui.PointerOverGui()) << c.name << " (empty frame)";
    }
}

TEST(GuiPointer, TooltipBelongsToTheControlUnderThePointer) {
    GuiHarness h;
    auto draw = [](Gui& gui) {
        gui.Button(kButton, GuiContent("", "Menu meczu"));
        gui.Button({300, 100, 50, 50}, GuiContent("", "Pokaż planetę matkę"));
    };
    // The tooltip is read after the frame, when it names the control that was under the pointer.
    h.Frame(test::MouseAt(kIn, kInY), draw);
    EXPECT_EQ(h.gui.Tooltip(), "Menu meczu");
    h.Frame(test::MouseAt(320, 120), draw);
    EXPECT_EQ(h.gui.Tooltip(), "Pokaż planetę matkę");
    h.Frame(test::MouseAt(kOut, kOutY), draw);
    EXPECT_EQ(h.gui.Tooltip(), "");
    // Touch: only while the finger is down.
    h.Frame(MakeInput(Down(kIn, kInY, true)), draw);
    EXPECT_EQ(h.gui.Tooltip(), "Menu meczu");
    // The last flag says that the pointer is gone: the finger's old position is still passed in
    // but no longer counts.
    h.Frame(MakeInput({kIn, kInY, false, false, false, true, false}), draw);
    EXPECT_EQ(h.gui.Tooltip(), "");
    // Drawn near the pointer on request.
    h.Frame(test::MouseAt(kIn, kInY), [&](Gui& gui) {
        // The controls go first: the frame before ended with an empty tooltip, so the text
        // DrawTooltip shows has to come from this frame's buttons.
        draw(gui);
        gui.DrawTooltip();
    });
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), h.gui.Skin().tooltip.normal.fill));
}

TEST(GuiPointer, MatrixMovesHitTestsWithTheDrawing) {
    struct Case {
        const char* name;
        GuiMatrix matrix;
        Vec2 hit;   // a screen point inside the transformed button
        Vec2 miss;  // the untransformed position, now outside
    };
    // Button at local (10, 10, 40, 20).
    const std::vector<Case> cases = {
        {"translate", GuiMatrix::Translation(200, 100), {230, 120}, {30, 20}},
        {"menu space: offset and scale 2", GuiMatrix::Translation(100, 0) * GuiMatrix::Scaling(2, 2), {170, 50}, {30, 20}},
        {"rotate 90 about the corner", GuiMatrix::Rotation(90, {10, 10}), {0, 40}, {45, 15}},
        {"scale about a point", GuiMatrix::ScalingAbout(0.5f, 0.5f, {10, 10}), {15, 12}, {45, 25}},
    };
    for (const Case& c : cases) {
        // The miss matters as much as the hit: it shows that the old place of the button no longer
        // reacts, so hit test and drawing moved together.
        for (const bool expectHit : {true, false}) {
            GuiHarness h;
            const Vec2 p = expectHit ? c.hit : c.miss;
            int clicks = 0;
            for (const PointerStep& s : {Down(p.x, p.y), Up(p.x, p.y)}) {
                h.Frame(MakeInput(s), [&](Gui& gui) {
                    gui.SetMatrix(c.matrix);
                    clicks += gui.Button({10, 10, 40, 20}, "x");
                });
            }
            EXPECT_EQ(clicks, expectHit ? 1 : 0) << c.name << (expectHit ? " hit" : " miss");
        }
    }
}

TEST(GuiPointer, GroupsOffsetAndClipHitTests) {
    struct Case {
        Vec2 p;
        bool clicks;
    };
    // Group at (200, 200, 100, 100); button at group (50, 50, 100, 30) sticks out to the right.
    const std::vector<Case> cases = {{{260, 260}, true}, {{60, 60}, false}, {{320, 260}, false}};
    for (const Case& c : cases) {
        GuiHarness h;
        int clicks = 0;
        for (const PointerStep& s : {Down(c.p.x, c.p.y), Up(c.p.x, c.p.y)}) {
            h.Frame(MakeInput(s), [&](Gui& gui) {
                gui.BeginGroup({200, 200, 100, 100});
                clicks += gui.Button({50, 50, 100, 30}, "x");
                gui.EndGroup();
            });
        }
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.p.x << "," << c.p.y;
    }
}

// Checks IsOver and LocalPointer under each kind of transformation, then draws a button on the
// same rectangle and compares its hover look. The two must agree, because callers use IsOver for
// custom widgets that should react like the built-in ones.
TEST(GuiPointer, IsOverSeesTheRectangleAsTheControlsDo) {
    struct Case {
        const char* name;
        std::function<void(Gui&)> enter;  // sets up the transformation the rectangle lives in
        Rect rect;
        PointerStep pointer;
        bool over;
        Vec2 local;  // LocalPointer() in the same transformation
    };
    // The view starts at y = 100 and is scrolled by 80, so content y appears at screen y + 20: the
    // row at 120 covers 140 to 176.
    Vec2 scroll{0, 80};
    const auto scrolled = [&](Gui& g) { g.BeginScrollView({100, 100, 200, 100}, scroll, {0, 0, 188, 400}); };
    const auto scaled = [](Gui& g) { g.SetMatrix(GuiMatrix::Translation(100, 0) * GuiMatrix::Scaling(2, 2)); };
    const auto group = [](Gui& g) { g.BeginGroup({200, 200, 100, 100}); };
    const std::vector<Case> cases = {
        {"plain, inside", [](Gui&) {}, {10, 10, 40, 20}, {30, 20}, true, {30, 20}},
        {"plain, right edge is outside", [](Gui&) {}, {10, 10, 40, 20}, {50, 20}, false, {50, 20}},
        {"pointer gone", [](Gui&) {}, {10, 10, 40, 20}, {30, 20, false, false, false, false, false}, false, {30, 20}},
        {"scaled matrix, transformed place", scaled, {10, 10, 40, 20}, {170, 50}, true, {35, 25}},
        {"scaled matrix, untransformed place", scaled, {10, 10, 40, 20}, {30, 20}, false, {-35, 10}},
        {"squashed matrix is over nothing", [](Gui& g) { g.SetMatrix(GuiMatrix::Scaling(0, 1)); },
         {-1000, -1000, 3000, 3000}, {30, 20}, false, {30, 20}},
        {"group moves the origin", group, {50, 50, 100, 30}, {260, 260}, true, {60, 60}},
        {"group clips what sticks out", group, {50, 50, 100, 30}, {320, 260}, false, {120, 60}},
        {"group under a scaled matrix",
         [](Gui& g) {
             g.SetMatrix(GuiMatrix::Scaling(2, 2));
             g.BeginGroup({50, 50, 100, 100});
         },
         {10, 10, 20, 20}, {130, 130}, true, {15, 15}},
        {"scroll view, scrolled row", scrolled, {0, 120, 150, 36}, {150, 150}, true, {50, 130}},
        {"scroll view, row scrolled out of the view", scrolled, {0, 0, 150, 36}, {150, 50}, false, {50, 30}},
        {"scroll view, unscrolled place of the row", scrolled, {0, 120, 150, 36}, {150, 230}, false, {50, 210}},
    };
    for (const Case& c : cases) {
        GuiHarness h;
        // Starts with the wrong answer, so the case fails if the callback never runs.
        bool over = !c.over;
        Vec2 local;
        bool buttonHover = false;
        h.Frame(MakeInput(c.pointer), [&](Gui& gui) {
            c.enter(gui);
            over = gui.IsOver(c.rect);
            local = gui.LocalPointer();
            gui.Button(c.rect, "x");
            // Read inside the callback, right after the button was added to the draw list.
            buttonHover = test::HasVertexColor(gui.DrawData(), gui.Skin().button.hover.fill);
        });
        EXPECT_EQ(over, c.over) << c.name;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.name;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.name;
        // The button on the same rectangle agrees: IsOver is its own hit test.
        EXPECT_EQ(buttonHover, c.over) << c.name << " (button hover)";
    }
}

// Sends wheel steps to a scroll view of ten rows, then clicks at the bottom position and checks
// that the right row answers and that the visible vertices stay in the view.
TEST(GuiPointer, ScrollViewScrollsWithTheWheelAndClipsItsContent) {
    GuiHarness h;
    Vec2 scroll;
    const Rect view{100, 100, 200, 100};
    int clickedRow = -1;
    auto draw = [&](Gui& gui) {
        // The scroll position is the caller's variable: the view updates it, and it has to live on
        // from frame to frame.
        gui.BeginScrollView(view, scroll, {0, 0, 188, 400});
        for (int i = 0; i < 10; ++i) {
            // Rows are 36 high on a pitch of 40, so row i starts at content y = 40 * i.
            if (gui.Button({0, float(i) * 40, 150, 36}, "row")) clickedRow = i;
        }
        gui.EndScrollView();
    };
    GuiInput wheel = test::MouseAt(150, 150);
    wheel.wheel = {0, -2};  // towards the player: content moves up
    h.Frame(wheel, draw);
    // Each wheel step moves the content by 40 units, so two steps give 80.
    EXPECT_FLOAT_EQ(scroll.y, 80);
    EXPECT_TRUE(h.gui.WheelUsed());
    wheel.wheel = {0, -100};
    h.Frame(wheel, draw);
    // The request goes far past the end and is held at the largest offset that still fills the
    // view.
    EXPECT_FLOAT_EQ(scroll.y, 300);  // content 400 - view 100
    // Row 8 sits at content y 320..356 = view y 20..56 → screen 120..156.
    for (const PointerStep& s : {Down(150, 130), Up(150, 130)}) h.Frame(MakeInput(s), draw);
    // Screen y = 130 is content y 130 - 100 + 300 = 330, inside row 8.
    EXPECT_EQ(clickedRow, 8);
    // Everything drawn stays inside the view: what lies outside is cut by the command's clip.
    const GuiDrawList& d = h.gui.DrawData();
    for (const GuiDrawCommand& cmd : d.Commands()) {
        // Goes through the indices rather than the vertex array, so that each vertex is tested
        // against the clip of the command that draws it.
        for (uint32_t k = 0; k < cmd.indexCount; ++k) {
            const GuiVertex& v = d.Vertices()[d.Indices()[cmd.indexOffset + k]];
            // Vertices lying exactly on the right or bottom edge of the clip are let in as well,
            // so that they are checked against the view too.
            const bool visible = cmd.clip.Contains({v.x, v.y}) || v.x == cmd.clip.Right() || v.y == cmd.clip.Bottom();
            if (!visible) continue;
            EXPECT_GE(v.y, view.y);
            EXPECT_LE(v.y, view.Bottom());
            EXPECT_GE(v.x, view.x);
            EXPECT_LE(v.x, view.Right());
        }
    }
}

}  // namespace
}  // namespace vex
