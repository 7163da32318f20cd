/*
 * Checks the UTF-8 helpers from three sides: turning bytes into code points, turning code points
 * into bytes, and moving between character boundaries by byte offset. Expected values are written
 * out as code points, escaped bytes or offsets instead of being computed by another helper. Broken
 * input gets as much attention as good text, because decoding, validation and stepping have to
 * agree on what one broken byte counts for.
 */
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace vex {
namespace {

// The loop has no step of its own: DecodeUtf8 moves i forward, and must do so by at least one byte
// even on broken input, or this would never end.
std::vector<uint32_t> Decode(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(DecodeUtf8(s, i));
    return out;
}

TEST(Utf8, DecodesPolishLettersAndEllipsis) {
    EXPECT_EQ(Decode("ąćęłńóśźż"),
              (std::vector<uint32_t>{0x105, 0x107, 0x119, 0x142, 0x144, 0xF3, 0x15B, 0x17A, 0x17C}));
    EXPECT_EQ(Decode("ĄĆĘŁŃÓŚŹŻ"),
              (std::vector<uint32_t>{0x104, 0x106, 0x118, 0x141, 0x143, 0xD3, 0x15A, 0x179, 0x17B}));
    EXPECT_EQ(Decode("a…"), (std::vector<uint32_t>{'a', 0x2026}));
    EXPECT_EQ(Decode("\xF0\x9F\x9A\x80"), (std::vector<uint32_t>{0x1F680}));
}

TEST(Utf8, BrokenBytesBecomeReplacementOneByteAtATime) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    const uint32_t R = kReplacementCodePoint;
    // A cut-off E2 80 gives two replacements, one for the lead and one for the byte after it, not
    // one for the fragment. Literals such as "\x80" "a" are split because a hex escape would
    // otherwise take the letter as another digit.
    const std::vector<Case> cases = {
        {"lone continuation", "\x80" "a", {R, 'a'}},
        {"truncated two-byte", "\xC4", {R}},
        {"truncated three-byte", "\xE2\x80", {R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past unicode", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead", "\xFF" "b", {R, 'b'}},
        {"lead without continuation", "\xC4" "a", {R, 'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
}

// Validation agrees with decoding: a text is valid exactly when no byte of it decodes as a
// broken one, and a genuine U+FFFD is a valid character.
TEST(Utf8, ValidTextsAreTheOnesWithoutBrokenBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // F4 90 80 80 would stand for 0x110000, one past the last code point, so a check of the lead
    // byte alone is not enough to refuse it.
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"ascii", "Kelda 7", true},
        {"polish and ellipsis", "Zażółć gęślą jaźń…", true},
        {"four-byte", "\xF0\x9F\x9A\x80", true},
        {"replacement character", "\xEF\xBF\xBD", true},
        {"lone continuation", "a\x80", false},
        {"cut mid-letter", "ża\xC5", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past unicode", "\xF4\x90\x80\x80", false},
        {"lead past F4", "\xF5\x80\x80\x80", false},
        {"invalid lead", "\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(Utf8, EncodeRoundTripsAndRefusesSurrogates) {
    std::string s;
    for (uint32_t cp : {0x41u, 0x142u, 0x2026u, 0x1F680u}) AppendUtf8(s, cp);
    EXPECT_EQ(s, "Ał…\xF0\x9F\x9A\x80");
    std::string bad;
    AppendUtf8(bad, 0xD800);
    EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

TEST(Utf8, BoundariesStepOverWholeLetters) {
    const std::string s = "zażółć";  // z a ż ó ł ć: 1+1+2+2+2+2 bytes
    EXPECT_EQ(CountCodePoints(s), 6u);
    // The letters start at bytes 0, 1, 2, 4, 6 and 8, so stepping on from 2 lands on 4.
    EXPECT_EQ(NextCodePoint(s, 2), 4u);
    EXPECT_EQ(PrevCodePoint(s, 4), 2u);
    EXPECT_EQ(PrevCodePoint(s, s.size()), s.size() - 2);
    EXPECT_EQ(PrevCodePoint(s, 0), 0u);
    EXPECT_EQ(NextCodePoint(s, s.size()), s.size());
    EXPECT_EQ(AlignToCodePoint(s, 3), 2u);  // inside "ż"
    EXPECT_EQ(AlignToCodePoint(s, 4), 4u);
    EXPECT_EQ(TruncateCodePoints(s, 3), "zaż");
    EXPECT_EQ(TruncateCodePoints(s, 99), s);
    // A broken byte counts as one character and the previous boundary sees it as one.
    const std::string broken = "a\x80";
    // Stepping back over every continuation byte would land on 0 here and merge the stray byte
    // with the letter before it.
    EXPECT_EQ(CountCodePoints(broken), 2u);
    EXPECT_EQ(PrevCodePoint(broken, 2), 1u);
}

}  // namespace
}  // namespace vex
