/*
 * Builds the default skin from fills, text colours and paddings alone, with no background texture.
 * States that are not set here keep a transparent fill and no text colour, which is the case
 * GuiStyleState describes as borrowing from normal.
 */
#include "engine/gui/GuiStyle.h"

namespace vex {

GuiSkin DefaultGuiSkin() {
    GuiSkin skin;
    const Color text{0.9f, 0.92f, 0.95f, 1};

    skin.label.normal.textColor = text;
    skin.label.alignment = TextAnchor::UpperLeft;

    skin.box.normal.fill = {0.08f, 0.1f, 0.13f, 0.92f};
    skin.box.normal.textColor = text;
    skin.box.alignment = TextAnchor::UpperCenter;
    skin.box.padding = {4, 4, 4, 4};

    skin.button.normal.fill = {0.18f, 0.22f, 0.28f, 1};
    skin.button.hover.fill = {0.26f, 0.32f, 0.4f, 1};
    skin.button.active.fill = {0.12f, 0.15f, 0.2f, 1};
    // Copies the value, so it has to come after the hover fill is set.
    skin.button.focused.fill = skin.button.hover.fill;
    skin.button.normal.textColor = text;
    skin.button.alignment = TextAnchor::MiddleCenter;
    // The order is left, right, top, bottom: a 100 by 30 button keeps 88 by 24 for its content.
    skin.button.padding = {6, 6, 3, 3};

    skin.textField.normal.fill = {0.04f, 0.05f, 0.07f, 1};
    skin.textField.hover.fill = {0.06f, 0.08f, 0.11f, 1};
    skin.textField.focused.fill = {0.07f, 0.1f, 0.15f, 1};
    skin.textField.normal.textColor = text;
    skin.textField.alignment = TextAnchor::MiddleLeft;
    skin.textField.padding = {4, 4, 2, 2};

    skin.tooltip.normal.fill = {0.03f, 0.03f, 0.04f, 0.95f};
    skin.tooltip.normal.textColor = text;
    skin.tooltip.alignment = TextAnchor::MiddleLeft;
    skin.tooltip.padding = {6, 6, 3, 3};
    skin.tooltip.fontSize = 12;

    skin.verticalScrollbar.normal.fill = {0.04f, 0.05f, 0.07f, 0.8f};
    skin.verticalScrollbar.fixedWidth = 12;
    // The thumb brightens from normal to hover to active, while the button's active fill is darker
    // than its normal one.
    skin.verticalScrollbarThumb.normal.fill = {0.28f, 0.33f, 0.4f, 1};
    skin.verticalScrollbarThumb.hover.fill = {0.36f, 0.42f, 0.5f, 1};
    skin.verticalScrollbarThumb.active.fill = {0.45f, 0.52f, 0.6f, 1};
    return skin;
}

}  // namespace vex
