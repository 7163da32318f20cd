#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/input/SdlInput.h"

namespace vex {
namespace {

// Separates what lasts one frame (pressed, released, wheel, text) from what lasts until the
// matching up event (held). Text fed in two pieces must join in order within the frame.
TEST(InputFrames, PressedAndReleasedLastOneFrameHeldLasts) {
    Input in;
    in.BeginFrame();
    in.OnMouseButton(MouseButton::Left, true, {10, 20});
    in.OnKey(Key::Escape, true);
    in.OnWheel(1.5f);
    in.OnText("Zaż");
    in.OnText("ółć");
    EXPECT_TRUE(in.MousePressed(MouseButton::Left));
    EXPECT_TRUE(in.MouseHeld(MouseButton::Left));
    EXPECT_EQ(in.MousePosition(), glm::vec2(10, 20));
    EXPECT_TRUE(in.KeyPressed(Key::Escape));
    EXPECT_EQ(in.WheelDelta(), 1.5f);
    EXPECT_EQ(in.TypedText(), "Zażółć");

    // A new frame without new events: the edges, wheel and text are gone, but the button and key
    // stay held because no up event came.
    in.BeginFrame();
    EXPECT_FALSE(in.MousePressed(MouseButton::Left));
    EXPECT_TRUE(in.MouseHeld(MouseButton::Left));
    EXPECT_FALSE(in.KeyPressed(Key::Escape));
    EXPECT_TRUE(in.KeyHeld(Key::Escape));
    EXPECT_EQ(in.WheelDelta(), 0);
    EXPECT_TRUE(in.TypedText().empty());
    in.OnKey(Key::Escape, true);  // a repeated down is not a new press
    EXPECT_FALSE(in.KeyPressed(Key::Escape));

    in.OnMouseButton(MouseButton::Left, false, {11, 21});
    in.OnKey(Key::Escape, false);
    EXPECT_TRUE(in.MouseReleased(MouseButton::Left));
    EXPECT_FALSE(in.MouseHeld(MouseButton::Left));
    EXPECT_TRUE(in.KeyReleased(Key::Escape));
    in.OnMouseButton(MouseButton::Right, false, {0, 0});  // up without down: nothing
    EXPECT_FALSE(in.MouseReleased(MouseButton::Right));
}

TEST(InputFrames, EventsKeepTheOrderOfKeysAndTextWithModifiers) {
    Input in;
    in.BeginFrame();
    in.OnText("ab");
    in.OnKey(Key::Backspace, true);
    in.OnKeyRepeat(Key::Backspace);
    in.OnKey(Key::Backspace, false);
    in.OnKeyRepeat(Key::Backspace);  // not held any more: nothing
    in.OnKey(Key::LeftCtrl, true);
    in.OnKey(Key::V, true);
    in.OnText("");  // nothing typed
    const auto& ev = in.Events();
    // Six remain of the eight calls: the text, Backspace down, repeat and up, then LeftCtrl down
    // and V down. The late repeat and the empty text add nothing.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].type, InputEvent::Type::Text);
    EXPECT_EQ(ev[0].text, "ab");
    EXPECT_EQ(ev[1].key, Key::Backspace);
    EXPECT_FALSE(ev[1].repeat);
    EXPECT_TRUE(ev[2].repeat);
    EXPECT_EQ(ev[3].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(ev[5].key, Key::V);
    // Each event carries the modifiers as they stood when it arrived, so V sees ctrl while the
    // earlier Backspace does not.
    EXPECT_TRUE(ev[5].ctrl);
    EXPECT_FALSE(ev[1].ctrl);
    in.BeginFrame();
    EXPECT_TRUE(in.Events().empty());
}

TEST(InputTouches, PhasesFollowTheFingerAcrossFrames) {
    Input in;
    // Turned off so that this test exercises touches alone, without the mouse being driven by
    // them.
    in.simulateMouseWithTouches = false;
    in.BeginFrame();
    in.OnTouch(7, TouchPhase::Began, {100, 100});
    in.OnTouch(7, TouchPhase::Moved, {105, 100});  // same frame: still Began
    ASSERT_EQ(in.TouchCount(), 1u);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.Touches()[0].deltaPosition, glm::vec2(5, 0));

    in.BeginFrame();
    EXPECT_EQ(in.FindTouch(7)->phase, TouchPhase::Stationary);
    EXPECT_EQ(in.FindTouch(7)->deltaPosition, glm::vec2(0, 0));
    in.OnTouch(3, TouchPhase::Began, {300, 50});
    in.OnTouch(7, TouchPhase::Moved, {110, 120});
    EXPECT_EQ(in.FindTouch(7)->phase, TouchPhase::Moved);
    // The delta counts from where the last frame left the finger: (110, 120) minus (105, 100) is
    // (5, 20).
    EXPECT_EQ(in.FindTouch(7)->deltaPosition, glm::vec2(5, 20));
    EXPECT_EQ(in.TouchCount(), 2u);

    in.BeginFrame();
    in.OnTouch(7, TouchPhase::Ended, {110, 120});
    in.OnTouch(3, TouchPhase::Canceled, {300, 50});
    in.OnTouch(99, TouchPhase::Moved, {1, 1});  // never began: ignored
    // Finished touches stay readable with their final phase for the rest of the frame; the next
    // BeginFrame removes them.
    EXPECT_EQ(in.FindTouch(7)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Canceled);
    EXPECT_EQ(in.FindTouch(99), nullptr);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0u);
}

TEST(InputTouches, FirstFingerDrivesTheMouseWhenSimulated) {
    Input in;
    in.BeginFrame();
    in.OnTouch(1, TouchPhase::Began, {50, 60});
    in.OnTouch(2, TouchPhase::Began, {500, 60});  // the second finger leaves the mouse alone
    EXPECT_TRUE(in.MousePressed(MouseButton::Left));
    EXPECT_EQ(in.MousePosition(), glm::vec2(50, 60));
    in.BeginFrame();
    // The second finger moves before the first, so the position checked below would still pass
    // through (520, 60) if it drove the mouse, but the last word belongs to the first finger.
    in.OnTouch(2, TouchPhase::Moved, {520, 60});
    in.OnTouch(1, TouchPhase::Moved, {70, 80});
    EXPECT_EQ(in.MousePosition(), glm::vec2(70, 80));
    in.OnTouch(1, TouchPhase::Ended, {70, 80});
    EXPECT_TRUE(in.MouseReleased(MouseButton::Left));
}

TEST(InputFocus, ReleaseAllLetsEverythingGo) {
    Input in;
    in.BeginFrame();
    in.OnKey(Key::W, true);
    in.OnMouseButton(MouseButton::Right, true, {1, 1});
    in.OnTouch(4, TouchPhase::Began, {1, 1});
    in.BeginFrame();
    // ReleaseAll comes in a later frame than the presses, and the key must still report a release
    // edge, not just silently stop being held.
    in.ReleaseAll();
    EXPECT_FALSE(in.KeyHeld(Key::W));
    EXPECT_TRUE(in.KeyReleased(Key::W));
    EXPECT_FALSE(in.MouseHeld(MouseButton::Right));
    // The left button was never pressed directly: touch 4 held it through mouse simulation, so it
    // must be let go too.
    EXPECT_FALSE(in.MouseHeld(MouseButton::Left));
    EXPECT_EQ(in.FindTouch(4)->phase, TouchPhase::Canceled);
}

TEST(InputKeys, NamesRoundTripAndAliases) {
    // Runs up to Key::Count, so a key added before it needs a name that KeyFromName maps back to
    // the same key.
    for (int k = 1; k < int(Key::Count); ++k) EXPECT_EQ(KeyFromName(KeyName(Key(k))), Key(k)) << KeyName(Key(k));
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("Esc"), Key::Escape);
    EXPECT_EQ(KeyFromName("enter"), Key::Return);
    EXPECT_EQ(KeyFromName("7"), Key::Digit7);
    EXPECT_EQ(KeyFromName("Hyper"), Key::None);
    EXPECT_EQ(KeyFromName(""), Key::None);
    EXPECT_EQ(KeyFromSdl(SDLK_q), Key::Q);
    EXPECT_EQ(KeyFromSdl(SDLK_F12), Key::F12);
    EXPECT_EQ(KeyFromSdl(SDLK_LSHIFT), Key::LeftShift);
}

