/*
 * Exercises the menu toolkit's widgets through whole GUI frames: styles and skins, text fitting,
 * buttons, icons, fields, cooldown dials and composite panels. Most tests run a frame with
 * invented pointer input and then search the finished draw list for quads of a known colour, which
 * stands in for looking at the screen. Others ask the layout helpers directly for sizes and
 * shortened texts. Styles and pictures are cached per GUI, and the last part checks that repeated
 * frames reuse them and that hovering agrees with clicking inside nested areas.
 */
#include "ui/VexMenuUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Utf8.h"
#include "ui/UiCache.h"
#include "ui/VexIcons.h"
#include "ui/VexmoraUi.h"
#include "ui/tests/UiTestSupport.h"

namespace vex {
namespace {

using test::Pointer;
using test::QuadsOfColor;
using test::UiBoundsOfColor;

// Texture handles are compared by value: the same picture at the same place in the atlas. Two
// empty handles are equal, which lets the tables below write {} for a state without a background.
bool SameTexture(const GuiTexture& a, const GuiTexture& b) {
    return a.id == b.id && a.atlasX == b.atlasX && a.atlasY == b.atlasY && a.width == b.width && a.height == b.height;
}

// The ellipsis is one character but three bytes in UTF-8. The length test comes first because
// size() - 3 would wrap around on a shorter string.
bool EndsWithEllipsis(const std::string& s) { return s.size() >= 3 && s.compare(s.size() - 3, 3, "\xE2\x80\xA6") == 0; }

class Widgets : public ::testing::Test {
protected:
    // Runs one frame; a click is a press in one frame and a release in the next.
    void Frame(const std::function<void(Gui&)>& draw, GuiInput in = {}) { h.Frame(draw, 800, 600, in); }
    // Adds up what the widget returns in both frames, so one that fired on the press as well as on
    // the release would give 2. The draw data left behind is that of the release frame.
    int Clicks(const std::function<bool(Gui&)>& widget, float x, float y, bool touch = false) {
        int clicks = 0;
        Frame([&](Gui& g) { clicks += widget(g); }, Pointer(x, y, true, false, touch));
        Frame([&](Gui& g) { clicks += widget(g); }, Pointer(x, y, false, true, touch));
        return clicks;
    }
    test::UiHarness h;
};

TEST_F(Widgets, StylesByKindAndSizeAreCachedAndSetUpAsTheToolkitDefines) {
    Gui& gui = h.gui;
    const GuiTexture button = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Button);
    const GuiTexture hover = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Hover);
    const GuiTexture primary = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Primary);
    const GuiTexture primaryHover = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::PrimaryHover);
    const GuiTexture field = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Field);
    const GuiTexture card = VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Card);
    // Every panel picture is a 64-pixel tile inside the shared atlas.
    for (const GuiTexture& t : {button, hover, primary, primaryHover, field, card}) {
        EXPECT_TRUE(t.InAtlas());
        EXPECT_EQ(t.width, 64);
    }
    struct Case {
        const char* kind;
        int size;
        bool bold;
        TextAnchor align;
        float border, padLeft, padTop;
        GuiTexture normal, hovered, active, focused;
        Color text;
    };
    // Each row gives the request, then the font, the metrics, the backgrounds for the four states
    // and the text colour. The two "button" rows differ in side padding, 16 at size 15 but 8 at
    // size 11, while "primary" at 12 still has 16. The last row shows that an unknown kind gets
    // the plain text look.
    const std::vector<Case> cases = {
        {"text", 14, false, TextAnchor::MiddleLeft, 0, 0, 0, {}, {}, {}, {}, VexMenuUi::Ink},
        {"button", 15, true, TextAnchor::MiddleCenter, 16, 16, 2, button, hover, hover, hover, VexMenuUi::Ink},
        {"button", 11, true, TextAnchor::MiddleCenter, 16, 8, 2, button, hover, hover, hover, VexMenuUi::Ink},
        {"primary", 12, true, TextAnchor::MiddleCenter, 16, 16, 2, primary, primaryHover, hover, hover, VexMenuUi::PrimaryText},
        {"field", 19, false, TextAnchor::MiddleLeft, 8, 14, 3, field, {}, {}, hover, VexMenuUi::Ink},
        {"card", 14, false, TextAnchor::MiddleLeft, 16, 0, 0, card, {}, {}, {}, VexMenuUi::Ink},
        {"anything", 20, false, TextAnchor::MiddleLeft, 0, 0, 0, {}, {}, {}, {}, VexMenuUi::Ink},
    };
    for (const Case& c : cases) {
        const GuiStyle& s = VexMenuUi::Style(gui, c.kind, c.size);
        const std::string at = std::string(c.kind) + std::to_string(c.size);
        // Comparing addresses shows that the second request returns the stored style and not an
        // equal copy.
        EXPECT_EQ(&s, &VexMenuUi::Style(gui, c.kind, c.size)) << at << ": cached";
        EXPECT_EQ(s.fontSize, c.size) << at;
        EXPECT_EQ(s.bold, c.bold) << at;
        EXPECT_EQ(s.alignment, c.align) << at;
        EXPECT_FALSE(s.wordWrap) << at;
        EXPECT_TRUE(s.clipping) << at;
        EXPECT_EQ(s.border.left, c.border) << at;
        EXPECT_EQ(s.border.bottom, c.border) << at;
        EXPECT_EQ(s.padding.left, c.padLeft) << at;
        EXPECT_EQ(s.padding.right, c.padLeft) << at;
        EXPECT_EQ(s.padding.top, c.padTop) << at;
        EXPECT_TRUE(SameTexture(s.normal.background, c.normal)) << at;
        EXPECT_TRUE(SameTexture(s.hover.background, c.hovered)) << at;
        EXPECT_TRUE(SameTexture(s.active.background, c.active)) << at;
        EXPECT_TRUE(SameTexture(s.focused.background, c.focused)) << at;
        // The colour is optional, so its presence is asserted before it is dereferenced.
        ASSERT_TRUE(s.normal.textColor.has_value()) << at;
        EXPECT_EQ(*s.normal.textColor, c.text) << at;
    }
    // Kind and size together make the key.
    EXPECT_NE(&VexMenuUi::Style(gui, "button", 15), &VexMenuUi::Style(gui, "primary", 15));
    EXPECT_NE(&VexMenuUi::Style(gui, "button", 15), &VexMenuUi::Style(gui, "button", 16));
}

