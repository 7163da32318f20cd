#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/GlyphCache.h"
#include "common/Utf8.h"

namespace vex {

// A font at one pixel size: what every measurement and layout call works with.
struct TextFont {
    GlyphCache* cache = nullptr;
    FontId font = kNoFont;
    int pixelSize = 14;
};

struct TextSize {
    float width = 0;
    float height = 0;
};

// One laid-out line: bytes [begin, end) of the text and its width in pixels. Spaces where a
// line was wrapped belong to no line.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

// Calls fn(glyph, penX, codePoint, byteOffset) for every code point of one line, with kerning
// applied. The pen starts at 0; newlines are not special here.
template <class Fn>
float ForEachGlyph(const TextFont& f, std::string_view line, Fn&& fn) {
    float pen = 0;
    GlyphSizeTable& table = f.cache->Table(f.font, f.pixelSize);
    const Glyph* previous = nullptr;
    uint32_t previousCp = 0;
    for (size_t i = 0; i < line.size();) {
        const size_t at = i;
        const uint32_t cp = DecodeUtf8(line, i);
        const Glyph& g = f.cache->Get(table, cp);
        if (previous) pen += f.cache->Kerning(table, previousCp, *previous, cp, g);
        fn(g, pen, cp, at);
        pen += g.advance;
        previous = &g;
        previousCp = cp;
    }
    return pen;
}

FontMetrics LineMetrics(const TextFont& f);
// Width of one line of text (newlines are measured as glyphs; use MeasureText for blocks).
float MeasureLine(const TextFont& f, std::string_view line);
// Width of the widest line and the height of all lines ('\n' separates lines).
TextSize MeasureText(const TextFont& f, std::string_view text);
// Lines of text broken at '\n' and, when maxWidth > 0, wrapped at spaces so that no line is
// wider than maxWidth; a word wider than maxWidth is broken between letters. Never empty.
void LayoutLines(const TextFont& f, std::string_view text, float maxWidth, std::vector<TextLine>& out);
std::vector<TextLine> LayoutLines(const TextFont& f, std::string_view text, float maxWidth);
TextSize MeasureWrapped(const TextFont& f, std::string_view text, float maxWidth);
// The text itself when it fits into maxWidth, else its longest prefix that fits followed by
// "…" (only "…" when no letter fits).
std::string Ellipsize(const TextFont& f, std::string_view text, float maxWidth);
// Byte offset of the character boundary nearest to x on a line, and the x of a boundary.
size_t OffsetAtX(const TextFont& f, std::string_view line, float x);
float XAtOffset(const TextFont& f, std::string_view line, size_t offset);

}  // namespace vex
