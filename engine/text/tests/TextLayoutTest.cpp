/*
 * Checks glyph lookup, measuring, wrapping, shortening and cursor positions against a real font
 * loaded from disk. Each test gets a fresh atlas and cache from the fixture and picks a pixel size
 * through At. Expectations are mostly relations between measurements, such as wider, equal or
 * within the limit, so they do not depend on the exact advances of the font. Many strings hold
 * Polish letters, which take two bytes in UTF-8 and so expose code that confuses bytes with
 * letters.
 */
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace vex {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto face = std::make_unique<FontFace>();
        // A fatal assertion in SetUp keeps the test body from running without its font.
        ASSERT_TRUE(face->LoadFile(std::string(VEX_FONT_DIR) + "/VexSans.ttf")) << face->Error();
        font = cache.AddFont(std::move(face));
    }
    TextFont At(int px) { return {&cache, font, px}; }

    // The atlas is declared before the cache, which holds a reference to it: members are built in
    // this order and destroyed in reverse.
    TextureAtlas atlas{256, 4096};
    GlyphCache cache{atlas};
    FontId font = kNoFont;
};

TEST_F(TextLayoutTest, PolishLettersAndEllipsisHaveRealGlyphs) {
    const std::string texts[] = {"ZWYCIĘSTWO", "PRZEGRANA", "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ", "…"};
    for (const std::string& text : texts) {
        for (size_t i = 0; i < text.size();) {
            // DecodeUtf8 moves i past the letter it reads, so the loop header has no step of its
            // own.
            const uint32_t cp = DecodeUtf8(text, i);
            EXPECT_TRUE(cache.HasGlyph(font, cp)) << text << " U+" << std::hex << cp;
            const Glyph& g = cache.Get(font, 18, cp);
            EXPECT_TRUE(g.present && g.inAtlas) << text;
            EXPECT_GT(g.advance, 0) << text;
            EXPECT_GT(g.region.width * g.region.height, 0) << text;
        }
    }
}

TEST_F(TextLayoutTest, WiderTextMeasuresWiderAndBiggerSizesMeasureBigger) {
    const TextFont f = At(16);
    EXPECT_GT(MeasureLine(f, "WWWW"), MeasureLine(f, "iiii"));
    EXPECT_GT(MeasureLine(f, "ZWYCIĘSTWO"), MeasureLine(f, "ZWYCIĘ"));
    EXPECT_EQ(MeasureLine(f, ""), 0);
    // The size doubles but the bound is 1.8, which leaves room for rounding in the advances.
    EXPECT_GT(MeasureLine(At(32), "ZWYCIĘSTWO"), 1.8f * MeasureLine(f, "ZWYCIĘSTWO"));
    const TextSize block = MeasureText(f, "jeden\ndwa\ntrzy");
    EXPECT_FLOAT_EQ(block.height, 3 * LineMetrics(f).lineHeight);
    // The block is as wide as its widest line, which is the first of the three.
    EXPECT_FLOAT_EQ(block.width, MeasureLine(f, "jeden"));
    EXPECT_GT(LineMetrics(f).lineHeight, 16 * 0.9f);
    EXPECT_GT(LineMetrics(f).ascender, 0);
    EXPECT_LT(LineMetrics(f).descender, 0);
}

TEST_F(TextLayoutTest, KerningTightensPairsWhenTheFontHasIt) {
    // A font without kerning has nothing to compare, so the test is skipped and not failed.
    if (!cache.Font(font)->HasKerning()) GTEST_SKIP() << "font without a kerning table";
    const TextFont f = At(40);
    EXPECT_LT(MeasureLine(f, "AV"), MeasureLine(f, "A") + MeasureLine(f, "V"));
}

TEST_F(TextLayoutTest, MissingLettersBecomeBoxesAndBrokenFontsStillMeasure) {
    const Glyph& g = cache.Get(font, 20, 0x4E00);  // a CJK ideograph the face lacks
    EXPECT_FALSE(g.present);
    EXPECT_TRUE(g.inAtlas);
    EXPECT_GT(g.advance, 0);
    // The three bytes encode U+4E00, so the box must add width. The literal is split because a hex
    // escape would otherwise take the b as one more digit.
    EXPECT_GT(MeasureLine(At(20), "a\xE4\xB8\x80" "b"), MeasureLine(At(20), "ab"));

    // Control characters are invisible rather than boxes.
    EXPECT_EQ(MeasureLine(At(20), "a\rb\x01"), MeasureLine(At(20), "ab"));

    auto broken = std::make_unique<FontFace>();
    EXPECT_FALSE(broken->LoadBytes({1, 2, 3, 4}));
    EXPECT_FALSE(broken->Error().empty());
    // A face that failed to load still gets an id, and the checks below show that text in it can
    // be measured, with every letter a box.
    const FontId none = cache.AddFont(std::move(broken));
    const TextFont b{&cache, none, 20};
    EXPECT_GT(MeasureLine(b, "abc"), 0);
    EXPECT_GT(LineMetrics(b).lineHeight, 0);
    EXPECT_FALSE(cache.Get(none, 20, 'a').present);

    FontFace missing;
    EXPECT_FALSE(missing.LoadFile("/nonexistent/VexSans.ttf"));
    // The error text has to name the path that could not be opened.
    EXPECT_NE(missing.Error().find("/nonexistent/VexSans.ttf"), std::string::npos);
}