TEST_F(Widgets, SkinsTakeTheToolkitStyles) {
    Gui& gui = h.gui;
    const GuiSkin& match = VexmoraUi::Skin(gui, gui.Skin());
    // The second call passes a different base skin and still gets the first object, so the base
    // matters just for the first call on a GUI.
    EXPECT_EQ(&match, &VexmoraUi::Skin(gui, GuiSkin{}));  // made once
    EXPECT_EQ(match.button.fontSize, 15);
    EXPECT_TRUE(match.button.bold);
    EXPECT_TRUE(SameTexture(match.button.normal.background, VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Button)));
    EXPECT_EQ(match.textField.fontSize, 16);
    EXPECT_TRUE(SameTexture(match.textField.normal.background, VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Field)));
    EXPECT_TRUE(SameTexture(match.box.normal.background, VexMenuUi::PanelTexture(gui, VexMenuUi::Panel::Card)));
    EXPECT_EQ(*match.label.normal.textColor, VexMenuUi::Ink);
    // The menu skin hides the plain scroll bar look behind the field and button panels.
    Frame([&](Gui& g) {
        VexMenuUi::Begin(g, false);
        EXPECT_TRUE(SameTexture(g.Skin().verticalScrollbar.normal.background, VexMenuUi::PanelTexture(g, VexMenuUi::Panel::Field)));
        EXPECT_TRUE(SameTexture(g.Skin().verticalScrollbarThumb.hover.background, VexMenuUi::PanelTexture(g, VexMenuUi::Panel::Hover)));
        EXPECT_EQ(g.Skin().verticalScrollbarThumb.border.left, 8);
        VexMenuUi::End(g);
        // After End the scroll bar is the default one again: the menu skin is in force between
        // Begin and End.
        EXPECT_EQ(g.Skin().verticalScrollbar.fixedWidth, DefaultGuiSkin().verticalScrollbar.fixedWidth);
    });
}

