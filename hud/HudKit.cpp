/*
 * Draws HUD panels, text and controls straight onto a Gui, and builds the pictures they use in
 * code instead of loading them. Panels come down to Fill, and text passes through BaseStyle, with
 * Fit and Button measuring a string before they settle on a font size or cut it short. Each
 * picture is computed pixel by pixel on first request, stored in the per-Gui Pictures entry and
 * returned from there afterwards. Shapes are written as coordinates on a fixed pixel grid, mostly
 * white with varying alpha, so one picture serves many tints. Helpers that change the Gui's draw
 * colour or enabled flag put the earlier value back before returning.
 */
#include "hud/HudKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace vex::HudKit {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Projects the point onto the segment and clamps the result to its ends. From (0,0) to (10,0), the
// point (13,4) gives t = 1.3, clamped to 1, so the distance is 5, measured to the end point. A
// zero-length segment takes t = 0 and becomes the distance to a point, which avoids dividing by
// zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
    const float t = l > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / l) : 0;
    const float cx = ax + dx * t - px, cy = ay + dy * t - py;
    return std::sqrt(cx * cx + cy * cy);
}

// A white picture whose alpha comes from `alpha`(column, row), row 0 at the bottom.
GuiTexture MakeAlpha(Gui& gui, int size, const std::function<float(float, float)>& alpha) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Colour stays white even where alpha is 0, so a tint multiplies cleanly and soft
            // edges don't darken.
            p[0] = p[1] = p[2] = 255;
            // Clamping here lets the alpha functions return values outside 0..1; without it the
            // byte conversion would wrap.
            p[3] = uint8_t(std::lround(Clamp01(alpha(float(x), float(y))) * 255));
        }
    return gui.CreateImage(size, size, px.data());
}

struct Segment {
    float ax, ay, bx, by;
};

// Alpha is `reach` minus the distance to the nearest stroke. With a reach of 2.5 a line is solid
// up to 1.5 pixels from its centre and fades out at 2.5. Taking the maximum keeps crossings and
// joints from getting brighter than the strokes themselves. Coordinates are on the 64 x 64 grid.
GuiTexture MakeStrokes(Gui& gui, const std::vector<Segment>& strokes, float reach) {
    return MakeAlpha(gui, 64, [&](float x, float y) {
        float a = 0;
        for (const auto& s : strokes) a = std::max(a, Clamp01(reach - SegmentDistance(x, y, s.ax, s.ay, s.bx, s.by)));
        return a;
    });
}

// Joins consecutive x, y pairs with segments, so 18 numbers are 9 points and 8 segments. The
// outline isn't closed automatically: repeat the first point at the end for that.
void Polyline(std::vector<Segment>& out, std::initializer_list<float> xy) {
    const std::vector<float> v(xy);
    for (size_t i = 2; i + 1 < v.size(); i += 2) out.push_back({v[i - 2], v[i - 1], v[i], v[i + 1]});
}

// Pictures live in a Gui's atlas, so they are cached per Gui.
struct Pictures {
    // The arrays are indexed directly by kind or arc step, so their sizes must exceed the highest
    // index used: 8 for menu and 20 for arcs. An entry that isn't Valid() has yet to be built.
    GuiTexture halo, badge, confirm, skills[4], navigation[2], menu[9], arcs[21];
};
Pictures& Of(Gui& gui) {
    // Map nodes don't move when other entries are added, so callers may hold a reference into an
    // entry while they build its picture.
    static std::map<const Gui*, Pictures> cache;
    return cache[&gui];
}

GuiStyle BaseStyle(Gui& gui, int size, const Color& color, bool bold, TextAnchor align, bool wrap) {
    // Starting from the skin's label keeps its font; the padding, background and fill are then
    // cleared so that the text alone is drawn.
    GuiStyle s = gui.Skin().label;
    s.fontSize = size;
    s.bold = bold;
    s.alignment = align;
    s.wordWrap = wrap;
    s.clipping = true;
    s.padding = {};
    s.normal.background = {};
    s.normal.fill = {0, 0, 0, 0};
    s.normal.textColor = color;
    return s;
}

