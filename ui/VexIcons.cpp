/*
 * Hands out glyph textures by clamping the kind to an index, looking in the GUI's own UiCache
 * entry, and painting and uploading the picture when that slot is still empty.
 */
#include "ui/VexIcons.h"

#include <algorithm>

#include "ui/IconPainter.h"
#include "ui/UiCache.h"

namespace vex {

GuiTexture SkillIcons::Get(Gui& gui, int kind) {
    kind = std::clamp(kind, 0, 3);
    GuiTexture& slot = UiCache::For(gui).skillIcons[size_t(kind)];
    if (!slot.Valid()) slot = UiCache::Upload(gui, IconPainter::SkillIcon(kind));
    return slot;
}

GuiTexture VexMenuIcons::Get(Gui& gui, int kind) {
    // Answered before the menu slots are touched, so menuIcons[2] is left unfilled here and both
    // callers share one upload.
    if (kind == 2) return SkillIcons::Get(gui, 0);
    kind = std::clamp(kind, 0, 8);
    GuiTexture& slot = UiCache::For(gui).menuIcons[size_t(kind)];
    if (!slot.Valid()) slot = UiCache::Upload(gui, IconPainter::MenuIcon(kind));
    return slot;
}

GuiTexture MobileNavigationIcons::Get(Gui& gui, int kind) {
    kind = std::clamp(kind, 0, 1);
    GuiTexture& slot = UiCache::For(gui).navigationIcons[size_t(kind)];
    if (!slot.Valid()) slot = UiCache::Upload(gui, IconPainter::NavigationIcon(kind));
    return slot;
}

}  // namespace vex