TEST_F(Widgets, FitShrinksTextStepByStepThenEllipsises) {
    Gui& gui = h.gui;
    auto width = [&](const std::string& text, int size, bool bold) {
        // A copy, not a reference: changing bold on the cached style itself would alter it for
        // later users.
        GuiStyle s = VexMenuUi::Style(gui, "text", size);
        s.bold = bold;
        return gui.CalcSize(s, text).x;
    };
    const std::string shortText = "DOWÓDCA";
    const std::string medium = "Planeta matka przeciwnika";
    const std::string longText = "Przejmowanie planety matki przeciwnika kończy jego udział w bitwie o galaktykę";
    // Fits at once: unchanged at the requested size.
    VexMenuUi::Fitted f = VexMenuUi::FitText(gui, 400, shortText, 24, true);
    EXPECT_EQ(f.size, 24);
    EXPECT_EQ(f.text, shortText);
    // Fits somewhere between 24 and 12: the largest size that fits the width less 4.
    const float w = width(medium, 16, true) + 4.5f;
    f = VexMenuUi::FitText(gui, w, medium, 24, true);
    EXPECT_LT(f.size, 24);
    EXPECT_GE(f.size, 16);
    EXPECT_LE(width(medium, f.size, true), w - 4);
    // One size up must overflow, otherwise the shrinking went further than it had to.
    EXPECT_GT(width(medium, f.size + 1, true), w - 4);
    EXPECT_EQ(f.text, medium);
    // Too long even at 12: size 11 and cut behind "…", still within the width.
    f = VexMenuUi::FitText(gui, 200, longText, 24, false);
    EXPECT_EQ(f.size, 11);
    EXPECT_TRUE(EndsWithEllipsis(f.text)) << f.text;
    // The width of 200 less the 4 units kept free.
    EXPECT_LE(width(f.text, 11, false), 196);
    EXPECT_GT(f.text.size(), 10u);
    // Small requested sizes are taken as they are.
    f = VexMenuUi::FitText(gui, 400, shortText, 9, false);
    EXPECT_EQ(f.size, 9);
    EXPECT_EQ(f.text, shortText);
    // Polish letters are never split by the cut.
    const std::string polish = "ąęśćżźółńąęśćżźółńąęśćżźółńąęśćżźółńąęśćżźółńąęśćżźółń";
    // Each of these letters takes two bytes. Widths one unit apart shift the place of the cut, so
    // a cut made by bytes would sooner or later leave half a letter and invalid UTF-8.
    for (float narrow : {60.f, 61.f, 62.f, 63.f, 90.f, 91.f}) {
        f = VexMenuUi::FitText(gui, narrow, polish, 14, true);
        EXPECT_TRUE(IsValidUtf8(f.text)) << narrow;
        EXPECT_TRUE(EndsWithEllipsis(f.text)) << narrow;
    }
    // Nothing fits: only the ellipsis is left; a missing text stays empty.
    EXPECT_EQ(VexMenuUi::FitText(gui, 4, "WWW", 14, false).text, "\xE2\x80\xA6");
    EXPECT_EQ(VexMenuUi::FitText(gui, 100, "", 14, false).text, "");
}

