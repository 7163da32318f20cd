/*
 * Draws glyphs with FreeType the first time they are asked for, puts their pixels in a texture
 * atlas and keeps their metrics for later calls. Get looks in glyphs_ and calls Rasterise on a
 * miss; a printable code point without a usable glyph becomes a hollow box from FallbackBox. A
 * GlyphSizeTable is a shortcut for one font and size that answers for low code points from arrays
 * before the shared maps are tried. A FreeType face has one current size, so code that depends on
 * the size gets its face from SizedFace.
 */
#include "engine/text/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace vex {
namespace {

// Packs font, size and code point into 16, 16 and 32 bits. The + 1 turns a font id of -1 into 0,
// apart from font 0. Font 0 at size 16 with code point 0x41 gives 0x0001001000000041.
uint64_t GlyphKey(FontId font, int size, uint32_t cp) {
    return (uint64_t(uint32_t(font + 1) & 0xFFFF) << 48) | (uint64_t(size & 0xFFFF) << 32) | cp;
}

// Packs 8 bits of font, 10 of size and 23 for each glyph, 64 in all. left and right are glyph
// indices here, not code points.
uint64_t PairKey(FontId font, int size, uint32_t left, uint32_t right) {
    return (uint64_t(uint32_t(font + 1) & 0xFF) << 56) | (uint64_t(size & 0x3FF) << 46) |
           (uint64_t(left & 0x7FFFFF) << 23) | uint64_t(right & 0x7FFFFF);
}

}  // namespace

int ClampPixelSize(float pixels) {
    // NaN is the one value that differs from itself. It would pass through std::clamp unchanged,
    // and std::lround has no defined result for it.
    if (!(pixels == pixels)) return GlyphCache::kMinPixelSize;  // NaN
    const long rounded = std::lround(std::clamp(pixels, float(GlyphCache::kMinPixelSize), float(GlyphCache::kMaxPixelSize)));
    return static_cast<int>(rounded);
}

GlyphCache::GlyphCache(TextureAtlas& atlas) : atlas_(atlas) {}
GlyphCache::~GlyphCache() = default;

// A null face is replaced by an empty one, so the caller still gets a valid id. fonts_ and
// currentSize_ have to grow together, as the id indexes both; 0 means that no size has been set
// yet.
FontId GlyphCache::AddFont(std::unique_ptr<FontFace> face) {
    if (!face) face = std::make_unique<FontFace>();
    fonts_.push_back(std::move(face));
    currentSize_.push_back(0);
    return static_cast<FontId>(fonts_.size() - 1);
}

const FontFace* GlyphCache::Font(FontId id) const {
    if (id < 0 || id >= static_cast<int>(fonts_.size())) return nullptr;
    return fonts_[id].get();
}

// Sets the size only when it differs from the last one set, which currentSize_ remembers. Setting
// a size on the face anywhere else would make that record wrong. The record changes only after
// FreeType accepts the size.
void* GlyphCache::SizedFace(FontId font, int pixelSize) {
    const FontFace* face = Font(font);
    if (!face || !face->IsLoaded()) return nullptr;
    FT_Face ft = static_cast<FT_Face>(face->Handle());
    if (currentSize_[font] != pixelSize) {
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
        currentSize_[font] = pixelSize;
    }
    return ft;
}

bool GlyphCache::HasGlyph(FontId font, uint32_t codePoint) const {
    const FontFace* face = Font(font);
    return face && face->GlyphIndex(codePoint) != 0;
}

