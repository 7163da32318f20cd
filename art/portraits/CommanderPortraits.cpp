#include "art/portraits/CommanderPortraits.h"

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
    Reset();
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
    loaded_ = true;
    return true;
}

void CommanderPortraitAtlas::Reset() {
    tried_ = loaded_ = false;
    image_ = {};
    perGui_.clear();
}

void CommanderPortraitAtlas::EnsureLoaded() {
    if (tried_) return;
    App* app = App::Current();
    const std::filesystem::path root = app && !app->AssetDir().empty() ? std::filesystem::path(app->AssetDir())
                                                                       : Resources::DefaultRoot();
    Load(root);
}

bool CommanderPortraitAtlas::StillThere(Gui& gui, const GuiTexture& t, int commander) const {
    if (!t.Valid() || !t.InAtlas()) return false;
    // The quarter's top-left pixel sits at the region's top-left in the atlas (rows there run
    // downwards, the picture's top row first).
    const int qw = image_.width / VexCommanders::Count;
    const Color32 c = image_.At(commander * qw, image_.height - 1);
    const uint32_t want = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    return gui.Atlas().PixelAt(t.atlasX, t.atlasY) == want;
}

GuiTexture CommanderPortraitAtlas::Quarter(Gui& gui, int commander) {
    EnsureLoaded();
    if (!loaded_) return {};
    commander = VexCommanders::Clamp(commander);
    auto& slots = perGui_[&gui];
    GuiTexture& t = slots[size_t(commander)];
    if (StillThere(gui, t, commander)) return t;
    const int qw = image_.width / VexCommanders::Count, h = image_.height;
    std::vector<uint8_t> rgba(size_t(qw) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < qw; ++x) {
            const Color32 c = image_.At(commander * qw + x, y);
            uint8_t* o = &rgba[(size_t(y) * size_t(qw) + size_t(x)) * 4];
            o[0] = c.r;
            o[1] = c.g;
            o[2] = c.b;
            o[3] = c.a;
        }
    t = gui.CreateImage(qw, h, rgba.data());
    return t;
}

namespace VexCommanders {

bool Portrait(Gui& gui, const Rect& rect, int commander) {
    const GuiTexture t = CommanderPortraitAtlas::Shared().Quarter(gui, commander);
    if (!t.Valid() || rect.Empty()) return false;
    gui.DrawTexture(rect, t, ScaleMode::StretchToFill);
    return true;
}

bool Portrait(const Rect& rect, int commander) {
    GuiAppLayer* layer = GuiAppLayer::Current();
    return layer && Portrait(layer->GetGui(), rect, commander);
}

}  // namespace VexCommanders

void DrawCosmeticPortrait(Gui& gui, const Rect& rect, int frameStyle, int commander) {
    VexCommanders::Portrait(gui, rect, VexCommanders::Clamp(commander));
    VexCollectionFrames::Draw(gui, rect, frameStyle);
}

void DrawCosmeticPortrait(const Rect& rect, int frameStyle, int commander) {
    if (GuiAppLayer* layer = GuiAppLayer::Current()) DrawCosmeticPortrait(layer->GetGui(), rect, frameStyle, commander);
}

}  // namespace vex