TEST_F(Widgets, FitDrawsItsGlyphsInsideTheRectangle) {
    const Color tint{0.25f, 0.5f, 0.75f, 1};
    const Rect r{100, 100, 180, 30};
    Frame([&](Gui& g) {
        VexMenuUi::Fit(g, r, "Przejmowanie planety matki przeciwnika trwa pięć sekund", 24, tint, true, TextAnchor::MiddleLeft);
    });
    const Rect b = UiBoundsOfColor(h.gui.DrawData(), tint);
    // Guards the bounds below: the text has to be really drawn and fill a good part of the
    // rectangle.
    ASSERT_GT(b.width, 100);
    EXPECT_GE(b.x, r.x);
    // The right edge is 280, less the 4 units FitText keeps free, with half a unit of tolerance
    // for glyph edges: at most 276.5.
    EXPECT_LE(b.Right(), r.Right() - 4 + 0.5f);
}

TEST_F(Widgets, ButtonCaptionsShrinkToTwelveThenEllipsisButSmallSizesStay) {
    Gui& gui = h.gui;
    const std::string caption = "ROZPOCZNIJ TRENING DOWÓDCY FLOTY";
    VexMenuUi::Fitted f = VexMenuUi::FitCaption(gui, 600, caption, false, 18);
    EXPECT_EQ(f.size, 18);
    EXPECT_EQ(f.text, caption);
    // Too narrow for the caption even at 12, so it stops there and is cut, while FitText above
    // goes on to 11 before cutting.
    f = VexMenuUi::FitCaption(gui, 120, caption, true, 18);
    EXPECT_EQ(f.size, 12);
    EXPECT_TRUE(EndsWithEllipsis(f.text));
    EXPECT_LE(gui.CalcSize(VexMenuUi::Style(gui, "primary", 12), f.text).x, 120);  // padding included
    f = VexMenuUi::FitCaption(gui, 60, caption, false, 10);
    EXPECT_EQ(f.size, 10);  // below 12 a button never shrinks
    EXPECT_TRUE(EndsWithEllipsis(f.text));
    // Shrinks only as far as needed.
    const float w = gui.CalcSize(VexMenuUi::Style(gui, "button", 14), caption).x;
    f = VexMenuUi::FitCaption(gui, w, caption, false, 18);
    EXPECT_EQ(f.size, 14);
    EXPECT_EQ(f.text, caption);
}

TEST_F(Widgets, ButtonsClickOnceWithTheirSoundAndDisabledOnesNever) {
    std::vector<bool> sounds;
    // The handler is shared by the whole toolkit and refers to a local vector here, so it has to
    // be cleared before the test ends.
    VexMenuUi::SetClickSound([&](bool accent) { sounds.push_back(accent); });
    const Rect r{100, 100, 200, 44};
    struct Case {
        bool accent, enabled, guiEnabled;
        int clicks;
    };
    // The columns are accent, the button's own enabled flag, the GUI's enabled state and the
    // expected clicks. Either flag being off is enough to stop the click and its sound.
    for (const Case c : {Case{false, true, true, 1}, Case{true, true, true, 1}, Case{false, false, true, 0},
                         Case{true, true, false, 0}}) {
        sounds.clear();
        // Starts as the opposite of the expected value, so the check below passes just when the
        // widget frame really set it.
        bool enabledAfter = !c.guiEnabled;
        const int clicks = Clicks([&](Gui& g) {
            g.SetEnabled(c.guiEnabled);
            const bool clicked = VexMenuUi::Button(g, r, "GRAJ", c.accent, c.enabled, 16);
            enabledAfter = g.Enabled();
            return clicked;
        }, 150, 120);
        EXPECT_EQ(clicks, c.clicks) << c.accent << c.enabled << c.guiEnabled;
        // A button that is disabled on its own must not leave the rest of the GUI disabled, nor
        // may it enable a GUI that was off.
        EXPECT_EQ(enabledAfter, c.guiEnabled);
        // Stops here on a mismatch, because the next line reads the first element.
        ASSERT_EQ(sounds.size(), size_t(c.clicks));
        if (c.clicks) EXPECT_EQ(sounds[0], c.accent);
    }
    // Released outside: no click.
    int clicks = 0;
    // The press lands on the button, the release far away from it, so the press alone must not
    // count.
    Frame([&](Gui& g) { clicks += VexMenuUi::Button(g, r, "GRAJ"); }, Pointer(150, 120, true));
    Frame([&](Gui& g) { clicks += VexMenuUi::Button(g, r, "GRAJ"); }, Pointer(500, 500, false, true));
    EXPECT_EQ(clicks, 0);
    VexMenuUi::SetClickSound(nullptr);
}