FontMetrics GlyphCache::Metrics(FontId font, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const uint64_t key = GlyphKey(font, pixelSize, 0xFFFFFFFFu);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (FT_Face ft = static_cast<FT_Face>(SizedFace(font, pixelSize))) {
        // FreeType counts in 1/64 pixel. Rounding goes outwards so that the line has room for the
        // glyphs: 1190 / 64 = 18.6 becomes 19, and -300 / 64 = -4.7 becomes -5.
        m.ascender = std::ceil(ft->size->metrics.ascender / 64.0f);
        m.descender = std::floor(ft->size->metrics.descender / 64.0f);
        m.lineHeight = std::ceil(ft->size->metrics.height / 64.0f);
    }
    if (m.lineHeight <= 0) {
        // No usable font: proportions close to a typical sans face.
        m.ascender = std::round(pixelSize * 0.8f);
        m.descender = -std::round(pixelSize * 0.2f);
        m.lineHeight = std::round(pixelSize * 1.2f);
    }
    metrics_.emplace(key, m);
    return m;
}

// Takes glyph indices, where 0 means no glyph and so no kerning. A failed lookup is stored as 0 as
// well, so FreeType is asked once per pair.
float GlyphCache::Kerning(FontId font, int pixelSize, uint32_t left, uint32_t right) {
    const FontFace* face = Font(font);
    if (!face || !face->HasKerning() || left == 0 || right == 0) return 0;
    const uint64_t key = PairKey(font, pixelSize, left, right);
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    float value = 0;
    if (FT_Face ft = static_cast<FT_Face>(SizedFace(font, pixelSize))) {
        FT_Vector delta{};
        if (FT_Get_Kerning(ft, left, right, FT_KERNING_DEFAULT, &delta) == 0) value = delta.x / 64.0f;
    }
    kerning_.emplace(key, value);
    return value;
}

// The size is clamped first so that it can match the clamped size stored in a table. lastTable_
// saves the map lookup while the font and size stay the same. The tables are held by unique_ptr,
// so their addresses do not change when tables_ grows.
GlyphSizeTable& GlyphCache::Table(FontId font, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (lastTable_ && lastTable_->font == font && lastTable_->pixelSize == pixelSize) return *lastTable_;
    auto& slot = tables_[GlyphKey(font, pixelSize, 0)];
    if (!slot) {
        slot = std::make_unique<GlyphSizeTable>();
        slot->font = font;
        slot->pixelSize = pixelSize;
        const FontFace* face = Font(font);
        slot->hasKerning = face && face->HasKerning();
    }
    lastTable_ = slot.get();
    return *slot;
}

const Glyph& GlyphCache::Get(GlyphSizeTable& table, uint32_t codePoint) {
    if (codePoint < GlyphSizeTable::kFastRange) {
        if (const Glyph* g = table.fast[codePoint]) return *g;
        const Glyph& g = Get(table.font, table.pixelSize, codePoint);
        // Points at the entry in glyphs_, so that entry must neither move nor be erased while this
        // table is in use.
        table.fast[codePoint] = &g;
        return g;
    }
    return Get(table.font, table.pixelSize, codePoint);
}

float GlyphCache::Kerning(GlyphSizeTable& table, uint32_t leftCp, const Glyph& left, uint32_t rightCp,
                          const Glyph& right) {
    if (!table.hasKerning || left.glyphIndex == 0 || right.glyphIndex == 0) return 0;
    constexpr uint32_t n = GlyphSizeTable::kFastRange;
    if (leftCp >= n || rightCp >= n) return Kerning(table.font, table.pixelSize, left.glyphIndex, right.glyphIndex);
    // The n by n array is only allocated when a first pair needs it, so a table without kerning
    // never pays for it.
    if (table.fastKerning.empty()) table.fastKerning.assign(size_t(n) * n, GlyphSizeTable::kUnknownKerning);
    int8_t& slot = table.fastKerning[size_t(leftCp) * n + rightCp];
    if (slot == GlyphSizeTable::kUnknownKerning) {
        // Grid-fitted kerning is whole pixels; larger than a byte only for absurd sizes.
        const float value = Kerning(table.font, table.pixelSize, left.glyphIndex, right.glyphIndex);
        // The clamp leaves -128 as the only int8_t value that is never stored. A kUnknownKerning
        // within -127 to 127 would be taken for a real result.
        slot = static_cast<int8_t>(std::clamp(std::lround(value), -127l, 127l));
    }
    return slot;
}

