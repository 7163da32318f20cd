#pragma once

namespace vex {

// A picture the GUI can draw: a GL texture name with its size in pixels. Row 0 of a GL texture
// is its bottom edge (the way GL uploads rows), so the GUI maps v = 1 to the top of a rectangle.
// Pictures made with Gui::CreateImage live in the GUI's shared atlas instead (id kGuiAtlasTexture,
// atlasX/atlasY = their top-left pixel there) and batch with the text.
constexpr unsigned kGuiAtlasTexture = 0xFFFFFFFFu;

struct GuiTexture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    int atlasX = 0;
    int atlasY = 0;

    bool Valid() const { return id != 0 && width > 0 && height > 0; }
    bool InAtlas() const { return id == kGuiAtlasTexture; }
};

}  // namespace vex