TEST_F(Widgets, IconButtonsAndNavTilesDrawTintedIconsAndClick) {
    std::vector<bool> sounds;
    VexMenuUi::SetClickSound([&](bool accent) { sounds.push_back(accent); });
    const Color tint{0.2f, 0.9f, 0.3f, 1};
    const Rect r{50, 50, 60, 60};
    const GuiTexture icon = SkillIcons::Get(h.gui, 2);
    EXPECT_EQ(Clicks([&](Gui& g) { return VexMenuUi::IconButton(g, r, icon, tint, true, true, "EMP"); }, 80, 80), 1);
    // The icon fills the rectangle inset by 8.
    const Rect b = UiBoundsOfColor(h.gui.DrawData(), tint);
    // 50 + 8 = 58 for the left edge and 60 - 2 * 8 = 44 for the width.
    EXPECT_FLOAT_EQ(b.x, 58);
    EXPECT_FLOAT_EQ(b.width, 44);
    EXPECT_EQ(h.gui.Tooltip(), "EMP");
    EXPECT_EQ(Clicks([&](Gui& g) { return VexMenuUi::IconButton(g, r, icon, tint, false, false, "EMP"); }, 80, 80), 0);
    // One sound from both attempts: the first click played the plain one, the second attempt
    // stayed silent.
    EXPECT_EQ(sounds, std::vector<bool>{false});

    // Nav: gold icon and ink label, cyan both when the mouse is over the tile.
    const Rect tile{300, 200, 120, 80};
    Frame([&](Gui& g) { VexMenuUi::Nav(g, tile, 3, "USTAWIENIA"); }, Pointer(10, 10));
    Rect gold = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::Gold);
    // The icon is 44 wide and centred in the tile: 300 + 120 / 2 - 22 = 338. Its top is 4 below
    // the tile's.
    EXPECT_FLOAT_EQ(gold.x, 300 + 60 - 22);
    EXPECT_FLOAT_EQ(gold.y, 204);
    EXPECT_FLOAT_EQ(gold.width, 44);
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Cyan), 0);
    // This point is near the tile's lower left corner, away from the icon, so the whole tile has
    // to react and not just its picture.
    Frame([&](Gui& g) { VexMenuUi::Nav(g, tile, 3, "USTAWIENIA"); }, Pointer(310, 270));
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Gold), 0);
    EXPECT_GT(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Cyan), 5);  // icon and letters
    // A finger has no hover.
    Frame([&](Gui& g) { VexMenuUi::Nav(g, tile, 3, "USTAWIENIA"); }, Pointer(310, 270, false, false, true));
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Cyan), 0);
    sounds.clear();
    EXPECT_EQ(Clicks([&](Gui& g) { return VexMenuUi::Nav(g, tile, 3, "USTAWIENIA"); }, 350, 230, true), 1);
    EXPECT_EQ(sounds.size(), 1u);
    VexMenuUi::SetClickSound(nullptr);
}

TEST_F(Widgets, FieldIsNamedEditableAndLimited) {
    std::string value = "Kelda";
    Frame([&](Gui& g) {
        value = VexMenuUi::Field(g, {100, 100, 300, 40}, value, 8, "nick");
        // Focus is given by name after the field has been drawn, so the typing arrives in the
        // following frame, when the field holds it.
        g.FocusControl("nick");
    });
    GuiInput typing;
    typing.Type("Wilczyca");
    Frame([&](Gui& g) { value = VexMenuUi::Field(g, {100, 100, 300, 40}, value, 8, "nick"); }, typing);
    EXPECT_EQ(h.gui.FocusedControl(), "nick");
    // Of the eight typed letters three fit after the five already there. The input is cut to the
    // limit, not rejected as a whole.
    EXPECT_EQ(value, "KeldaWil");  // at most 8 characters
}