GuiStyle PanelStyle(Gui& gui, int size, bool accent) {
    GuiStyle s = BaseStyle(gui, size, accent ? Color{0.015f, 0.055f, 0.09f, 1} : Ink, true, TextAnchor::MiddleCenter, false);
    // Side padding halves below size 12, which is why Button has to rebuild the style and measure
    // again for every size it tries.
    s.padding = {size < 12 ? 8.0f : 16.0f, size < 12 ? 8.0f : 16.0f, 2, 2};
    s.normal.fill = accent ? Color{0.98f, 0.72f, 0.31f, 1} : Color{0.055f, 0.095f, 0.14f, 0.98f};
    s.hover.fill = accent ? Color{1, 0.86f, 0.52f, 1} : Color{0.08f, 0.22f, 0.29f, 1};
    // Must follow the hover assignment above, as both states copy their fill from it.
    s.active.fill = s.focused.fill = s.hover.fill;
    s.hover.textColor = s.active.textColor = s.focused.textColor = s.normal.textColor;
    return s;
}

// Draws a rim then the inner fill: the panels' edge without a nine-slice texture.
void Framed(Gui& gui, const Rect& r, const Color& fill, const Color& edge) {
    // The edge colour covers the whole rectangle, not just the rim, so a translucent fill lets a
    // little of it show through.
    Fill(gui, r, edge);
    Fill(gui, {r.x + 1.5f, r.y + 1.5f, r.width - 3, r.height - 3}, fill);
}

// Returns the text unchanged if it fits, else removes characters from the end until it fits
// together with the ellipsis. When nothing fits, the result is the bare ellipsis, even if that is
// too wide as well.
std::string Ellipsised(Gui& gui, const GuiStyle& style, std::string value, float available) {
    if (gui.CalcSize(style, value).x <= available) return value;
    while (!value.empty() && gui.CalcSize(style, value + "…").x > available) {
        // Drop one whole UTF-8 character.
        size_t cut = value.size() - 1;
        while (cut > 0 && (uint8_t(value[cut]) & 0xC0) == 0x80) --cut;
        // The cut has moved back over continuation bytes to a lead byte. Erasing a single byte of
        // a two-byte letter such as "ś" would leave an invalid sequence behind.
        value.erase(cut);
    }
    return value + "…";
}

}  // namespace

void Fill(Gui& gui, const Rect& r, const Color& c) {
    const Color saved = gui.DrawColor();
    gui.DrawTexture(r, gui.WhiteTexture(), ScaleMode::StretchToFill, c);
    gui.SetColor(saved);
}

void Rule(Gui& gui, const Rect& r) { Fill(gui, r, {0.16f, 0.24f, 0.33f, 1}); }

void Fade(Gui& gui, const Rect& r, float opacity) {
    // Two bands: lighter above, deeper below, as the shade ramp reads at HUD sizes.
    const Color c{0.005f, 0.012f, 0.026f, 1};
    Fill(gui, {r.x, r.y, r.width, r.height * 0.5f}, {c.r, c.g, c.b, 0.7f * opacity});
    Fill(gui, {r.x, r.y + r.height * 0.5f, r.width, r.height * 0.5f}, {c.r, c.g, c.b, 0.9f * opacity});
}

void Card(Gui& gui, const Rect& r) { Framed(gui, r, {0.027f, 0.044f, 0.067f, 0.94f}, {0.38f, 0.34f, 0.25f, 0.7f}); }

void GoldFrame(Gui& gui, const Rect& r) { Framed(gui, r, {0.055f, 0.095f, 0.14f, 0.98f}, {0.72f, 0.58f, 0.34f, 1}); }

void Text(Gui& gui, const Rect& r, const std::string& value, int size, const Color& color, bool bold, TextAnchor align,
          bool wrap) {
    gui.Label(r, value, BaseStyle(gui, size, color, bold, align, wrap));
}

