#pragma once
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace vex {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys and typed text in the order they happened this frame, for text editing (a GUI field needs
// to know whether Backspace came before or after the typed letters). Auto-repeats of a held key
// appear here (repeat = true) but are not presses.
struct InputEvent {
    enum class Type { KeyDown, KeyUp, Text };
    Type type = Type::Text;
    Key key = Key::None;
    bool repeat = false;
    bool ctrl = false;   // either Ctrl key held when it happened
    bool shift = false;
    bool alt = false;
    std::string text;    // Type::Text
};

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // pixels, bottom-left origin
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
};

// The input state of the current frame. Events arrive through the On* calls, from SDL (see
// SdlInput) or from a script, between BeginFrame and the frame's updates; "pressed" and
// "released" are true only in the frame the event arrived in. Screen positions are pixels with
// the origin at the bottom-left, the same as the camera's screen coordinates.
class Input {
public:
    // Starts a frame: clears the one-frame flags, the typed text and the wheel; touches that
    // ended are dropped and the others become stationary until they move again.
    void BeginFrame();

    void OnMouseMove(glm::vec2 position);
    void OnMouseButton(MouseButton button, bool down, glm::vec2 position);
    void OnWheel(float dy);
    void OnKey(Key key, bool down);
    // The platform repeating a held key: an event for text editing, not a new press.
    void OnKeyRepeat(Key key);
    void OnText(const std::string& utf8);
    // A touch event: Began adds the finger, Moved/Stationary update it, Ended/Canceled finish it
    // (it stays listed with that phase for the rest of the frame). Unknown ids that move or end
    // are ignored.
    void OnTouch(int id, TouchPhase phase, glm::vec2 position);
    // Lost focus: everything held is let go (so no key sticks down).
    void ReleaseAll();

    glm::vec2 MousePosition() const { return mouse_; }
    bool MouseHeld(MouseButton b) const { return held_[size_t(b)]; }
    bool MousePressed(MouseButton b) const { return pressed_[size_t(b)]; }
    bool MouseReleased(MouseButton b) const { return released_[size_t(b)]; }
    float WheelDelta() const { return wheel_; }

    bool KeyHeld(Key k) const { return keysHeld_[size_t(k)]; }
    bool KeyPressed(Key k) const { return keysPressed_[size_t(k)]; }
    bool KeyReleased(Key k) const { return keysReleased_[size_t(k)]; }
    bool AnyKeyPressed() const { return keysPressed_.any(); }
    // UTF-8 text typed this frame.
    const std::string& TypedText() const { return text_; }
    const std::vector<InputEvent>& Events() const { return events_; }

    const std::vector<Touch>& Touches() const { return touches_; }
    size_t TouchCount() const { return touches_.size(); }
    const Touch* FindTouch(int id) const;

    // When on, the first finger also drives the left mouse button and pointer position (the
    // touch scheme of phones, tried on a desktop too).
    bool simulateMouseWithTouches = true;

private:
    static constexpr size_t kButtons = 3;
    void Log(InputEvent::Type type, Key key, bool repeat, std::string text);
    glm::vec2 mouse_{0.0f};
    std::array<bool, kButtons> held_{}, pressed_{}, released_{};
    float wheel_ = 0;
    std::bitset<size_t(Key::Count)> keysHeld_, keysPressed_, keysReleased_;
    std::string text_;
    std::vector<InputEvent> events_;
    std::vector<Touch> touches_;
    std::vector<glm::vec2> lastTouchPositions_;
    int mouseTouch_ = -1;  // finger driving the simulated mouse
};

}  // namespace vex
