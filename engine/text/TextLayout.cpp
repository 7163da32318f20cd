/*
 * Turns UTF-8 text into pixel widths, wrapped lines, shortened labels and cursor positions, using
 * the advances and kerning of the glyph cache. Questions about one line go through ForEachGlyph,
 * while block sizes come from LayoutLines, which walks the text itself because a wrap has to step
 * back and measure a word again. Only a scratch line buffer per thread outlives a call. The
 * TextFont must point to a live cache, since the calls dereference it directly.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace vex {

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026
}

FontMetrics LineMetrics(const TextFont& f) { return f.cache->Metrics(f.font, f.pixelSize); }

float MeasureLine(const TextFont& f, std::string_view line) {
    return ForEachGlyph(f, line, [](const Glyph&, float, uint32_t, size_t) {});
}

TextSize MeasureText(const TextFont& f, std::string_view text) { return MeasureWrapped(f, text, 0); }

TextSize MeasureWrapped(const TextFont& f, std::string_view text, float maxWidth) {
    // Kept between calls so its capacity is reused; LayoutLines clears it before filling it.
    static thread_local std::vector<TextLine> lines;
    LayoutLines(f, text, maxWidth, lines);
    TextSize size;
    for (const TextLine& line : lines) size.width = std::max(size.width, line.width);
    size.height = LineMetrics(f).lineHeight * static_cast<float>(lines.size());
    return size;
}

std::vector<TextLine> LayoutLines(const TextFont& f, std::string_view text, float maxWidth) {
    std::vector<TextLine> lines;
    LayoutLines(f, text, maxWidth, lines);
    return lines;
}

void LayoutLines(const TextFont& f, std::string_view text, float maxWidth, std::vector<TextLine>& out) {
    out.clear();
    const bool wrap = maxWidth > 0;
    constexpr size_t kNone = std::string_view::npos;
    size_t lineStart = 0;
    size_t pos = 0;
    float pen = 0;
    GlyphSizeTable& table = f.cache->Table(f.font, f.pixelSize);
    const Glyph* previous = nullptr;
    uint32_t previousCp = 0;
    size_t breakAt = kNone;  // first space of the last run of spaces on this line
    float widthAtBreak = 0;
    bool inSpaces = false;
    auto startLine = [&](size_t at) {
        lineStart = pos = at;
        pen = 0;
        // Without this the first letter of a line would be kerned against the last letter of the
        // line above.
        previous = nullptr;
        breakAt = kNone;
        inSpaces = false;
    };
    while (pos < text.size()) {
        const size_t at = pos;
        const uint32_t cp = DecodeUtf8(text, pos);
        if (cp == '\n') {
            out.push_back({lineStart, at, pen});
            startLine(pos);
            continue;
        }
        const Glyph& g = f.cache->Get(table, cp);
        const float kern = previous ? f.cache->Kerning(table, previousCp, *previous, cp, g) : 0;
        const float end = pen + kern + g.advance;
        if (cp == ' ') {
            // Spaces never force a wrap; a line may break at the first of them.
            if (!inSpaces) {
                breakAt = at;
                widthAtBreak = pen;
            }
            inSpaces = true;
            pen = end;
            previous = &g;
            previousCp = cp;
            continue;
        }
        // The test at > lineStart lets the first letter of a line through however wide it is, so a
        // wrap always moves forward.
        if (wrap && end > maxWidth && at > lineStart) {
            // With letters 10 wide, spaces 5 and maxWidth 30, "ab cd" overflows at c (35): the
            // line is bytes 0 to 2, width 20, and the next starts at byte 3. If the only spaces
            // open the line, breaking there would leave it empty, so it is cut between letters
            // instead.
            if (breakAt != kNone && breakAt > lineStart) {
                out.push_back({lineStart, breakAt, widthAtBreak});
                size_t next = breakAt;
                while (next < text.size() && text[next] == ' ') ++next;
                startLine(next);
            } else {
                out.push_back({lineStart, at, pen});
                startLine(at);
            }
            continue;
        }
        inSpaces = false;
        pen = end;
        previous = &g;
        previousCp = cp;
    }
    // Runs for empty text and after a final newline too, which is why the result holds at least
    // one line.
    out.push_back({lineStart, text.size(), pen});
}

std::string Ellipsize(const TextFont& f, std::string_view text, float maxWidth) {
    if (MeasureLine(f, text) <= maxWidth) return std::string(text);
    const float ellipsis = MeasureLine(f, kEllipsis);
    // The longest prefix, letter by letter from the start, that still leaves room for "…".
    size_t keep = 0;
    ForEachGlyph(f, text, [&](const Glyph& g, float pen, uint32_t, size_t at) {
        // Once a letter fails, keep stays behind at, so a narrower letter further on cannot be
        // accepted. With letters 10 wide, an ellipsis of 8 and maxWidth 30, two letters pass (18,
        // 28) and the third (38) stops it.
        if (keep == at && pen + g.advance + ellipsis <= maxWidth) keep = NextCodePoint(text, at);
    });
    std::string out(text.substr(0, keep));
    out += kEllipsis;
    return out;
}

size_t OffsetAtX(const TextFont& f, std::string_view line, float x) {
    size_t best = line.size();
    bool found = false;
    ForEachGlyph(f, line, [&](const Glyph& g, float pen, uint32_t, size_t at) {
        // The middle of a glyph decides: with two letters 10 wide, x = 4 gives the first boundary,
        // x = 5 the second and x = 15 the end of the line.
        if (!found && x < pen + g.advance * 0.5f) {
            best = at;
            found = true;
        }
    });
    return best;
}

float XAtOffset(const TextFont& f, std::string_view line, size_t offset) {
    return MeasureLine(f, line.substr(0, std::min(offset, line.size())));
}

}  // namespace vex
