/*
 * Checks how one frame of raw Input becomes the GuiInput that the GUI reads. Each case sends
 * events into a fresh Input, converts it with MakeGuiInput for a screen 120 high, and inspects the
 * pointer, the ordered edit list, the wheel or the touch flags.
 */
#include "engine/gui/GuiInputBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vex {
namespace {

// Reduces the edits to their keys, in order, so that a whole sequence can be compared at once.
std::vector<GuiKey> Keys(const GuiInput& in) {
    std::vector<GuiKey> keys;
    for (const GuiEdit& e : in.edits) keys.push_back(e.key);
    return keys;
}

TEST(GuiInputBridge, MapsTheFramesInputToGuiTerms) {
    struct Case {
        const char* name;
        std::function<void(Input&)> events;
        bool touchScheme;
        std::function<void(const GuiInput&)> check;
    };
    const std::vector<Case> cases = {
        {"pointer flips to a top-left origin and presses", [](Input& in) { in.OnMouseButton(MouseButton::Left, true, {40, 30}); },
         false,
         [](const GuiInput& g) {
             EXPECT_FLOAT_EQ(g.pointer.x, 40);
             // Input counts y from the bottom and the GUI from the top: 120 - 30 = 90.
             EXPECT_FLOAT_EQ(g.pointer.y, 90);
             EXPECT_TRUE(g.pointerDown && g.pointerHeld && !g.pointerUp && !g.touch && g.pointerPresent);
         }},
        {"right button is no pointer press", [](Input& in) { in.OnMouseButton(MouseButton::Right, true, {1, 1}); }, false,
         [](const GuiInput& g) { EXPECT_FALSE(g.pointerDown || g.pointerHeld); }},
        {"text and keys keep their order, repeats count", [](Input& in) {
             in.OnKey(Key::Backspace, true);
             in.OnText("żó");
             in.OnKeyRepeat(Key::Backspace);
             in.OnKey(Key::Backspace, false);
             in.OnKey(Key::Return, true);
         }, false,
         [](const GuiInput& g) {
             // Five events give four edits: the release of Backspace adds none, while its repeat
             // counts as another press.
             ASSERT_EQ(Keys(g), (std::vector<GuiKey>{GuiKey::Backspace, GuiKey::Text, GuiKey::Backspace, GuiKey::Enter}));
             EXPECT_EQ(g.edits[1].text, "żó");
         }},
        {"ctrl shortcuts", [](Input& in) {
             in.OnKey(Key::LeftCtrl, true);
             // Ctrl itself leaves no edit; it only turns V into Paste.
             in.OnKey(Key::V, true);
         }, false, [](const GuiInput& g) { EXPECT_EQ(Keys(g), (std::vector<GuiKey>{GuiKey::Paste})); }},
        {"letters without ctrl are only text", [](Input& in) { in.OnKey(Key::C, true); }, false,
         [](const GuiInput& g) { EXPECT_TRUE(g.edits.empty()); }},
        {"wheel", [](Input& in) { in.OnWheel(-2); }, false, [](const GuiInput& g) { EXPECT_FLOAT_EQ(g.wheel.y, -2); }},
        {"finger down", [](Input& in) { in.OnTouch(3, TouchPhase::Began, {10, 100}); }, false,
         [](const GuiInput& g) {
             // The finger alone switches to touch, although this case passes false for the touch
             // scheme.
             EXPECT_TRUE(g.touch && g.pointerPresent && g.pointerDown);
             EXPECT_FLOAT_EQ(g.pointer.y, 20);
         }},
        {"touch scheme without a finger has no pointer", [](Input&) {}, true,
         [](const GuiInput& g) { EXPECT_TRUE(g.touch && !g.pointerPresent); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        // The events have to follow BeginFrame, so that they belong to the frame being converted.
        input.BeginFrame();
        c.events(input);
        c.check(MakeGuiInput(input, 120, 1.5, c.touchScheme));
    }
}

}  // namespace
}  // namespace vex