TEST_F(Widgets, CooldownDialsStepDownInTwentiethsAndShowWholeSeconds) {
    struct Case {
        float remaining, duration;
        int step;
    };
    // The step is the remaining share of the duration in twentieths, rounded up and kept within 0
    // to 20. With 1.01 of 20 seconds left, 1.01 / 20 * 20 = 1.01 becomes 2, so a dial empties
    // fully just when the time is over. With 0.5 left of 0.2, the duration counts as 1 and 0.5 *
    // 20 gives 10.
    const std::vector<Case> cases = {
        {0, 20, 0}, {-1, 20, 0}, {25, 20, 20}, {20, 20, 20}, {19.5f, 20, 20}, {10, 20, 10},
        {0.01f, 20, 1}, {1.01f, 20, 2}, {0.5f, 0.2f, 10},  // a duration under 1 s counts as 1 s
        {0.5f, 0, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(VexMenuUi::CooldownStep(c.remaining, c.duration), c.step) << c.remaining << "/" << c.duration;

    const Rect r{100, 100, 40, 40};
    Frame([&](Gui& g) { VexMenuUi::Cooldown(g, r, 0, 20); });
    // A finished cooldown draws nothing at all, neither dial nor label.
    EXPECT_EQ(h.gui.DrawData().QuadCount(), 0u);
    Frame([&](Gui& g) { VexMenuUi::Cooldown(g, r, 0.01f, 20); });
    // Held by reference, so pictures built in later frames show up through it.
    const UiCache& cache = UiCache::For(h.gui);
    EXPECT_TRUE(cache.arcs[1].Valid());
    for (int k = 2; k <= 20; ++k) EXPECT_FALSE(cache.arcs[size_t(k)].Valid()) << "built only when needed: " << k;
    const Rect arc = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::Muted);
    EXPECT_FLOAT_EQ(arc.x, 100);
    EXPECT_FLOAT_EQ(arc.width, 40);
    // "1 s" below the dial: two glyphs in Ink under the arc.
    const Rect label = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::Ink);
    // The dial ends at 100 + 40 = 140, and the label has to begin there, give or take a unit.
    EXPECT_GT(label.y, 139);
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Ink), 2);  // '1' and 's' (the space has no quad)
    Frame([&](Gui& g) { VexMenuUi::Cooldown(g, r, 30, 20); });
    // With 30 seconds left of 20 the dial stays at its fullest picture, while the label still
    // tells the real time.
    EXPECT_TRUE(cache.arcs[20].Valid());
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Ink), 3);  // "30 s"
}

