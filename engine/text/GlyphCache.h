#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/TextureAtlas.h"

namespace vex {

using FontId = int;
constexpr FontId kNoFont = -1;

// Vertical metrics of one font at one pixel size, in pixels.
struct FontMetrics {
    float ascender = 0;   // baseline to the top of the tallest letters
    float descender = 0;  // baseline to the bottom of descenders (negative)
    float lineHeight = 0; // baseline-to-baseline distance
};

// A glyph rasterised at one pixel size. left/top place the bitmap relative to the pen on the
// baseline (top grows upwards); region is where its pixels sit in the atlas.
struct Glyph {
    AtlasRegion region;
    int left = 0;
    int top = 0;
    float advance = 0;
    uint32_t glyphIndex = 0;
    bool present = false;  // false: the font has no such letter and a box stands in for it
    bool inAtlas = false;  // false only when the atlas was full; the glyph then draws nothing
};

// The glyphs of one font at one pixel size. Latin letters (which cover Polish) are found by
// direct index, and their kerning pairs likewise, since every label asks for them per letter.
struct GlyphSizeTable {
    static constexpr uint32_t kFastRange = 0x180;  // Basic Latin, Latin-1, Latin Extended-A
    static constexpr int8_t kUnknownKerning = -128;
    FontId font = kNoFont;
    int pixelSize = 0;
    bool hasKerning = false;
    std::array<const Glyph*, kFastRange> fast{};
    std::vector<int8_t> fastKerning;  // kFastRange² pairs, filled on demand
};

// Rasterises glyphs on demand into the shared atlas, one entry per font, pixel size and code
// point, so text is drawn from exact-size bitmaps at every interface scale. Letters a font
// lacks (or every letter of a font that failed to load) become hollow boxes, never a crash.
class GlyphCache {
public:
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

    explicit GlyphCache(TextureAtlas& atlas);
    ~GlyphCache();

    FontId AddFont(std::unique_ptr<FontFace> face);
    const FontFace* Font(FontId id) const;
    int FontCount() const { return static_cast<int>(fonts_.size()); }

    const Glyph& Get(FontId font, int pixelSize, uint32_t codePoint);
    // The fast path for laying out a run of text in one font and size.
    GlyphSizeTable& Table(FontId font, int pixelSize);
    const Glyph& Get(GlyphSizeTable& table, uint32_t codePoint);
    float Kerning(GlyphSizeTable& table, uint32_t leftCodePoint, const Glyph& left, uint32_t rightCodePoint,
                  const Glyph& right);
    FontMetrics Metrics(FontId font, int pixelSize);
    // Pair kerning in pixels (0 when the font has none).
    float Kerning(FontId font, int pixelSize, uint32_t leftGlyphIndex, uint32_t rightGlyphIndex);
    bool HasGlyph(FontId font, uint32_t codePoint) const;

    TextureAtlas& Atlas() { return atlas_; }
    size_t CachedGlyphCount() const { return glyphs_.size(); }

private:
    void* SizedFace(FontId font, int pixelSize);
    Glyph Rasterise(FontId font, int pixelSize, uint32_t codePoint);
    Glyph FallbackBox(int pixelSize);

    TextureAtlas& atlas_;
    std::vector<std::unique_ptr<FontFace>> fonts_;
    std::vector<int> currentSize_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, FontMetrics> metrics_;
    std::unordered_map<uint64_t, float> kerning_;
    std::unordered_map<uint64_t, std::unique_ptr<GlyphSizeTable>> tables_;
    GlyphSizeTable* lastTable_ = nullptr;
};

int ClampPixelSize(float pixels);

}  // namespace vex
