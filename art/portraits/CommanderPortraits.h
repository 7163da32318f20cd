#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "engine/gui/GuiTexture.h"
#include "engine/gui/GuiTypes.h"
#include "engine/render/Image.h"
#include "match/Commanders.h"

namespace vex {

class Gui;

// The commander portrait atlas ("Art/Commanders/CommandersAtlas", painted at build time): four
// portraits side by side, commander c in the horizontal quarter starting at c / 4. Each quarter
// is copied once into a GUI's own atlas, so portraits batch with the text around them (a HUD
// with eight player rows costs no extra draw call).
class CommanderPortraitAtlas {
public:
    static constexpr const char* kResource = "Art/Commanders/CommandersAtlas";

    // The one atlas the game draws from; it reads the app's asset folder (or VEX_ASSET_DIR) on
    // first use.
    static CommanderPortraitAtlas& Shared();

    // Reads the atlas from an asset folder now. False with a reason when it is missing or
    // unreadable; the portraits are then simply not drawn.
    bool Load(const std::filesystem::path& assetRoot, std::string* error = nullptr);
    // Forgets the picture and every GUI's copy, so the next use reads the assets again.
    void Reset();
    bool Loaded() const { return loaded_; }
    const Image& Picture() const { return image_; }

    // Commander c's quarter in this GUI's atlas (an invalid texture when there is no atlas), at
    // the smallest of the halved sizes that is still at least `pixelHeight` high: a portrait in
    // a 20-pixel player row is drawn from a filtered 40-pixel copy, not sampled from the full
    // picture (which would sparkle).
    GuiTexture Quarter(Gui& gui, int commander, float pixelHeight = 1e9f);
    static constexpr int kLevels = 4;  // full, 1/2, 1/4 and 1/8 size
    // Drops a GUI's copies (its owner calls this when the GUI goes away).
    void Forget(const Gui& gui) { perGui_.erase(&gui); }

private:
    void EnsureLoaded();
    // The first pixel of the quarter as uploaded: a GUI made at a dead GUI's address does not
    // inherit its coordinates.
    bool StillThere(Gui& gui, const GuiTexture& t, const Image& picture) const;
    void MakeLevels();

    bool tried_ = false;
    bool loaded_ = false;
    Image image_;
    // Each commander's picture at every size, top row last as in the atlas file.
    std::array<std::array<Image, kLevels>, VexCommanders::Count> levels_;
    std::map<const Gui*, std::array<std::array<GuiTexture, kLevels>, VexCommanders::Count>> perGui_;
};

namespace VexCommanders {
// Draws the commander's portrait (clamped to 0..3) into rect in the current GUI pass; nothing
// when the atlas is missing. True when something was drawn.
bool Portrait(const Rect& rect, int commander);
bool Portrait(Gui& gui, const Rect& rect, int commander);
}  // namespace VexCommanders

// The commander portrait with its collection frame, as the HUD's player rows, the menu and the
// profile show it. The frame style comes from the player's cosmetic loadout (0 without one).
void DrawCosmeticPortrait(const Rect& rect, int frameStyle, int commander);
void DrawCosmeticPortrait(Gui& gui, const Rect& rect, int frameStyle, int commander);

}  // namespace vex
