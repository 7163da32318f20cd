#pragma once
#include <cstdint>
#include <vector>

namespace vex {

// A rectangle of pixels inside the atlas (top-left origin, rows grow downwards in memory).
struct AtlasRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One RGBA8 image that holds every glyph of every font size and the small generated pictures
// of the interface, so a whole GUI pass can be drawn from one texture. Areas are packed on
// shelves; when the image is full it doubles in both directions (keeping every area where it
// was) up to maxSize. Regions are addressed in pixels, so growing never moves anything: the
// renderer divides by the current size.
class TextureAtlas {
public:
    explicit TextureAtlas(int initialSize = 512, int maxSize = 4096);

    // Reserves width x height pixels with a 1-pixel gutter around them. Returns false (and
    // leaves out untouched) when the area does not fit even at the largest size.
    bool Allocate(int width, int height, AtlasRegion& out);
    // Copies RGBA pixels into a region; srcRowBytes is the distance between source rows.
    // bottomRowFirst flips the rows (GL-style images whose first row is the bottom one).
    // The gutter is filled from the image's edge pixels so bilinear filtering never bleeds.
    void WriteRgba(const AtlasRegion& region, const uint8_t* pixels, int srcRowBytes, bool bottomRowFirst);
    // Writes a coverage bitmap as white with that alpha (glyphs).
    void WriteCoverage(const AtlasRegion& region, const uint8_t* coverage, int srcPitch);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    uint32_t PixelAt(int x, int y) const;

    // A 1x1 opaque white area; its centre is the uv of every plain coloured quad.
    AtlasRegion WhitePixel() const { return white_; }

    // Rows changed since the renderer last uploaded (an empty range when clean), and a counter
    // that moves whenever the image changed size and must be uploaded whole.
    bool Dirty() const { return dirtyTop_ < dirtyBottom_; }
    int DirtyTop() const { return dirtyTop_; }
    int DirtyBottom() const { return dirtyBottom_; }
    void MarkClean();
    uint32_t SizeGeneration() const { return sizeGeneration_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };
    bool TryPlace(int width, int height, AtlasRegion& out);
    bool Grow();
    void MarkDirty(int top, int bottom);

    int width_ = 0;
    int height_ = 0;
    int maxSize_ = 0;
    int shelvesBottom_ = 0;
    std::vector<Shelf> shelves_;
    std::vector<uint8_t> pixels_;
    AtlasRegion white_;
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;
    uint32_t sizeGeneration_ = 1;
};

}  // namespace vex
