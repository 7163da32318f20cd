/*
 * Packs rectangles into one growing RGBA image and records which rows changed. Allocate looks for
 * room with TryPlace and calls Grow until the area fits or the size limit is reached; the caller
 * then fills the region with WriteRgba or WriteCoverage. Areas are never released, and each shelf
 * only fills from left to right. Every change to the pixels widens a single dirty row range, which
 * lasts until MarkClean.
 */
#include "engine/text/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace vex {

namespace {
constexpr int kGutter = 1;
}

TextureAtlas::TextureAtlas(int initialSize, int maxSize)
    : width_(std::max(initialSize, 16)), height_(std::max(initialSize, 16)), maxSize_(std::max(maxSize, initialSize)) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    // A 3x3 white block: the centre texel stays pure white under bilinear filtering.
    AtlasRegion block;
    // The first area lands at (1, 1) on a shelf 5 high, so the white texel taken from its centre
    // is at (2, 2).
    Allocate(3, 3, block);
    const uint8_t white[3 * 3 * 4] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    WriteRgba(block, white, 12, false);
    white_ = {block.x + 1, block.y + 1, 1, 1};
    // WriteRgba marked only the rows of the block; the first upload needs the blank rest of the
    // image as well.
    MarkDirty(0, height_);
}

bool TextureAtlas::Allocate(int width, int height, AtlasRegion& out) {
    // An empty area takes no space and counts as success; both write methods ignore such a region.
    if (width <= 0 || height <= 0) {
        out = {0, 0, 0, 0};
        return true;
    }
    // Checked before the loop, so an area that can never fit does not first grow the image to its
    // limit. With maxSize 64 the largest side is 62.
    if (width + 2 * kGutter > maxSize_ || height + 2 * kGutter > maxSize_) return false;
    while (!TryPlace(width, height, out)) {
        if (!Grow()) return false;
    }
    return true;
}

bool TextureAtlas::TryPlace(int width, int height, AtlasRegion& out) {
    const int w = width + 2 * kGutter;
    const int h = height + 2 * kGutter;
    // Best shelf: the lowest one that is tall enough and not much taller (keeps waste small).
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        // For h = 16, shelves from 16 to 26 high are accepted.
        if (shelf.height < h || shelf.height > h + h / 2 + 2) continue;
        // Compared with the current width, so after a Grow the old shelves gain room at their
        // right end.
        if (shelf.used + w > width_) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        if (shelvesBottom_ + h > height_ || w > width_) return false;
        shelves_.push_back({shelvesBottom_, h, 0});
        shelvesBottom_ += h;
        // Taken after push_back, which may move the shelves in memory.
        best = &shelves_.back();
    }
    out = {best->used + kGutter, best->y + kGutter, width, height};
    best->used += w;
    return true;
}

bool TextureAtlas::Grow() {
    if (width_ >= maxSize_ && height_ >= maxSize_) return false;
    const int newWidth = std::min(width_ * 2, maxSize_);
    const int newHeight = std::min(height_ * 2, maxSize_);
    std::vector<uint8_t> grown(static_cast<size_t>(newWidth) * newHeight * 4, 0);
    // Copied row by row because the row length changes; each pixel keeps its x and y, so regions
    // already handed out stay valid.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&grown[static_cast<size_t>(y) * newWidth * 4], &pixels_[static_cast<size_t>(y) * width_ * 4],
                    static_cast<size_t>(width_) * 4);
    }
    pixels_.swap(grown);
    width_ = newWidth;
    height_ = newHeight;
    ++sizeGeneration_;
    // Must follow the new height_, since MarkDirty clamps to it.
    MarkDirty(0, height_);
    return true;
}

void TextureAtlas::WriteRgba(const AtlasRegion& r, const uint8_t* pixels, int srcRowBytes, bool bottomRowFirst) {
    if (r.width <= 0 || r.height <= 0 || !pixels) return;
    // Rows and columns from -gutter to size-1+gutter, clamped to the image: the gutter repeats
    // the edge pixels.
    for (int y = -kGutter; y < r.height + kGutter; ++y) {
        const int sy = std::clamp(y, 0, r.height - 1);
        // For a flipped image two rows high, y = -1, 0, 1, 2 reads source rows 1, 1, 0, 0.
        const int srcRow = bottomRowFirst ? r.height - 1 - sy : sy;
        const uint8_t* src = pixels + static_cast<size_t>(srcRow) * srcRowBytes;
        // Points at column 0 of the region, so x = -1 below reaches the left gutter. The region
        // must come from Allocate, which keeps that border inside the image.
        uint8_t* dst = &pixels_[(static_cast<size_t>(r.y + y) * width_ + r.x) * 4];
        for (int x = -kGutter; x < r.width + kGutter; ++x) {
            const int sx = std::clamp(x, 0, r.width - 1);
            std::memcpy(dst + x * 4, src + sx * 4, 4);
        }
    }
    MarkDirty(r.y - kGutter, r.y + r.height + kGutter);
}

// Unlike WriteRgba this leaves the gutter as it is, so the dirty range covers only the rows of the
// region.
void TextureAtlas::WriteCoverage(const AtlasRegion& r, const uint8_t* coverage, int srcPitch) {
    if (r.width <= 0 || r.height <= 0 || !coverage) return;
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* src = coverage + static_cast<size_t>(y) * srcPitch;
        uint8_t* dst = &pixels_[(static_cast<size_t>(r.y + y) * width_ + r.x) * 4];
        for (int x = 0; x < r.width; ++x) {
            dst[x * 4 + 0] = 255;
            dst[x * 4 + 1] = 255;
            dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x];
        }
    }
    MarkDirty(r.y, r.y + r.height);
}

uint32_t TextureAtlas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Red is the highest byte and alpha the lowest: 255, 0, 0, 128 gives 0xFF000080.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void TextureAtlas::MarkDirty(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    if (top >= bottom) return;
    // A clean range is 0 to 0, so it has to be replaced; taking the minimum would pin the top at
    // row 0. Later ranges are merged: 10 to 20 and then 50 to 60 gives 10 to 60.
    if (!Dirty()) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

void TextureAtlas::MarkClean() { dirtyTop_ = dirtyBottom_ = 0; }

}  // namespace vex