// Whatever Rasterise returns is stored, fallback boxes included, so a code point is drawn once for
// each font and size.
const Glyph& GlyphCache::Get(FontId font, int pixelSize, uint32_t codePoint) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const uint64_t key = GlyphKey(font, pixelSize, codePoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(key, Rasterise(font, pixelSize, codePoint)).first->second;
}

Glyph GlyphCache::Rasterise(FontId font, int pixelSize, uint32_t codePoint) {
    if (codePoint < 0x20 || codePoint == 0x7F) {
        // Control characters (a stray '\r' from a file) take no room and draw nothing.
        Glyph none;
        none.present = none.inAtlas = true;
        return none;
    }
    FT_Face ft = static_cast<FT_Face>(SizedFace(font, pixelSize));
    const uint32_t index = ft ? FT_Get_Char_Index(ft, codePoint) : 0;
    if (!ft || index == 0) return FallbackBox(pixelSize);
    if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return FallbackBox(pixelSize);
    // The slot belongs to the face and the next FT_Load_Glyph overwrites it, so everything needed
    // is copied out before returning.
    const FT_GlyphSlot slot = ft->glyph;
    // The copying below counts on one grey byte per pixel; 1-bit and colour bitmaps store their
    // pixels differently.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return FallbackBox(pixelSize);
    }
    Glyph g;
    g.glyphIndex = index;
    g.present = true;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = std::round(slot->advance.x / 64.0f);
    const FT_Bitmap& bmp = slot->bitmap;
    const int w = static_cast<int>(bmp.width);
    const int h = static_cast<int>(bmp.rows);
    if (w == 0 || h == 0) {
        g.inAtlas = true;  // a space: nothing to draw
        return g;
    }
    // When the atlas has no room the glyph still carries its metrics, but inAtlas is not set.
    if (!atlas_.Allocate(w, h, g.region)) return g;
    if (bmp.pitch >= 0) {
        atlas_.WriteCoverage(g.region, bmp.buffer, bmp.pitch);
    } else {
        // Bottom-up rows: copy them into top-down order first.
        std::vector<uint8_t> rows(static_cast<size_t>(w) * h);
        // The pitch can be larger than w because of padding, so it gives the step between rows
        // while only w bytes are copied. With h = 3, output row 0 comes from stored row 2.
        const int pitch = -bmp.pitch;
        for (int y = 0; y < h; ++y) std::copy_n(bmp.buffer + static_cast<size_t>(h - 1 - y) * pitch, w, &rows[static_cast<size_t>(y) * w]);
        atlas_.WriteCoverage(g.region, rows.data(), w);
    }
    g.inAtlas = true;
    return g;
}

// Builds an outlined box that stands on the baseline, as top equals its height. Size 28 gives a
// box 14 wide and 20 high with a stroke of 2, a left gap of 2 and an advance of 14 + 2 * 2 = 18.
// The lower limits keep it hollow at tiny sizes: 3 by 3 with a stroke of 1 still has an empty
// middle.
Glyph GlyphCache::FallbackBox(int pixelSize) {
    Glyph g;
    const int w = std::max(3, static_cast<int>(std::lround(pixelSize * 0.5f)));
    const int h = std::max(3, static_cast<int>(std::lround(pixelSize * 0.7f)));
    const int stroke = std::max(1, pixelSize / 14);
    g.left = std::max(1, pixelSize / 12);
    g.top = h;
    g.advance = static_cast<float>(w + 2 * g.left);
    std::vector<uint8_t> box(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x < stroke || y < stroke || x >= w - stroke || y >= h - stroke;
            box[static_cast<size_t>(y) * w + x] = edge ? 255 : 0;
        }
    }
    if (atlas_.Allocate(w, h, g.region)) {
        atlas_.WriteCoverage(g.region, box.data(), w);
        g.inAtlas = true;
    }
    return g;
}

}  // namespace vex
