/*
 * Drives text fields through whole frames of edits, clicks and focus requests, then checks the
 * returned text, the focus and the drawn colours. The text belongs to the test: each frame passes
 * it in and stores what TextField returns, while focus and cursor stay in the Gui between frames.
 * TextFieldTest begins with its field focused; the GuiFocus tests build their own harness to try
 * control names and placeholders.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/tests/GuiTestSupport.h"
#include "common/Utf8.h"

namespace vex {
namespace {

using test::GuiHarness;

const Rect kField{100, 100, 300, 32};

// A harness with one focused field; Edit runs a frame with the given edits.
class TextFieldTest : public ::testing::Test {
protected:
    // Presses and releases in two separate frames, as a real click would arrive. Tests also call
    // it directly to regain focus, and value keeps its text then.
    void SetUp() override {
        GuiInput click = test::MakeInput({kField.x + 5, kField.y + 5, true, true});
        h.Frame(click, [&](Gui& gui) { value = gui.TextField(kField, value, maxLength); });
        GuiInput release = test::MakeInput({kField.x + 5, kField.y + 5, false, false, true});
        h.Frame(release, [&](Gui& gui) { value = gui.TextField(kField, value, maxLength); });
        ASSERT_TRUE(h.gui.HasKeyboardFocus());
    }
    // The pointer rests at (0, 0) with no button down, so these frames neither move the cursor nor
    // take focus away. All edits in the list are handled in order within one frame.
    void Edit(const std::vector<GuiEdit>& edits) {
        GuiInput in = test::MouseAt(0, 0);
        in.edits = edits;
        h.Frame(in, [&](Gui& gui) { value = gui.TextField(kField, value, maxLength); });
    }
    static GuiEdit T(const char* text) { return {GuiKey::Text, text}; }
    static GuiEdit K(GuiKey key) { return {key, {}}; }

    GuiHarness h;
    std::string value;
    // -1 means no limit.
    int maxLength = -1;
};

TEST_F(TextFieldTest, EditingKeysWorkOnWholeLetters) {
    struct Case {
        const char* name;
        std::vector<GuiEdit> edits;
        std::string expected;
    };
    // The split literals are needed because a hex escape takes every hex digit that follows:
    // "\x7fd" would be read as one escape, and so would "\xC4b". In the broken case 0xC4 opens a
    // two-byte letter that b cannot continue, and 0xFF never occurs in UTF-8, so only "ab"
    // remains.
    const std::vector<Case> cases = {
        {"polish letters", {T("zażółć gęślą jaźń")}, "zażółć gęślą jaźń"},
        {"capitals", {T("ĄĆĘŁŃÓŚŹŻ")}, "ĄĆĘŁŃÓŚŹŻ"},
        {"backspace over a two-byte letter", {T("kół"), K(GuiKey::Backspace)}, "kó"},
        {"backspace twice", {T("łąka"), K(GuiKey::Backspace), K(GuiKey::Backspace)}, "łą"},
        {"backspace on empty", {K(GuiKey::Backspace), K(GuiKey::Delete)}, ""},
        {"left and insert", {T("abc"), K(GuiKey::Left), K(GuiKey::Left), T("X")}, "aXbc"},
        {"left over a polish letter", {T("aż"), K(GuiKey::Left), T("ó")}, "aóż"},
        {"home and end", {T("bc"), K(GuiKey::Home), T("a"), K(GuiKey::End), T("d")}, "abcd"},
        {"delete at home", {T("źle"), K(GuiKey::Home), K(GuiKey::Delete)}, "le"},
        {"right past the end", {T("ab"), K(GuiKey::Right), K(GuiKey::Right), T("c")}, "abc"},
        {"left past the start", {T("b"), K(GuiKey::Left), K(GuiKey::Left), T("a")}, "ab"},
        {"control characters stay out", {T("a\nb\tc\x7f" "d")}, "abcd"},
        {"broken bytes stay out", {T("a\xC4" "b\xFF")}, "ab"},
        {"enter changes nothing", {T("ok"), K(GuiKey::Enter)}, "ok"},
    };
    for (const Case& c : cases) {
        value.clear();
        // The cases share one focused field. Clearing value empties the text from outside while
        // the cursor may still stand where the last case left it, so End settles it before the
        // edits run.
        Edit({K(GuiKey::End)});
        Edit(c.edits);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST_F(TextFieldTest, MaximumLengthCountsLettersNotBytes) {
    maxLength = 5;
    // Six letters against a limit of five: the last one is dropped, and the five kept take eight
    // bytes because ż, ó and ł need two each.
    Edit({T("żółwie")});
    EXPECT_EQ(value, "żółwi");
    EXPECT_EQ(CountCodePoints(value), 5u);
    Edit({T("x")});
    EXPECT_EQ(value, "żółwi");
    // Backspace frees one place, so of the two typed letters only ę fits.
    Edit({K(GuiKey::Backspace), T("ęą")});
    EXPECT_EQ(value, "żółwę");
}

TEST_F(TextFieldTest, ClipboardCopiesCutsAndPastesWithinTheLimit) {
    MemoryClipboard clipboard;
    h.gui.SetClipboard(&clipboard);
    maxLength = 8;
    // Copy takes the whole text; no selection is made first.
    Edit({T("KOD123"), K(GuiKey::Copy)});
    EXPECT_EQ(clipboard.GetText(), "KOD123");
    // Six letters under a limit of eight leave room for two, so only KO goes in at the start.
    Edit({K(GuiKey::Home), K(GuiKey::Paste)});
    EXPECT_EQ(value, "KOKOD123");  // only as much of the paste as the limit leaves room for
    value = "abc";
    Edit({K(GuiKey::Cut)});
    EXPECT_EQ(value, "");
    EXPECT_EQ(clipboard.GetText(), "abc");
    // The line break is dropped on paste and the two lines join, just as control characters are
    // when typed.
    clipboard.SetText("line one\nline two");
    maxLength = -1;
    Edit({K(GuiKey::Paste)});
    EXPECT_EQ(value, "line oneline two");
    // The clipboard is a local that dies before the harness, so it is detached here. Copying
    // afterwards shows that the Gui still has a clipboard to use.
    h.gui.SetClipboard(nullptr);
    Edit({K(GuiKey::Copy)});
    EXPECT_EQ(h.gui.Clipboard().GetText(), "line oneline two");
}

TEST_F(TextFieldTest, EscapeAndClickingElsewhereEndEditing) {
    // Escape keeps what was typed before it, and the b after it in the same frame is already
    // ignored.
    Edit({T("a"), K(GuiKey::Escape), T("b")});
    EXPECT_EQ(value, "a");
    EXPECT_FALSE(h.gui.HasKeyboardFocus());
    Edit({T("c")});
    EXPECT_EQ(value, "a");

    SetUp();  // focus again
    // A press at (10, 10) is outside the field, which starts at (100, 100).
    h.Frame(test::MakeInput({10, 10, true, true}), [&](Gui& gui) { value = gui.TextField(kField, value); });
    EXPECT_FALSE(h.gui.HasKeyboardFocus());

    SetUp();
    h.Frame(test::MouseAt(0, 0), [](Gui&) {});  // the field was not drawn
    EXPECT_FALSE(h.gui.HasKeyboardFocus());
}

TEST_F(TextFieldTest, DisabledFieldLosesFocusAndIgnoresTyping) {
    GuiInput in = test::MouseAt(0, 0);
    in.Type("x");
    h.Frame(in, [&](Gui& gui) {
        // Disabled before the field is drawn, so the x that arrives in this frame must be refused
        // although the field had focus.
        gui.SetEnabled(false);
        value = gui.TextField(kField, value);
    });
    EXPECT_EQ(value, "");
    EXPECT_FALSE(h.gui.HasKeyboardFocus());
}

TEST_F(TextFieldTest, ClickPlacesTheCursor) {
    Edit({T("abcdef")});
    // Click left of centre of the field's text start: the cursor goes to the start.
    h.Frame(test::MakeInput({kField.x + 1, kField.y + 10, true, true}), [&](Gui& gui) { value = gui.TextField(kField, value); });
    Edit({T("X")});
    EXPECT_EQ(value, "Xabcdef");
    // This is x = 398, past the end of the short text, so the cursor goes behind the last letter.
    h.Frame(test::MakeInput({kField.Right() - 2, kField.y + 10, true, true}), [&](Gui& gui) { value = gui.TextField(kField, value); });
    Edit({T("Y")});
    EXPECT_EQ(value, "XabcdefY");
}

TEST(GuiFocus, FocusByNameReachesTheNamedFieldWhereverItIsDrawn) {
    GuiHarness h;
    std::string a, b;
    auto draw = [&](Gui& gui) {
        // The name applies to the next control only, so each field needs its own call just before
        // it.
        gui.SetNextControlName("CommanderNick");
        a = gui.TextField({10, 10, 200, 30}, a, 24);
        gui.SetNextControlName("RoomCode");
        b = gui.TextField({10, 50, 200, 30}, b, 6);
    };
    // Asked before the field is drawn.
    GuiInput typing = test::MouseAt(0, 0);
    h.Frame(typing, [&](Gui& gui) {
        gui.FocusControl("RoomCode");
        draw(gui);
    });
    EXPECT_EQ(h.gui.FocusedControl(), "RoomCode");
    typing.Type("ABC");
    h.Frame(typing, draw);
    EXPECT_EQ(b, "ABC");
    EXPECT_EQ(a, "");
    EXPECT_TRUE(h.gui.KeyboardUsed());  // screen shortcuts must not also see these keys
    // Asked after it was drawn: the keys of the next frame go there.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        draw(gui);
        gui.FocusControl("CommanderNick");
    });
    EXPECT_EQ(h.gui.FocusedControl(), "CommanderNick");
    // The input object is reused, and without clearing, ABC would be typed again.
    typing.edits.clear();
    typing.Type("Łukasz");
    h.Frame(typing, draw);
    EXPECT_EQ(a, "Łukasz");
    // Tab moves on, and wraps.
    typing.edits.clear();
    typing.Press(GuiKey::Tab);
    h.Frame(typing, draw);
    EXPECT_EQ(h.gui.FocusedControl(), "RoomCode");
    // The same Tab press again: RoomCode is the last field drawn, so focus returns to the first.
    h.Frame(typing, draw);
    EXPECT_EQ(h.gui.FocusedControl(), "CommanderNick");
    // An empty name drops the focus; an unknown one is forgotten after a frame.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        draw(gui);
        gui.FocusControl("");
    });
    EXPECT_EQ(h.gui.FocusedControl(), "");
    // The input still holds Tab, but with no field focused the key is not counted as used.
    h.Frame(typing, draw);
    EXPECT_FALSE(h.gui.KeyboardUsed());
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        gui.FocusControl("Nowhere");
        draw(gui);
    });
    h.Frame(test::MouseAt(0, 0), draw);
    // A control named Nowhere appears two frames after the request and must not receive the stale
    // focus.
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) {
        gui.SetNextControlName("Nowhere");
        gui.TextField({10, 90, 200, 30}, "");
    });
    EXPECT_EQ(h.gui.FocusedControl(), "");
}

TEST(GuiFocus, PlaceholderShowsOnlyWhileEmpty) {
    GuiHarness h;
    const Color ink = *h.gui.Skin().textField.normal.textColor;
    Color faded = ink;
    // The placeholder is drawn in the text colour at 0.45 of its alpha, so the two colours tell
    // which text was drawn.
    faded.a *= 0.45f;
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.TextField(kField, "", 24, "Wpisz swój nick"); });
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), faded));
    EXPECT_FALSE(test::HasVertexColor(h.gui.DrawData(), ink));
    h.Frame(test::MouseAt(0, 0), [&](Gui& gui) { gui.TextField(kField, "Gracz", 24, "Wpisz swój nick"); });
    EXPECT_FALSE(test::HasVertexColor(h.gui.DrawData(), faded));
    EXPECT_TRUE(test::HasVertexColor(h.gui.DrawData(), ink));
}

}  // namespace
}  // namespace vex