void Fit(Gui& gui, const Rect& r, const std::string& value, int size, const Color& color, bool bold, TextAnchor align) {
    // Leaves 4 units spare in the width, so text that just fits doesn't touch the clipping edge.
    const float available = r.width - 4;
    int s = size;
    // Tries each size from the requested one down to 12 and takes the first that fits; if none
    // does, 11 stands and the text may be shortened. A requested size of 11 or less is kept as
    // given.
    if (size > 11) {
        s = 11;
        for (int n = size; n >= 12; --n)
            if (gui.CalcSize(BaseStyle(gui, n, color, bold, align, false), value).x <= available) {
                s = n;
                break;
            }
    }
    const GuiStyle style = BaseStyle(gui, s, color, bold, align, false);
    gui.Label(r, Ellipsised(gui, style, value, available), style);
}

bool Button(Gui& gui, const Rect& r, const std::string& text, bool accent, bool enabled, int size) {
    int n = size;
    GuiStyle style = PanelStyle(gui, n, accent);
    // CalcSize is compared with padding added on top, since the caption has to fit between the
    // paddings. Shrinking stops at 12, so a size of 14 tries 14, 13 and 12 before the caption is
    // cut, while a size of 10 stays at 10.
    auto width = [&](const GuiStyle& s, const std::string& t) { return gui.CalcSize(s, t).x + s.padding.left + s.padding.right; };
    while (n > std::min(size, 12) && width(style, text) > r.width) style = PanelStyle(gui, --n, accent);
    std::string caption = text;
    if (width(style, caption) > r.width)
        caption = Ellipsised(gui, style, caption, r.width - style.padding.left - style.padding.right);
    const bool was = gui.Enabled();
    // Combined with the current flag, so a button can't become active inside a pass that its
    // caller has disabled.
    gui.SetEnabled(was && enabled);
    const bool clicked = gui.Button(r, caption, style);
    gui.SetEnabled(was);
    return clicked;
}

bool InvisibleButton(Gui& gui, const Rect& r, const std::string& tooltip) {
    GuiStyle s = BaseStyle(gui, 10, Ink, false, TextAnchor::MiddleCenter, false);
    return gui.Button(r, GuiContent(std::string_view{}, tooltip), s);
}

bool IconButton(Gui& gui, const Rect& r, const GuiTexture& icon, const Color& tint, bool enabled, bool surface,
                const std::string& hint) {
    if (surface) GoldFrame(gui, r);
    const Color saved = gui.DrawColor();
    // The icon is inset by 8 on each side, so a 26-unit button shows it in a 10-unit square.
    if (icon.Valid()) gui.DrawTexture({r.x + 8, r.y + 8, r.width - 16, r.height - 16}, icon, ScaleMode::ScaleToFit, tint);
    gui.SetColor(saved);
    const bool was = gui.Enabled();
    gui.SetEnabled(was && enabled);
    const bool clicked = InvisibleButton(gui, r, hint);
    gui.SetEnabled(was);
    return clicked;
}

void Notice(Gui& gui, const Rect& r, const std::string& message, const Color& tint, int size) {
    Card(gui, r);
    Fill(gui, {r.x + 1, r.y + 9, 2, r.height - 18}, tint);
    Fit(gui, {r.x + 12, r.y + 2, r.width - 24, r.height - 4}, message, size, tint, false, TextAnchor::MiddleCenter);
}

void Hint(Gui& gui, const Rect& r, const std::string& message, int size) {
    Fade(gui, r, 0.75f);
    Fit(gui, {r.x + 8, r.y, r.width - 16, r.height}, message, size, Ink, false, TextAnchor::MiddleCenter);
}

void Alert(Gui& gui, const Rect& r, const std::string& text) {
    // GoldFrame's colours with green multiplied by 0.48 and blue by 0.4, which turns the gold
    // reddish: the edge goes from (0.72, 0.58, 0.34) to about (0.72, 0.28, 0.14).
    Framed(gui, r, {0.055f, 0.095f * 0.48f, 0.14f * 0.4f, 0.98f}, {0.72f, 0.58f * 0.48f, 0.34f * 0.4f, 1});
    Text(gui, {r.x + 10, r.y, r.width - 36, r.height}, text, 13, Red, true, TextAnchor::MiddleCenter);
    // The chevron is decoration: it is passed as disabled and its result is dropped, so a caller
    // that wants a clickable alert adds its own click area.
    IconButton(gui, {r.x + r.width - 30, r.y + r.height / 2 - 13, 26, 26}, MenuIcon(gui, 8), Red, false, false, {});
}