TEST_F(Widgets, CompositesPutTheirPartsWhereTheToolkitSays) {
    const Color tint{0.1f, 0.8f, 0.6f, 1};
    Frame([&](Gui& g) { VexMenuUi::Notice(g, {100, 100, 300, 50}, "Połączono z serwerem", tint, 14); });
    const Rect bar = UiBoundsOfColor(h.gui.DrawData(), tint);  // the accent bar (and the tinted text)
    // The bar is the leftmost and topmost thing in this tint, so the corner of the bounds is its
    // own: 1 in from the left and 9 down.
    EXPECT_FLOAT_EQ(bar.x, 101);
    EXPECT_FLOAT_EQ(bar.y, 109);

    int clicks = 0;
    bool enabledAfter = false;
    Frame([&](Gui& g) {
        VexMenuUi::Alert(g, {100, 100, 300, 40}, "Brak połączenia");
        enabledAfter = g.Enabled();
    });
    // Alert must hand back the enabled state as it was; the variable starts false so that this
    // cannot pass by accident.
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::AlertTint), 9);  // the tinted nine-slice frame
    const Rect red = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::Red);
    // Worked out, the right edge is 388: a 26-wide area starting 30 before the panel's end at 400,
    // less the inset.
    EXPECT_NEAR(red.Right(), 100 + 300 - 30 + 26 - 8, 0.01f);  // the chevron, inset by 8
    clicks += Clicks([&](Gui& g) {
        VexMenuUi::Alert(g, {100, 100, 300, 40}, "Brak połączenia");
        return false;
    }, 385, 120);
    EXPECT_EQ(clicks, 0);

    Frame([&](Gui& g) { VexMenuUi::Metric(g, {100, 100, 200, 80}, "ZWYCIĘSTWA", "42"); });
    const Rect value = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::Cyan);
    // The value starts at least 14 in from the left and 29 below the top, which leaves room for
    // the title above it.
    EXPECT_GE(value.x, 114);
    EXPECT_GE(value.y, 129);
    EXPECT_GT(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Muted), 5);  // the title

    Frame([&](Gui& g) { VexMenuUi::Footer(g, 960, "Vexmora · gra strategiczna"); });
    const Rect rule = UiBoundsOfColor(h.gui.DrawData(), VexMenuUi::RuleColor);
    // The rule keeps a margin of 28 on both sides of the 960-wide canvas, hence 960 - 56 = 904.
    EXPECT_FLOAT_EQ(rule.x, 28);
    EXPECT_FLOAT_EQ(rule.y, 498);
    EXPECT_FLOAT_EQ(rule.width, 960 - 56);
    EXPECT_FLOAT_EQ(rule.height, 1);

    // Without the logo picture the name stands in, in gold.
    Frame([&](Gui& g) { VexMenuUi::Logo(g, {20, 20, 240, 60}); });
    // One quad for each letter.
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Gold), 7);  // V E X M O R A

    Frame([&](Gui& g) { VexMenuUi::Hint(g, {0, 500, 800, 30}, "Stuknij planetę"); });
    EXPECT_GT(QuadsOfColor(h.gui.DrawData(), {1, 1, 1, 0.75f}), 0);  // the shade
}

TEST_F(Widgets, FillAndFadeLeaveTheDrawColourAsTheyFoundIt) {
    Frame([&](Gui& g) {
        // No channel is 1, so a fill that multiplied its colour with the current one would come
        // out different and not be found by the exact search below.
        g.SetColor({0.5f, 0.4f, 0.3f, 0.2f});
        VexMenuUi::Fill(g, {0, 0, 10, 10}, {1, 0, 0, 1});
        EXPECT_EQ(g.DrawColor(), (Color{0.5f, 0.4f, 0.3f, 0.2f}));
        VexMenuUi::Fade(g, {0, 0, 10, 10}, 0.5f);
        EXPECT_EQ(g.DrawColor(), (Color{0.5f, 0.4f, 0.3f, 0.2f}));
        VexMenuUi::Rule(g, {0, 20, 100, 1});
    });
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), {1, 0, 0, 1}), 1);  // the fill's own colour, not mixed
    // Fade draws in white with the given strength as alpha.
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), {1, 1, 1, 0.5f}), 1);
    EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::RuleColor), 1);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// Drawing the same screen again creates no picture and no style: the atlas stays untouched.
