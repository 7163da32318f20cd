#pragma once
#include <string>

namespace vex {

enum class ScreenKeyboardState { Closed, Visible, Done, Canceled, LostFocus };

// The platform's on-screen keyboard for a single text field. Desktop builds have none:
// Available() is false, Open refuses, and callers fall back to the GUI's own text field.
class ScreenKeyboard {
public:
    virtual ~ScreenKeyboard() = default;
    virtual bool Available() const = 0;
    // Opens with the current text, a placeholder and a length limit (0: none).
    virtual bool Open(const std::string& text, const std::string& placeholder, int maxLength) = 0;
    virtual void Close() = 0;
    virtual ScreenKeyboardState State() const = 0;
    virtual const std::string& Text() const = 0;
};

class DesktopScreenKeyboard final : public ScreenKeyboard {
public:
    bool Available() const override { return false; }
    bool Open(const std::string&, const std::string&, int) override { return false; }
    void Close() override {}
    ScreenKeyboardState State() const override { return ScreenKeyboardState::Closed; }
    const std::string& Text() const override { return text_; }

private:
    std::string text_;
};

// Vibration of the device. Desktops cannot vibrate: Available() is false and Vibrate does
// nothing, so callers need no platform checks.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual bool Available() const { return false; }
    virtual void Vibrate(int milliseconds) {}
};

}  // namespace vex