int CooldownStep(float remaining, float duration) {
    // Written as a negation so that NaN also counts as no cooldown.
    if (!(remaining > 0)) return 0;
    // Rounds up, so the last sliver of time still shows one step: 3 s left of 8 gives 7.5, hence
    // step 8. Durations under one second count as one second, which also rules out division by
    // zero, and the clamp covers a remaining time longer than the duration.
    return std::clamp(int(std::ceil(remaining / std::max(duration, 1.0f) * 20)), 1, 20);
}

void Cooldown(Gui& gui, const Rect& r, float remaining, float duration, int size) {
    const int k = CooldownStep(remaining, duration);
    if (k == 0) return;
    // One picture per step, so a running cooldown creates at most twenty pictures however often it
    // is drawn.
    GuiTexture& arc = Of(gui).arcs[k];
    if (!arc.Valid())
        arc = MakeAlpha(gui, 64, [k](float x, float y) {
            const float dx = x - 31.5f, dy = y - 31.5f;
            // With the arguments as (dx, dy) the angle starts at the top and grows clockwise, and
            // negative results are shifted up into 0..1. Step 5 therefore covers the quarter from
            // twelve to three o'clock.
            float f = std::atan2(dx, dy) / (2 * kPi);
            if (f < 0) f += 1;
            const float ring = Clamp01(2 - std::abs(std::sqrt(dx * dx + dy * dy) - 29));
            return f <= float(k) / 20 ? ring : 0.0f;
        });
    const Color saved = gui.DrawColor();
    gui.DrawTexture(r, arc, ScaleMode::StretchToFill, Muted);
    gui.SetColor(saved);
    Text(gui, {r.x - 4, r.y + r.height - 1, r.width + 8, 18}, std::to_string(int(std::ceil(remaining))) + " s", size, Ink,
         false, TextAnchor::MiddleCenter);
}

GuiTexture Halo(Gui& gui) {
    GuiTexture& t = Of(gui).halo;
    if (!t.Valid())
        t = MakeAlpha(gui, 256, [](float x, float y) {
            const float d = std::hypot(x - 127.5f, y - 127.5f);
            const float c = Clamp01(2.2f - std::abs(d - 110)), o = 0.45f * Clamp01(1.6f - std::abs(d - 119));
            const float g = std::exp(-((d - 110) / 6) * ((d - 110) / 6));
            // A soft glow under a bright ring at radius 110 and a fainter one at 119. At 110 the
            // sum is 0.25 + 1, which MakeAlpha cuts to 1; at 119 it is about 0.03 + 0.45.
            return 0.25f * g + std::max(c, o);
        });
    return t;
}

GuiTexture FleetBadge(Gui& gui) {
    GuiTexture& t = Of(gui).badge;
    if (t.Valid()) return t;
    static const float poly[][2] = {{8, 38}, {33, 14}, {64, 2}, {95, 14}, {120, 38}, {120, 112}, {108, 124}, {20, 124}, {8, 112}};
    constexpr int n = 9, size = 128;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = float(x), fy = float(y);
            bool inside = false;
            float c = 1e9f;
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const float xi = poly[i][0], yi = poly[i][1], xj = poly[j][0], yj = poly[j][1];
                // Even-odd test: each edge crossed to the right of the pixel flips `inside`. A
                // horizontal edge fails the first comparison, so the division never sees yj equal
                // to yi.
                if ((yi > fy) != (yj > fy) && fx < (xj - xi) * (fy - yi) / (yj - yi) + xi) inside = !inside;
                c = std::min(c, SegmentDistance(fx, fy, xi, yi, xj, yj));
            }
            // Brightness falls with distance from the outline: 0.95 up to 2 pixels in, about 0.51
            // at 3 and 0.065 from 4 on. A tint thus gives a coloured rim around a nearly black
            // middle.
            const float e = 0.065f + 0.885f * Clamp01((4 - c) / 2);
            uint8_t* p = &px[(size_t(y) * size + size_t(x)) * 4];
            p[0] = p[1] = p[2] = uint8_t(std::lround(e * 255));
            // Alpha rises over the first pixel inside the outline, which smooths the slanted
            // edges.
            p[3] = inside ? uint8_t(std::lround(std::min(c, 1.0f) * 255)) : 0;
        }
    t = gui.CreateImage(size, size, px.data());
    return t;
}

