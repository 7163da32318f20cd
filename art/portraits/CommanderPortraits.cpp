/*
 * Cuts one wide picture into four commander portraits, keeps halved copies of each in memory, and
 * uploads the size a draw needs into the GUI's own atlas. The drawing functions all end in
 * Quarter, which loads the picture on first use, picks a size and reuses the GUI's earlier upload
 * while it is still there. The loaded picture, its sizes and the uploads per GUI live in one
 * shared object, so a reset or a new load affects every later draw.
 */
#include "art/portraits/CommanderPortraits.h"

#include <algorithm>
#include <vector>

#include "art/portraits/VexCollectionFrames.h"
#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/resources/Resources.h"

namespace vex {

CommanderPortraitAtlas& CommanderPortraitAtlas::Shared() {
    static CommanderPortraitAtlas atlas;
    return atlas;
}

bool CommanderPortraitAtlas::Load(const std::filesystem::path& assetRoot, std::string* error) {
    // Clearing first means a failed load leaves no picture or upload from an earlier one behind.
    Reset();
    // Set before anything can fail, so a missing picture is looked for once and not again on each
    // draw; Reset or a direct call to Load tries again.
    tried_ = true;
    const Resources resources(assetRoot);
    const auto path = resources.Resolve(kResource, ResourceKind::Image);
    if (!path.Ok()) {
        if (error) *error = path.error;
        return false;
    }
    Image picture;
    std::string why;
    if (!LoadImageFile(path.value.string(), picture, &why)) {
        if (error) *error = why;
        return false;
    }
    // Four equal quarters or nothing: a picture of another shape would cut faces in half.
    if (picture.width < VexCommanders::Count || picture.width % VexCommanders::Count != 0 || picture.height < 1) {
        if (error) *error = path.value.string() + ": not four portraits side by side";
        return false;
    }
    image_ = std::move(picture);
    MakeLevels();
    loaded_ = true;
    return true;
}

void CommanderPortraitAtlas::MakeLevels() {
    // Load has checked that the width divides evenly, so no column is lost: a picture 960 wide
    // gives quarters of 240.
    const int qw = image_.width / VexCommanders::Count;
    for (int c = 0; c < VexCommanders::Count; ++c) {
        Image& full = levels_[size_t(c)][0];
        full.width = qw;
        full.height = image_.height;
        full.pixels.resize(size_t(qw) * size_t(image_.height));
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < qw; ++x) full.pixels[size_t(y) * size_t(qw) + size_t(x)] = image_.At(c * qw + x, y);
        // Each smaller size averages 2 x 2 pixels of the one before (an odd last row or
        // column is simply dropped).
        for (int l = 1; l < kLevels; ++l) {
            const Image& big = levels_[size_t(c)][size_t(l - 1)];
            Image& small = levels_[size_t(c)][size_t(l)];
            small.width = std::max(1, big.width / 2);
            small.height = std::max(1, big.height / 2);
            small.pixels.resize(size_t(small.width) * size_t(small.height));
            for (int y = 0; y < small.height; ++y)
                for (int x = 0; x < small.width; ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            // The clamp matters once a side is down to one pixel: 2 * 0 + 1 would
                            // read past the edge, so that single row or column is counted twice
                            // instead.
                            const Color32 p = big.At(std::min(big.width - 1, 2 * x + dx), std::min(big.height - 1, 2 * y + dy));
                            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                        }
                    // Adding 2 rounds to nearest: a sum of 10 gives 3. The largest sum, 4 * 255,
                    // still gives 255, so the byte cannot overflow.
                    small.pixels[size_t(y) * size_t(small.width) + size_t(x)] =
                        Color32{uint8_t((sum[0] + 2) / 4), uint8_t((sum[1] + 2) / 4), uint8_t((sum[2] + 2) / 4), uint8_t((sum[3] + 2) / 4)};
                }
        }
    }
}

void CommanderPortraitAtlas::Reset() {
    tried_ = loaded_ = false;
    image_ = {};
    levels_ = {};
    perGui_.clear();
}

void CommanderPortraitAtlas::EnsureLoaded() {
    if (tried_) return;
    App* app = App::Current();
    const std::filesystem::path root = app && !app->AssetDir().empty() ? std::filesystem::path(app->AssetDir())
                                                                       : Resources::DefaultRoot();
    Load(root);
}

bool CommanderPortraitAtlas::StillThere(Gui& gui, const GuiTexture& t, const Image& picture) const {
    if (!t.Valid() || !t.InAtlas() || t.width != picture.width || t.height != picture.height) return false;
    // The picture's top-left pixel sits at the region's top-left in the atlas (rows there run
    // downwards, the picture's top row first).
    const Color32 c = picture.At(0, picture.height - 1);
    const uint32_t want = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    return gui.Atlas().PixelAt(t.atlasX, t.atlasY) == want;
}

GuiTexture CommanderPortraitAtlas::Quarter(Gui& gui, int commander, float pixelHeight) {
    EnsureLoaded();
    if (!loaded_) return {};
    commander = VexCommanders::Clamp(commander);
    const auto& sizes = levels_[size_t(commander)];
    // Stops before the first size that would be too small. With heights 320, 160, 80 and 40, a
    // request for 50 ends at 80, and the huge default height stays at 320.
    int level = 0;
    while (level + 1 < kLevels && float(sizes[size_t(level + 1)].height) >= pixelHeight) ++level;
    const Image& picture = sizes[size_t(level)];
    // A reference into the map, which adds empty entries for a GUI seen for the first time;
    // assigning to it below is what remembers the upload.
    GuiTexture& t = perGui_[&gui][size_t(commander)][size_t(level)];
    if (StillThere(gui, t, picture)) return t;
    std::vector<uint8_t> rgba(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        rgba[i * 4] = picture.pixels[i].r;
        rgba[i * 4 + 1] = picture.pixels[i].g;
        rgba[i * 4 + 2] = picture.pixels[i].b;
        rgba[i * 4 + 3] = picture.pixels[i].a;
    }
    t = gui.CreateImage(picture.width, picture.height, rgba.data());
    return t;
}

namespace VexCommanders {

bool Portrait(Gui& gui, const Rect& rect, int commander) {
    if (rect.Empty()) return false;
    // The rect's height is scaled by the current matrix, so the size is chosen for the height on
    // screen and not in GUI units.
    const GuiTexture t = CommanderPortraitAtlas::Shared().Quarter(gui, commander, rect.height * gui.Matrix().UniformScale());
    if (!t.Valid()) return false;
    gui.DrawTexture(rect, t, ScaleMode::StretchToFill);
    return true;
}

bool Portrait(const Rect& rect, int commander) {
    GuiAppLayer* layer = GuiAppLayer::Current();
    return layer && Portrait(layer->GetGui(), rect, commander);
}

}  // namespace VexCommanders

void DrawCosmeticPortrait(Gui& gui, const Rect& rect, int frameStyle, int commander) {
    // The result is ignored on purpose of order alone: the frame goes on top, and is drawn even
    // when there is no portrait.
    VexCommanders::Portrait(gui, rect, VexCommanders::Clamp(commander));
    VexCollectionFrames::Draw(gui, rect, frameStyle);
}

void DrawCosmeticPortrait(const Rect& rect, int frameStyle, int commander) {
    if (GuiAppLayer* layer = GuiAppLayer::Current()) DrawCosmeticPortrait(layer->GetGui(), rect, frameStyle, commander);
}

}  // namespace vex
