#include "engine/gui/GuiInputBridge.h"

namespace vex {

namespace {

// The GUI meaning of a key, or null.
const GuiKey* EditingKey(Key key, bool ctrl) {
    struct KeyMap {
        Key key;
        bool ctrl;
        GuiKey gui;
    };
    static constexpr KeyMap kKeys[] = {
        {Key::Backspace, false, GuiKey::Backspace}, {Key::Delete, false, GuiKey::Delete},
        {Key::Left, false, GuiKey::Left},           {Key::Right, false, GuiKey::Right},
        {Key::Home, false, GuiKey::Home},           {Key::End, false, GuiKey::End},
        {Key::Return, false, GuiKey::Enter},        {Key::KeypadEnter, false, GuiKey::Enter},
        {Key::Escape, false, GuiKey::Escape},       {Key::Tab, false, GuiKey::Tab},
        {Key::C, true, GuiKey::Copy},               {Key::V, true, GuiKey::Paste},
        {Key::X, true, GuiKey::Cut},
    };
    for (const KeyMap& k : kKeys) {
        if (k.key == key && (!k.ctrl || ctrl)) return &k.gui;
    }
    return nullptr;
}

}  // namespace

GuiInput MakeGuiInput(const Input& input, float screenHeight, double realTime, bool touchScheme) {
    GuiInput gui;
    const glm::vec2 p = input.MousePosition();
    gui.pointer = {p.x, screenHeight - p.y};
    gui.pointerDown = input.MousePressed(MouseButton::Left);
    gui.pointerHeld = input.MouseHeld(MouseButton::Left);
    gui.pointerUp = input.MouseReleased(MouseButton::Left);
    gui.touch = touchScheme || input.TouchCount() > 0;
    // A finger exists only while it touches (its last frame included).
    if (gui.touch) gui.pointerPresent = input.TouchCount() > 0 || gui.pointerDown || gui.pointerHeld || gui.pointerUp;
    gui.wheel = {0, input.WheelDelta()};
    gui.time = realTime;
    // Keys and text in the order they happened, key repeats included (a held Backspace keeps
    // deleting).
    for (const InputEvent& e : input.Events()) {
        if (e.type == InputEvent::Type::Text) {
            if (!e.text.empty()) gui.Type(e.text);
            continue;
        }
        if (e.type != InputEvent::Type::KeyDown) continue;
        if (const GuiKey* key = EditingKey(e.key, e.ctrl)) gui.Press(*key);
    }
    return gui;
}

}  // namespace vex
