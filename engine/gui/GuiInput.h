#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/GuiTypes.h"

namespace vex {

// Keys a text field understands; Copy/Paste/Cut are the platform's shortcuts, already decoded.
enum class GuiKey {
    Text,  // typed text (GuiEdit::text)
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Enter,
    Escape,
    Tab,
    Copy,
    Paste,
    Cut,
};

struct GuiEdit {
    GuiKey key = GuiKey::Text;
    std::string text;
};

// Everything the GUI needs to know about one frame's input, filled by the app from its events.
// Positions are GUI pixels, origin top-left.
struct GuiInput {
    Vec2 pointer;
    bool pointerPresent = true;  // false when the mouse left the window / no finger is down
    bool pointerDown = false;    // the button or finger went down during this frame
    bool pointerHeld = false;    // it is down at the end of this frame (also in the down frame)
    bool pointerUp = false;      // it went up during this frame
    bool touch = false;          // the pointer is a finger: no hover
    Vec2 wheel;                  // wheel steps this frame (y > 0: away from the player)
    std::vector<GuiEdit> edits;  // typed text and editing keys, in the order they happened
    double time = 0;             // real time in seconds (the text cursor blinks on it)

    void Type(std::string_view text) { edits.push_back({GuiKey::Text, std::string(text)}); }
    void Press(GuiKey key) { edits.push_back({key, {}}); }
    bool Pressed(GuiKey key) const {
        for (const GuiEdit& e : edits) {
            if (e.key == key) return true;
        }
        return false;
    }
    // Clears this frame's events and keeps the pointer where it is (for the app's next frame).
    void NextFrame() {
        pointerDown = pointerUp = false;
        wheel = {};
        edits.clear();
    }
};

}  // namespace vex
