#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTexture.h"
#include "engine/gui/GuiMatrix.h"
#include "ui/UiImage.h"

namespace vex {

class Gui;

// Everything the toolkit generates for one GUI: the pictures live in that GUI's atlas (so
// they batch with its text and are freed with it), the styles refer to those pictures.
// Entries are made lazily and kept while the GUI lives. An entry carries a stamp written into
// the atlas: a new GUI that happens to reuse a destroyed one's address gets fresh pictures
// instead of someone else's atlas coordinates.
struct UiCache {
    bool ready = false;  // the six panels and the shade exist
    GuiTexture card, button, hover, primary, primaryHover, field, shade;
    GuiTexture logo, galaxy;
    bool picturesLooked = false;
    std::array<GuiTexture, 21> arcs{};
    GuiTexture halo, badge;
    std::array<GuiTexture, 9> menuIcons{};
    std::array<GuiTexture, 4> skillIcons{};
    std::array<GuiTexture, 2> navigationIcons{};
    std::map<std::string, GuiStyle, std::less<>> styles;
    bool menuSkinMade = false;
    GuiSkin menuSkin;
    bool matchSkinMade = false;
    GuiSkin matchSkin;

    // What Begin saved, restored by End (a stack, so a stray nesting cannot lose the outer one).
    struct Saved {
        GuiMatrix matrix;
        Color color, background, content;
        bool enabled = true;
        GuiSkin skin;
    };
    std::vector<Saved> saved;

    // The cache of this GUI (made on first use).
    static UiCache& For(Gui& gui);
    // Drops a GUI's entry; its owner calls this when the GUI goes away early.
    static void Forget(const Gui& gui);
    // Puts a generated picture into the GUI's atlas (an invalid texture when the atlas is full).
    static GuiTexture Upload(Gui& gui, const UiImage& image);
    // An image file (PNG, JPEG...) copied into the atlas; invalid when unreadable or larger
    // than 1024 pixels either way (the atlas also has to hold every glyph).
    static GuiTexture LoadPicture(Gui& gui, const std::string& path);

private:
    uint64_t stamp = 0;
    int stampX = -1, stampY = -1;
    bool StampHolds(Gui& gui) const;
    void Stamp(Gui& gui, uint64_t serial);
};

}  // namespace vex
