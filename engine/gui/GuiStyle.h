#pragma once
#include <optional>

#include "engine/gui/GuiTexture.h"
#include "engine/gui/GuiTypes.h"

namespace vex {

// Looks of a control in one state. The background is a nine-slice of `background` (corners of
// `border` size stay unscaled) or, without a texture, a plain fill (nothing when fill.a is 0).
// A state with neither background nor text colour borrows them from the normal state.
struct GuiStyleState {
    GuiTexture background;
    Color fill{0, 0, 0, 0};
    std::optional<Color> textColor;

    bool HasBackground() const { return background.Valid() || fill.a > 0; }
};

struct GuiStyle {
    GuiStyleState normal;
    GuiStyleState hover;    // pointer over the control (never on touch)
    GuiStyleState active;   // pressed and the pointer still over it
    GuiStyleState focused;  // has keyboard focus
    RectOffset border;      // nine-slice border, in texture pixels = GUI units
    RectOffset padding;     // content inset from the rectangle
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool clipping = true;   // text never leaves the content rectangle
    float fixedWidth = 0;   // scroll bars: the bar's width (0: a default)
};

// The styles the plain calls use (Label(rect, text) draws with skin.label, and so on).
struct GuiSkin {
    GuiStyle label;
    GuiStyle box;
    GuiStyle button;
    GuiStyle textField;
    GuiStyle tooltip;
    GuiStyle verticalScrollbar;
    GuiStyle verticalScrollbarThumb;
};

// A dark, plain skin that needs no textures.
GuiSkin DefaultGuiSkin();

}  // namespace vex
