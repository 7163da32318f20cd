#include "engine/gui/GuiInputBridge.h"

namespace vex {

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
    if (!input.TypedText().empty()) gui.Type(input.TypedText());
    struct KeyMap {
        Key key;
        GuiKey gui;
    };
    static constexpr KeyMap kKeys[] = {
        {Key::Backspace, GuiKey::Backspace}, {Key::Delete, GuiKey::Delete}, {Key::Left, GuiKey::Left},
        {Key::Right, GuiKey::Right},         {Key::Home, GuiKey::Home},     {Key::End, GuiKey::End},
        {Key::Return, GuiKey::Enter},        {Key::KeypadEnter, GuiKey::Enter}, {Key::Escape, GuiKey::Escape},
        {Key::Tab, GuiKey::Tab},
    };
    for (const KeyMap& k : kKeys) {
        if (input.KeyPressed(k.key)) gui.Press(k.gui);
    }
    if (input.KeyHeld(Key::LeftCtrl) || input.KeyHeld(Key::RightCtrl)) {
        if (input.KeyPressed(Key::C)) gui.Press(GuiKey::Copy);
        if (input.KeyPressed(Key::V)) gui.Press(GuiKey::Paste);
        if (input.KeyPressed(Key::X)) gui.Press(GuiKey::Cut);
    }
    return gui;
}

}  // namespace vex
