#include "ui/VexmoraUi.h"

#include "ui/UiCache.h"
#include "ui/UiTextures.h"
#include "ui/VexMenuUi.h"

namespace vex {

const GuiSkin& VexmoraUi::Skin(Gui& gui, const GuiSkin& current) {
    UiCache& c = UiCache::For(gui);
    if (!c.matchSkinMade) {
        // The GUI's fonts are already the game's own (loaded with the GUI layer), so the skin
        // only needs the toolkit's styles.
        c.matchSkin = current;
        VexMenuUi::ApplySkin(gui, c.matchSkin);
        c.matchSkinMade = true;
    }
    return c.matchSkin;
}

GuiTexture VexmoraUi::Halo(Gui& gui) {
    UiCache& c = UiCache::For(gui);
    if (!c.halo.Valid()) c.halo = UiCache::Upload(gui, UiTextures::Halo());
    return c.halo;
}

GuiTexture VexmoraUi::FleetBadge(Gui& gui) {
    UiCache& c = UiCache::For(gui);
    if (!c.badge.Valid()) c.badge = UiCache::Upload(gui, UiTextures::FleetBadge());
    return c.badge;
}

}  // namespace vex