TEST(WidgetCaches, ASecondFrameOfTheSameScreenGeneratesNothing) {
    test::UiHarness h;
    // Captures nothing and depends on no changing state, so both frames ask for exactly the same
    // things. The narrow title and the long button caption force shortening, which brings in
    // further font sizes and glyphs.
    auto screen = [](Gui& g) {
        const float w = VexMenuUi::Begin(g, true);
        VexMenuUi::Card(g, {20, 20, w - 40, 400});
        VexMenuUi::Fit(g, {40, 30, 120, 30}, "Bardzo długi tytuł ekranu dowódcy", 22, VexMenuUi::Gold, true);
        for (int i = 0; i < 4; ++i) {
            VexMenuUi::IconButton(g, {40 + 70 * float(i), 80, 60, 60}, SkillIcons::Get(g, i), VexMenuUi::Cyan);
            VexMenuUi::Cooldown(g, {40 + 70 * float(i), 150, 40, 40}, 3.0f * float(i + 1), 20);
        }
        for (int i = 0; i < 9; ++i) VexMenuUi::Nav(g, {20 + 100 * float(i), 220, 90, 80}, i, "MENU");
        VexMenuUi::Button(g, {260, 320, 120, 44}, "WRÓĆ DO MENU GŁÓWNEGO");
        VexMenuUi::Alert(g, {40, 380, 400, 36}, "Brak połączenia z serwerem");
        g.DrawTexture({300, 80, 120, 120}, VexmoraUi::Halo(g));
        g.DrawTexture({440, 80, 56, 56}, VexmoraUi::FleetBadge(g));
        g.DrawTexture({520, 80, 64, 64}, MobileNavigationIcons::Get(g, 0));
        VexMenuUi::Footer(g, w, "Vexmora");
        VexMenuUi::End(g);
    };
    h.Frame(screen, 1280, 720);
    // Both baselines are taken after the first frame has filled the caches: the number of styles,
    // and an atlas marked clean so that any later addition shows as dirty.
    const size_t styles = UiCache::For(h.gui).styles.size();
    h.gui.Atlas().MarkClean();
    h.Frame(screen, 1280, 720);
    EXPECT_FALSE(h.gui.Atlas().Dirty());
    EXPECT_EQ(UiCache::For(h.gui).styles.size(), styles);
    // Makes sure the second frame really drew the screen; an empty one would also have left the
    // caches alone.
    EXPECT_GT(h.gui.DrawData().QuadCount(), 100u);
}

// A navigation tile lights up where a click on it would land, inside groups and scroll views too.
TEST_F(Widgets, NavTilesLightUpWhereTheirClickLandsInsideGroupsAndScrollViews) {
    const Rect tile{20, 60, 120, 80};
    Vec2 scroll{0, 100};
    struct Case {
        const char* name;
        float x, y;
        bool lit;
    };
    // The group moves the tile to x 320 to 440 and y 160 to 240 on the screen, so (360, 200) hits
    // it. The point (80, 120) lies within the tile's own numbers but outside the group, and would
    // light it if the pointer were not converted.
    const std::vector<Case> grouped = {{"over the tile", 360, 200, true}, {"over the tile's ungrouped place", 80, 120, false}};
    for (const Case& c : grouped) {
        Frame([&](Gui& g) {
            g.BeginGroup({300, 100, 400, 300});
            VexMenuUi::Nav(g, tile, 3, "USTAWIENIA");
            g.EndGroup();
        }, Pointer(c.x, c.y));
        EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Cyan) > 0, c.lit) << "group: " << c.name;
    }
    // Scrolled down by 100, the tile covers y -40 to 40 on the screen. The point at y 20 is at 120
    // in the content and hits it, while y 100 becomes 200, below the tile's end at 140.
    const std::vector<Case> scrolled = {{"over the scrolled tile", 80, 20, true}, {"over its unscrolled place", 80, 100, false}};
    for (const Case& c : scrolled) {
        Frame([&](Gui& g) {
            g.BeginScrollView({0, 0, 400, 300}, scroll, {0, 0, 380, 800});
            VexMenuUi::Nav(g, tile, 3, "USTAWIENIA");
            g.EndScrollView();
        }, Pointer(c.x, c.y));
        EXPECT_EQ(QuadsOfColor(h.gui.DrawData(), VexMenuUi::Cyan) > 0, c.lit) << "scroll view: " << c.name;
    }
}

}  // namespace
}  // namespace vex
