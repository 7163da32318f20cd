/*
 * Computes three button glyphs from plain geometry and keeps them as textures for each GUI. Small
 * shape functions return the coverage of a pixel, Alpha joins them by taking the larger value, and
 * Picture samples that over the grid. Get makes a texture on first request and then reuses it
 * until Forget drops the GUI's entry.
 */
#include "hud/TrainingVoiceIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/gui/Gui.h"

namespace vex {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Distance from (x, y) to the segment a-b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Clamping keeps the nearest point on the segment, which gives the strokes round ends. The end
    // points must differ, or this divides by zero.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The speaker of the voice switch: a box and a cone opening to the right.
float Speaker(float x, float y) {
    const bool box = x >= 12 && x <= 23 && y >= 25 && y <= 39;
    // The half height at x = 23 is 7, which matches the box's 25 to 39, and it widens to 14.8 at x
    // = 35.
    const bool cone = x >= 23 && x <= 35 && std::abs(y - 32) < 0.65f * (x - 23) + 7;
    return box || cone ? 1.0f : 0.0f;
}

float SoundArcs(float x, float y) {
    if (!(x > 39 && std::abs(y - 32) <= 17)) return 0;
    const float d = std::hypot(x - 29, y - 32);
    // Arcs of radius 16 and 24, opaque within 1 pixel of the radius and gone at 2: d = 17.5 gives
    // 0.5.
    return std::max(Clamp01(2 - std::abs(d - 16)), Clamp01(2 - std::abs(d - 24)));
}

float Cross(float x, float y) {
    return std::max(Clamp01(2 - SegmentDistance(x, y, 41, 24, 54, 40)), Clamp01(2 - SegmentDistance(x, y, 41, 40, 54, 24)));
}

float ReplayArrow(float x, float y) {
    // The ring stays open at its upper right, where the arrow head points the way round.
    const float ring = x > 39 && y > 40 ? 0.0f : Clamp01(2.3f - std::abs(std::hypot(x - 32, y - 32) - 19));
    const float head = std::max(Clamp01(2.3f - SegmentDistance(x, y, 48, 44, 48, 57)),
                                Clamp01(2.3f - SegmentDistance(x, y, 48, 44, 35, 46)));
    return std::max(ring, head);
}

// Keyed by the GUI's address, so an entry must be forgotten before another GUI can take over that
// address.
std::map<const Gui*, std::array<GuiTexture, 3>>& Cache() {
    static std::map<const Gui*, std::array<GuiTexture, 3>> cache;
    return cache;
}

}  // namespace

float VexTrainingVoiceIcons::Alpha(int kind, int px, int py) {
    kind = std::clamp(kind, 0, 2);
    const float x = float(px), y = float(py);
    switch (kind) {
        case 0: return std::max(Speaker(x, y), SoundArcs(x, y));
        case 2: return std::max(Speaker(x, y), Cross(x, y));
        default: return ReplayArrow(x, y);
    }
}

UiImage VexTrainingVoiceIcons::Picture(int kind) {
    UiImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) image.Set(x, y, {1, 1, 1, Alpha(kind, x, y)});
    return image;
}

GuiTexture VexTrainingVoiceIcons::Get(Gui& gui, int kind) {
    kind = std::clamp(kind, 0, 2);
    // Indexing adds an empty entry for a new GUI; the validity check below then fills just the
    // requested glyph.
    GuiTexture& slot = Cache()[&gui][size_t(kind)];
    if (!slot.Valid()) {
        const UiImage image = Picture(kind);
        slot = gui.CreateImage(image.width, image.height, image.rgba.data());
    }
    return slot;
}

void VexTrainingVoiceIcons::Forget(const Gui& gui) { Cache().erase(&gui); }

}  // namespace vex