TEST(InputSdl, EventsTurnIntoBottomLeftCoordinates) {
    Input in;
    in.BeginFrame();
    // Zeroing the event matters: fields left unset, such as which and repeat, are read by
    // FeedSdlEvent, and a zero which is not SDL_TOUCH_MOUSEID.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 10;
    EXPECT_TRUE(FeedSdlEvent(in, e, 800, 600));
    // 600 - 10 = 590; the short overload uses the same size for window and pixels, so the scale is
    // 1.
    EXPECT_EQ(in.MousePosition(), glm::vec2(30, 590));
    EXPECT_TRUE(in.MousePressed(MouseButton::Left));

    // SDL's own mouse copies of touches are dropped: Input makes its own.
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.which = SDL_TOUCH_MOUSEID;
    m.motion.x = 1;
    m.motion.y = 1;
    FeedSdlEvent(in, m, 800, 600);
    // Had the copy gone through, the position would be (1, 599).
    EXPECT_EQ(in.MousePosition(), glm::vec2(30, 590));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 5;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    FeedSdlEvent(in, f, 800, 600);
    ASSERT_NE(in.FindTouch(5), nullptr);
    // 0.25 * 800 = 200 across, and (1 - 0.75) * 600 = 150 up from the bottom.
    EXPECT_EQ(in.FindTouch(5)->position, glm::vec2(200, 150));

    // A high-density screen: 400 x 300 points over 800 x 600 pixels.
    SDL_Event hd{};
    hd.type = SDL_MOUSEMOTION;
    hd.motion.x = 100;
    hd.motion.y = 50;
    FeedSdlEvent(in, hd, 400, 300, 800, 600);
    // The scale is 2 on both axes: 100 * 2 = 200 and (300 - 50) * 2 = 500.
    EXPECT_EQ(in.MousePosition(), glm::vec2(200, 500));

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    k.key.repeat = 1;  // auto-repeat is not a press
    FeedSdlEvent(in, k, 800, 600);
    EXPECT_FALSE(in.KeyHeld(Key::Space));
    // A real press between two repeats: the first repeat was dropped because Space was not held,
    // while the one after the press is recorded as a repeat event.
    k.key.repeat = 0;
    FeedSdlEvent(in, k, 800, 600);
    k.key.repeat = 1;
    FeedSdlEvent(in, k, 800, 600);
    EXPECT_TRUE(in.KeyPressed(Key::Space));
    ASSERT_GE(in.Events().size(), 2u);
    EXPECT_TRUE(in.Events().back().repeat);
    SDL_Event q{};
    q.type = SDL_QUIT;
    // SDL_QUIT is not an input event, so false leaves it to the caller.
    EXPECT_FALSE(FeedSdlEvent(in, q, 800, 600));
}

TEST(InputPlatform, DesktopHasNoScreenKeyboardOrVibration) {
    DesktopScreenKeyboard kb;
    EXPECT_FALSE(kb.Available());
    // Open must refuse and leave the state Closed, so callers can tell that no text will come from
    // it.
    EXPECT_FALSE(kb.Open("Kelda", "Pseudonim", 16));
    EXPECT_EQ(kb.State(), ScreenKeyboardState::Closed);
    Haptics h;
    EXPECT_FALSE(h.Available());
    h.Vibrate(100);  // harmless
}

}  // namespace
}  // namespace vex
