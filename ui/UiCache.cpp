/*
 * Keeps one set of generated pictures and styles per GUI in a list that lasts as long as the
 * program. For finds the entry by address and then compares the serial number written into the
 * atlas, replacing the whole cache if it differs. Upload and LoadPicture put pixels into the atlas
 * but leave it to the caller to store the texture.
 */
#include "ui/UiCache.h"

#include <memory>
#include <utility>

#include "engine/gui/Gui.h"
#include "engine/render/Image.h"

namespace vex {
namespace {

struct Entry {
    const Gui* gui;
    // Held by pointer so that a reference returned by For survives the list growing or another
    // entry being erased.
    std::unique_ptr<UiCache> cache;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

// The counter moves by an odd step and the mixing is reversible, so no serial repeats before the
// 64-bit counter wraps.
uint64_t NextSerial() {
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    uint64_t z = counter;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

GuiTexture UiCache::Upload(Gui& gui, const UiImage& image) {
    if (image.width <= 0 || image.height <= 0) return {};
    return gui.CreateImage(image.width, image.height, image.rgba.data());
}

GuiTexture UiCache::LoadPicture(Gui& gui, const std::string& path) {
    Image image;
    if (!LoadImageFile(path, image)) return {};
    if (image.width > 1024 || image.height > 1024) return {};
    UiImage pixels(image.width, image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Color32 c = image.pixels[i];
        pixels.rgba[i * 4 + 0] = c.r;
        pixels.rgba[i * 4 + 1] = c.g;
        pixels.rgba[i * 4 + 2] = c.b;
        pixels.rgba[i * 4 + 3] = c.a;
    }
    return Upload(gui, pixels);
}

bool UiCache::StampHolds(Gui& gui) const {
    if (stampX < 0) return true;  // the atlas had no room for a stamp: trust the address
    const TextureAtlas& atlas = gui.Atlas();
    // The stamp is two texels wide, and the atlas now at this address may be smaller than the one
    // it was written to.
    if (stampX + 2 > atlas.Width() || stampY >= atlas.Height()) return false;
    const uint8_t* p = &atlas.Pixels()[(size_t(stampY) * size_t(atlas.Width()) + size_t(stampX)) * 4];
    uint64_t v = 0;
    // Lowest byte first, matching the order in which Stamp writes them.
    for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v == stamp;
}

void UiCache::Stamp(Gui& gui, uint64_t serial) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(serial >> (8 * i));
    const GuiTexture t = gui.CreateImage(2, 1, bytes);
    stamp = serial;
    // Without room the position stays at -1, which StampHolds takes as a match.
    if (t.Valid()) {
        stampX = t.atlasX;
        stampY = t.atlasY;
    }
}

UiCache& UiCache::For(Gui& gui) {
    auto& entries = Registry();
    for (Entry& e : entries) {
        if (e.gui != &gui) continue;
        if (!e.cache->StampHolds(gui)) {
            // Ends every reference to the old cache; the new one starts with nothing made.
            e.cache = std::make_unique<UiCache>();
            e.cache->Stamp(gui, NextSerial());
        }
        return *e.cache;
    }
    entries.push_back({&gui, std::make_unique<UiCache>()});
    entries.back().cache->Stamp(gui, NextSerial());
    return *entries.back().cache;
}

void UiCache::Forget(const Gui& gui) {
    auto& entries = Registry();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].gui == &gui) {
            entries.erase(entries.begin() + long(i));
            return;
        }
    }
}

}  // namespace vex