GuiTexture ConfirmCircle(Gui& gui) {
    GuiTexture& t = Of(gui).confirm;
    if (!t.Valid())
        t = MakeAlpha(gui, 192, [](float x, float y) {
            const float d = std::hypot(x + 0.5f - 96, y + 0.5f - 96);
            // The ring peaks at radius 94 and is gone 2 pixels to either side, just within the
            // picture's half width of 96. Inside it a constant 0.1 remains.
            return std::max(Clamp01(1 - 0.5f * std::abs(d - 94)), d < 94 ? 0.1f : 0.0f);
        });
    return t;
}

GuiTexture SkillIcon(Gui& gui, int kind) {
    // Out-of-range kinds fall back to the nearest icon, which keeps the array index valid.
    kind = std::clamp(kind, 0, 3);
    GuiTexture& t = Of(gui).skills[kind];
    if (t.Valid()) return t;
    std::vector<Segment> s;
    switch (kind) {
        case 0:
            s.push_back({14, 14, 14, 50});
            s.push_back({14, 14, 50, 14});
            for (float radius : {14.0f, 25.0f, 36.0f})
                for (int i = 0; i < 24; ++i) {
                    // Each quarter arc is 24 chords, one ending at the angle where the next
                    // begins. The largest radius, 36, reaches 14 + 36 = 50, level with the ends of
                    // the two axes.
                    const float a0 = float(i) / 24 * kPi / 2, a1 = float(i + 1) / 24 * kPi / 2;
                    s.push_back({14 + radius * std::cos(a0), 14 + radius * std::sin(a0), 14 + radius * std::cos(a1),
                                 14 + radius * std::sin(a1)});
                }
            break;
        case 1: Polyline(s, {32, 53, 50, 46, 48, 27, 40, 17, 32, 10, 24, 17, 16, 27, 14, 46, 32, 53}); break;
        case 2: Polyline(s, {38, 55, 18, 31, 31, 31, 24, 9, 47, 36, 34, 36, 38, 55}); break;
        default:
            Polyline(s, {15, 17, 49, 17, 46, 29, 18, 29, 15, 17});
            Polyline(s, {19, 29, 19, 53, 27, 53, 27, 29});
            Polyline(s, {37, 29, 37, 53, 45, 53, 45, 29});
    }
    t = MakeStrokes(gui, s, 2.5f);
    return t;
}

GuiTexture NavigationIcon(Gui& gui, int kind) {
    kind = std::clamp(kind, 0, 1);
    GuiTexture& t = Of(gui).navigation[kind];
    if (t.Valid()) return t;
    if (kind == 0)
        t = MakeAlpha(gui, 64, [](float x, float y) {
            const float d = std::hypot(x - 32, y - 32);
            float a = std::max(Clamp01(2.5f - std::abs(d - 22)), Clamp01(10 - d));
            // The three dots sit on the ring of radius 22 around (32, 32): one at the top and two
            // lower down at the sides.
            for (auto m : {std::pair{32.f, 54.f}, std::pair{13.f, 21.f}, std::pair{51.f, 21.f}})
                a = std::max(a, Clamp01(5 - std::hypot(x - m.first, y - m.second)));
            return a;
        });
    else
        t = MakeStrokes(gui, {{13, 17, 51, 17}, {13, 32, 51, 32}, {13, 47, 51, 47}}, 3.0f);
    return t;
}

GuiTexture MenuIcon(Gui& gui, int kind) {
    kind = std::clamp(kind, 7, 8);  // the HUD uses the close cross and the chevron
    GuiTexture& t = Of(gui).menu[kind];
    if (!t.Valid())
        t = kind == 7 ? MakeStrokes(gui, {{15, 15, 49, 49}, {15, 49, 49, 15}}, 2.6f)
                      : MakeStrokes(gui, {{24, 14, 43, 32}, {43, 32, 24, 50}}, 2.6f);
    return t;
}

}  // namespace vex::HudKit
