#pragma once
#include "engine/gui/GuiClipboard.h"

namespace vex {

// The system clipboard through SDL (needs SDL's video subsystem). Headless runs have no
// system clipboard; SDL then keeps the text for the process, which is all the GUI needs.
class SdlClipboard : public GuiClipboard {
public:
    std::string GetText() override;
    void SetText(std::string_view text) override;
};

}  // namespace vex