TEST_F(TextLayoutTest, WrapKeepsEveryLineInsideTheWidthAndLosesNoWords) {
    const TextFont f = At(14);
    const std::string text = "Zdobądź planetę matkę przeciwnika i utrzymaj ją przez pięć sekund, aby go wyeliminować.";
    for (float width : {60.f, 120.f, 200.f, 400.f}) {
        const std::vector<TextLine> lines = LayoutLines(f, text, width);
        // Lines follow each other with only the wrapping spaces between them.
        size_t covered = 0;
        for (const TextLine& line : lines) {
            EXPECT_LE(line.width, width) << width;
            // Measuring the slice from scratch gives the same width only if layout restarts the
            // pen and the kerning at each line start.
            EXPECT_FLOAT_EQ(line.width, MeasureLine(f, std::string_view(text).substr(line.begin, line.end - line.begin)));
            ASSERT_GE(line.begin, covered);
            // The bytes skipped between two lines may only be spaces; any other character there is
            // a lost letter.
            EXPECT_EQ(text.substr(covered, line.begin - covered).find_first_not_of(' '), std::string::npos) << width;
            covered = line.end;
        }
        // The text ends in a full stop, so the last line must reach the final byte.
        EXPECT_EQ(covered, text.size());
        // At 400 the number of lines is left open, as it depends on the font.
        if (width < 400) {
            EXPECT_GT(lines.size(), 1u);
        }
    }
    // A width of 0 turns wrapping off, and without a newline that leaves one line.
    EXPECT_EQ(LayoutLines(f, text, 0).size(), 1u);
}

TEST_F(TextLayoutTest, WrapBreaksLongWordsAndHonoursNewlines) {
    const TextFont f = At(14);
    const std::string word = "Konstantynopolitańczykowianeczka";
    // Exactly the width of the first seven letters; layout breaks only when a letter goes beyond
    // the limit, so an equal width still fits.
    const float width = MeasureLine(f, "Konstan");
    const std::vector<TextLine> lines = LayoutLines(f, word, width);
    ASSERT_GT(lines.size(), 2u);
    size_t covered = 0;
    for (const TextLine& line : lines) {
        // With no spaces to drop, each line must begin at the byte where the one before ended.
        EXPECT_EQ(line.begin, covered);  // consecutive, nothing lost, whole letters only
        EXPECT_LE(line.width, width);
        EXPECT_GT(line.end, line.begin);
        covered = line.end;
    }
    EXPECT_EQ(covered, word.size());
    // A single letter wider than the width still gets a line of its own.
    EXPECT_EQ(LayoutLines(f, "WW", 1).size(), 2u);

    const std::vector<TextLine> paragraphs = LayoutLines(f, "a\n\nb\n", 500);
    // The byte ranges are 0 to 1, 2 to 2, 3 to 4 and 5 to 5: the doubled newline and the final one
    // each give an empty line.
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[1].begin, paragraphs[1].end);
    EXPECT_EQ(paragraphs[3].begin, paragraphs[3].end);
}

TEST_F(TextLayoutTest, EllipsizeCutsToTheWidth) {
    const TextFont f = At(16);
    const std::string text = "DOWÓDCA STRAŻNICZKA";
    EXPECT_EQ(Ellipsize(f, text, 1000), text);
    // The whole word would fit here, but the ellipsis needs room too, so the cut must come
    // earlier.
    const float width = MeasureLine(f, "DOWÓDCA");
    const std::string cut = Ellipsize(f, text, width);
    EXPECT_LE(MeasureLine(f, cut), width);
    // The ellipsis takes three bytes in UTF-8; a shorter result would make the subtractions below
    // wrap around.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    // Everything before the ellipsis must match the start of the original text.
    EXPECT_EQ(text.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
    EXPECT_GT(CountCodePoints(cut), 3u);
    EXPECT_EQ(Ellipsize(f, text, 2), "…");
    // Never cuts through a two-byte letter.
    for (float w = 10; w < 200; w += 3) {
        // Every letter here takes two bytes, so a cut at an odd offset would leave half a letter,
        // which decodes to the replacement code point.
        const std::string s = Ellipsize(f, "ŻÓŁĆŚĘĄŹŃ", w);
        size_t i = 0;
        while (i < s.size()) EXPECT_NE(DecodeUtf8(s, i), kReplacementCodePoint) << w;
    }
}

TEST_F(TextLayoutTest, OffsetsAndPositionsAgree) {
    const TextFont f = At(16);
    const std::string line = "Gracz ŁĄKA";
    for (size_t at = 0; at <= line.size(); at = NextCodePoint(line, at)) {
        const float x = XAtOffset(f, line, at);
        // Half a pixel right of a boundary is still left of the middle of the next glyph, so the
        // same offset must come back.
        EXPECT_EQ(OffsetAtX(f, line, x + 0.5f), at);
        // The end of the line is a valid boundary and is tested, but there is no letter after it
        // to step over.
        if (at == line.size()) break;
    }
    EXPECT_EQ(OffsetAtX(f, line, -10), 0u);
    EXPECT_EQ(OffsetAtX(f, line, 10000), line.size());
}

}  // namespace
}  // namespace vex
