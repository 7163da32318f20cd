#pragma once
#include <string>
#include <string_view>

namespace vex {

// The system clipboard as the GUI sees it. The desktop build hands in one over SDL's clipboard;
// without one the GUI keeps its own in memory (tests, headless runs).
class GuiClipboard {
public:
    virtual ~GuiClipboard() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(std::string_view text) = 0;
};

class MemoryClipboard : public GuiClipboard {
public:
    std::string GetText() override { return text_; }
    void SetText(std::string_view text) override { text_ = std::string(text); }

private:
    std::string text_;
};

}  // namespace vex
