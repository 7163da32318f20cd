/*
 * Resolves the frame a loadout wears to a style number and passes it to the portrait drawing that
 * takes a style.
 */
#include "cosmetics/CosmeticPortrait.h"

#include "art/portraits/CommanderPortraits.h"
#include "cosmetics/VexCollection.h"

namespace vex {

int FrameStyle(const VexCosmeticLoadout* loadout) { return loadout ? VexCollection::Style(loadout->frame) : 0; }

void DrawCosmeticPortrait(Gui& gui, const Rect& rect, const VexCosmeticLoadout* loadout, int commander) {
    DrawCosmeticPortrait(gui, rect, FrameStyle(loadout), commander);
}

}  // namespace vex
