/*
 * Computes octagonal frames pixel by pixel, uploads them to a GUI's atlas and draws them around a
 * rectangle. Draw clamps the style, asks Texture for a handle and tints the result by time.
 * Texture shares one set of pictures among the GUIs but keeps a separate handle per GUI, keyed by
 * its address, and calls Create only for a style not yet made. Forget drops a GUI's handles and
 * leaves the pictures.
 */
#include "art/portraits/VexCollectionFrames.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "ui/VexMenuUi.h"

namespace vex {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color BaseColour(int style) {
    switch (style) {
        case 0: return {0.4f, 0.5f, 0.61f, 1};
        case 1: return VexMenuUi::Cyan;
        case 2: return {0.73f, 0.45f, 0.24f, 1};
        default: return VexMenuUi::Gold;
    }
}

struct FrameSlots {
    std::array<GuiTexture, VexCollectionFrames::kStyles> textures{};
};
std::map<const Gui*, FrameSlots>& Slots() {
    static std::map<const Gui*, FrameSlots> slots;
    return slots;
}

}  // namespace

Image VexCollectionFrames::Create(int style) {
    style = std::clamp(style, 0, kStyles - 1);
    const Color B = BaseColour(style);
    Image img;
    img.width = img.height = kSize;
    img.pixels.assign(size_t(kSize) * kSize, Color32{0, 0, 0, 0});
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // e is the vertical and f the horizontal distance from the centre, which lies between
            // pixels 95 and 96. At e = f = 90 the cut gives 0.7071 * 132 = 93.3, so that pixel is
            // already outside the band.
            const float e = std::abs(float(y) - 95.5f), f = std::abs(float(x) - 95.5f);
            // An octagon: the square's corners cut at 45 degrees.
            const float g = std::max({e, f, 0.7071f * (e + f - 48)});
            // Rows count from the bottom: y = 0 gives 0.35 + 0.65 * 0.2 = 0.48, and from y = 160
            // up the factor is 1.
            const float k = 0.35f + 0.65f * Clamp01((float(y) + 40) / 200);
            const Color G{B.r * k, B.g * k, B.b * k, B.a * k};  // darker towards the bottom
            Color c{0, 0, 0, 0};
            bool set = false;
            auto put = [&](Color v) { c = v; set = true; };
            // Later layers overwrite earlier ones, so the light line must follow the band it lies
            // in, and the gem comes last to cover both rim and band.
            if (g >= 85 && g < 93) put(G);
            if (g >= 83 && g < 85) put({0.08f, 0.14f, 0.21f, 0.9f});
            if (g >= 89 && g < 90) put({B.r + (1 - B.r) * 0.35f, B.g + (1 - B.g) * 0.35f, B.b + (1 - B.b) * 0.35f, B.a + (1 - B.a) * 0.35f});
            if (style >= 2 && g >= 78 && g < 84 && e > 65 && f > 65) put(B);
            if (style >= 3 && e > 86 && e < 94 && std::abs(f - 55) < 5) put(B);
            if (style >= 4 && std::abs(e - 84) + f < 10) put(style == 5 ? Color{1, 1, 1, 1} : VexMenuUi::Cyan);
            if (set) img.pixels[size_t(y) * kSize + size_t(x)] = ToColor32(c);
        }
    return img;
}

Color VexCollectionFrames::Tint(int style, double time) {
    if (std::clamp(style, 0, kStyles - 1) != 5) return {1, 1, 1, 1};
    // s swings between 0 and 0.5 once every pi seconds; at 0.5 the tint is (1, 0.91, 0.765).
    const float s = Clamp01(0.25f * float(std::sin(2 * time)) + 0.25f);
    return {1, 1 - 0.18f * s, 1 - 0.47f * s, 1};
}

GuiTexture VexCollectionFrames::Texture(Gui& gui, int style) {
    // The style must already be in 0..5, as Draw ensures. t refers into the cache, so assigning it
    // below stores the new handle.
    GuiTexture& t = Slots()[&gui].textures[size_t(style)];
    // The pictures are made once per run; each GUI gets its own copy in its atlas.
    static std::array<Image, kStyles> made;
    Image& img = made[size_t(style)];
    if (img.pixels.empty()) img = Create(style);
    // A band pixel of the frame as uploaded (atlas rows run downwards): a GUI made at a dead
    // GUI's address does not inherit its coordinates.
    constexpr int kProbeX = 95, kProbeY = 95 + 88;
    const Color32 probe = img.pixels[size_t(kProbeY) * kSize + kProbeX];
    const uint32_t want = (uint32_t(probe.r) << 24) | (uint32_t(probe.g) << 16) | (uint32_t(probe.b) << 8) | probe.a;
    // Image row 183 from the bottom is row 191 - 183 = 8 from the top in the atlas. A mismatch
    // leads to a new upload.
    if (t.Valid() && t.InAtlas() && gui.Atlas().PixelAt(t.atlasX + kProbeX, t.atlasY + (kSize - 1 - kProbeY)) == want)
        return t;
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        rgba[i * 4] = img.pixels[i].r;
        rgba[i * 4 + 1] = img.pixels[i].g;
        rgba[i * 4 + 2] = img.pixels[i].b;
        rgba[i * 4 + 3] = img.pixels[i].a;
    }
    t = gui.CreateImage(kSize, kSize, rgba.data());
    return t;
}

void VexCollectionFrames::Draw(Gui& gui, const Rect& rect, int style, double time) {
    style = std::clamp(style, 0, kStyles - 1);
    const GuiTexture t = Texture(gui, style);
    if (!t.Valid()) return;
    if (time < 0) {
        App* app = App::Current();
        time = app ? app->GetScene().Clock().realTime : 0;
    }
    const Color saved = gui.DrawColor();
    gui.DrawTexture({rect.x - 4, rect.y - 4, rect.width + 8, rect.height + 8}, t, ScaleMode::StretchToFill, Tint(style, time));
    gui.SetColor(saved);
}

void VexCollectionFrames::Forget(const Gui& gui) { Slots().erase(&gui); }

}  // namespace vex
