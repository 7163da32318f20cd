/*
 * Draws widgets in immediate mode, with everything that must outlast a call kept in the GUI's
 * UiCache entry. Ensure uploads the panel textures there, MakeStyle copies their handles into
 * styles, and Style caches those by kind and size for the drawing calls. Begin pushes the caller's
 * GUI state onto a stack in the same entry and End pops it, so pairs may nest. Captions and labels
 * pass through a fitting step that may return a view into one shared buffer, so its result has to
 * be drawn or copied before the next fit.
 */
#include "ui/VexMenuUi.h"

#include <algorithm>
#include <cmath>

#include "common/Utf8.h"
#include "engine/app/App.h"
#include "engine/gui/Gui.h"
#include "ui/UiCache.h"
#include "ui/UiTextures.h"
#include "ui/VexIcons.h"

namespace vex {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // "…"

// Held in a function-local static, so it exists by the first use whatever the initialisation
// order. There is one hook for the whole program, not one per GUI.
std::function<void(bool)>& ClickSound() {
    static std::function<void(bool)> click;
    return click;
}

// Cuts value from the end until value + "…" fits into width as measured by measure. The
// candidate is built in one reused buffer: fitting runs for many labels every frame.
template <class Measure>
std::string_view Ellipsize(std::string_view value, float width, Measure&& measure) {
    // The returned view points into this buffer, so it holds only until the next call on the same
    // thread with the same Measure type.
    static thread_local std::string candidate;
    size_t length = value.size();
    for (;;) {
        candidate.assign(value.data(), length);
        candidate += kEllipsis;
        // At length 0 the bare ellipsis is returned even if it is too wide; this also ends the
        // loop for widths that are tiny or negative.
        if (length == 0 || measure(candidate) <= width) return candidate;
        length = PrevCodePoint(value, length);  // Polish letters are two bytes: never split one
    }
}

// A picture from the build's assets; a missing one is simply not there.
GuiTexture LoadPicture(Gui& gui, const std::string& relative) {
    App* app = App::Current();
    if (!app || app->AssetDir().empty()) return {};
    return UiCache::LoadPicture(gui, app->AssetDir() + "/" + relative + ".png");
}

void EnsurePictures(Gui& gui, UiCache& cache) {
    if (cache.picturesLooked) return;
    // Set before loading, so a missing picture costs one attempt per GUI rather than a file lookup
    // every frame.
    cache.picturesLooked = true;
    cache.logo = LoadPicture(gui, "Art/Vexmora-logo");
    cache.galaxy = LoadPicture(gui, "Art/VexMenuGalaxy");
}

GuiStyle MakeStyle(UiCache& cache, const GuiSkin& skin, std::string_view kind, int size) {
    // Starting from the skin's label carries over its font and whatever else is not set below.
    GuiStyle s = skin.label;
    s.fontSize = size;
    s.wordWrap = false;
    s.clipping = true;
    s.padding = {};
    s.alignment = TextAnchor::MiddleLeft;
    s.normal.textColor = VexMenuUi::Ink;
    if (kind == "button" || kind == "primary") {
        const bool primary = kind == "primary";
        s.bold = true;
        s.alignment = TextAnchor::MiddleCenter;
        s.border = {16, 16, 16, 16};
        // Small captions get half the side padding: at size 11 the sides take 8 + 8 units, at size
        // 12 they take 16 + 16.
        const float side = size < 12 ? 8.0f : 16.0f;
        s.padding = {side, side, 2, 2};
        s.normal.background = primary ? cache.primary : cache.button;
        s.hover.background = primary ? cache.primaryHover : cache.hover;
        s.active.background = s.focused.background = cache.hover;
        const Color text = primary ? VexMenuUi::PrimaryText : VexMenuUi::Ink;
        s.normal.textColor = s.hover.textColor = s.active.textColor = s.focused.textColor = text;
    } else if (kind == "field") {
        s.normal.background = cache.field;
        s.focused.background = cache.hover;
        s.normal.textColor = s.focused.textColor = VexMenuUi::Ink;
        s.border = {8, 8, 8, 8};
        s.padding = {14, 14, 3, 3};
    } else if (kind == "card") {
        s.normal.background = cache.card;
        s.border = {16, 16, 16, 16};
    }
    return s;
}

// A button that draws nothing: the click area over icons and tiles.
const GuiStyle& InvisibleStyle() {
    // One style can serve every GUI because it is given no texture from a particular atlas.
    static const GuiStyle style = [] {
        GuiStyle s;
        s.normal.textColor = Color{0, 0, 0, 0};
        return s;
    }();
    return style;
}

}  // namespace

// ---- frame -----------------------------------------------------------------------------------

void VexMenuUi::Ensure(Gui& gui) {
    UiCache& c = UiCache::For(gui);
    if (c.ready) return;
    c.card = UiCache::Upload(gui, UiTextures::Tile({0.027f, 0.044f, 0.067f, 0.94f}, {0.38f, 0.34f, 0.25f, 0.7f}));
    c.button = UiCache::Upload(gui, UiTextures::Tile({0.055f, 0.095f, 0.14f, 0.98f}, {0.72f, 0.58f, 0.34f, 1}));
    c.hover = UiCache::Upload(gui, UiTextures::Tile({0.08f, 0.22f, 0.29f, 1}, Cyan));
    c.primary = UiCache::Upload(gui, UiTextures::Tile({0.98f, 0.72f, 0.31f, 1}, {1, 0.91f, 0.65f, 1}));
    c.primaryHover = UiCache::Upload(gui, UiTextures::Tile({1, 0.86f, 0.52f, 1}, {1, 1, 1, 1}));
    c.field = UiCache::Upload(gui, UiTextures::Tile({0.017f, 0.035f, 0.064f, 1}, {0.18f, 0.29f, 0.41f, 1}));
    c.shade = UiCache::Upload(gui, UiTextures::Shade());
    c.ready = true;
}

float VexMenuUi::Begin(Gui& gui, bool home) {
    Ensure(gui);
    UiCache& c = UiCache::For(gui);
    EnsurePictures(gui, c);
    // Saved before anything below is changed, since End restores exactly this entry.
    c.saved.push_back({gui.Matrix(), gui.DrawColor(), gui.BackgroundColor(), gui.ContentColor(), gui.Enabled(), gui.Skin()});
    if (!c.menuSkinMade) {
        // The menu skin is a one-time copy of the skin current at this GUI's first Begin; later
        // changes to the caller's skin do not reach it.
        c.menuSkin = gui.Skin();
        GuiStyle& bar = c.menuSkin.verticalScrollbar;
        bar.normal = {};
        bar.normal.background = c.field;
        bar.fixedWidth = 14;
        bar.border = {8, 8, 8, 8};
        GuiStyle& thumb = c.menuSkin.verticalScrollbarThumb;
        thumb.normal = {};
        thumb.hover = {};
        thumb.active = {};
        thumb.normal.background = c.button;
        thumb.hover.background = thumb.active.background = c.hover;
        thumb.border = {8, 8, 8, 8};
        c.menuSkinMade = true;
    }
    gui.SetSkin(c.menuSkin);
    // The background, dimming and shade are placed in screen units, so the caller's matrix has to
    // be out of the way first.
    gui.SetMatrix(GuiMatrix::Identity());
    gui.SetColor({1, 1, 1, 1});
    const Vec2 screen = gui.ScreenSize();
    if (c.galaxy.Valid()) {
        App* app = App::Current();
        const double t = app ? app->GetScene().Clock().realTime : 0.0;
        // A slow sideways drift keeps the home screen alive without pulling the eye.
        const float drift = 5 * float(std::sin(t * 0.045)) - 12;
        gui.DrawTexture({drift, -12, screen.x + 24, screen.y + 24}, c.galaxy, ScaleMode::ScaleAndCrop);
    }
    Fill(gui, {0, 0, screen.x, screen.y}, {Dim.r, Dim.g, Dim.b, home ? 0.1f : 0.83f});
    if (home) gui.DrawTexture({0, 0.72f * screen.y, screen.x, 0.28f * screen.y}, c.shade);
    // Neutral tints, whatever the caller had set. The enabled flag is saved but deliberately not
    // reset here, so a menu drawn inside a disabled caller stays disabled.
    gui.SetContentColor({1, 1, 1, 1});
    gui.SetBackgroundColor({1, 1, 1, 1});
    gui.SetColor({1, 1, 1, 1});
    const MenuSpace space = Layout(gui);
    // Switched on last, because everything drawn above is measured in screen units.
    gui.SetMatrix(GuiMatrix::Translation(space.offset.x, space.offset.y) * GuiMatrix::Scaling(space.scale, space.scale));
    return space.width;
}

void VexMenuUi::End(Gui& gui) {
    UiCache& c = UiCache::For(gui);
    // An End without a matching Begin changes nothing.
    if (c.saved.empty()) return;
    // A copy, not a reference: pop_back destroys the stack entry before its values are applied.
    const UiCache::Saved s = c.saved.back();
    c.saved.pop_back();
    gui.SetMatrix(s.matrix);
    gui.SetColor(s.color);
    gui.SetBackgroundColor(s.background);
    gui.SetContentColor(s.content);
    gui.SetEnabled(s.enabled);
    gui.SetSkin(s.skin);
}

// ---- primitives ------------------------------------------------------------------------------

void VexMenuUi::Fill(Gui& gui, const Rect& r, const Color& colour) {
    const Color saved = gui.DrawColor();
    gui.SetColor(colour);
    gui.DrawTexture(r, gui.WhiteTexture());
    gui.SetColor(saved);
}

void VexMenuUi::Rule(Gui& gui, const Rect& r) { Fill(gui, r, RuleColor); }

void VexMenuUi::Fade(Gui& gui, const Rect& r, float opacity) {
    Ensure(gui);
    const Color saved = gui.DrawColor();
    gui.SetColor({1, 1, 1, opacity});
    gui.DrawTexture(r, UiCache::For(gui).shade);
    gui.SetColor(saved);
}

void VexMenuUi::Card(Gui& gui, const Rect& r) { gui.Box(r, {}, Style(gui, "card", 14)); }

void VexMenuUi::GoldFrame(Gui& gui, const Rect& r) { gui.Box(r, {}, Style(gui, "button", 14)); }

// ---- styles and textures ---------------------------------------------------------------------

const GuiStyle& VexMenuUi::Style(Gui& gui, std::string_view kind, int size) {
    // Has to run before MakeStyle, which copies texture handles: a style built earlier would stay
    // in the cache with empty backgrounds.
    Ensure(gui);
    UiCache& c = UiCache::For(gui);
    std::string key(kind);
    key += std::to_string(size);
    auto it = c.styles.find(key);
    // Built from the skin current at the first request for this kind and size, then reused even if
    // the GUI's skin changes. The key is the two joined, such as "button14".
    if (it == c.styles.end()) it = c.styles.emplace(key, MakeStyle(c, gui.Skin(), kind, size)).first;
    return it->second;
}

GuiTexture VexMenuUi::PanelTexture(Gui& gui, Panel panel) {
    Ensure(gui);
    const UiCache& c = UiCache::For(gui);
    switch (panel) {
        case Panel::Card: return c.card;
        case Panel::Button: return c.button;
        case Panel::Hover: return c.hover;
        case Panel::Primary: return c.primary;
        case Panel::PrimaryHover: return c.primaryHover;
        case Panel::Field: return c.field;
    }
    // Reached only by a value outside the enum; the result is then an empty texture.
    return {};
}

GuiTexture VexMenuUi::Tile(Gui& gui, const Color& fill, const Color& edge) {
    // Not cached: every call uploads another picture, so a caller should keep the result instead
    // of asking each frame.
    return UiCache::Upload(gui, UiTextures::Tile(fill, edge));
}

void VexMenuUi::ApplySkin(Gui& gui, GuiSkin& skin) {
    Ensure(gui);
    // These styles derive from the label of the GUI's current skin, not of the skin passed in,
    // whose own label only changes colour.
    skin.button = Style(gui, "button", 15);
    skin.textField = Style(gui, "field", 16);
    skin.box = Style(gui, "card", 14);
    skin.label.normal.textColor = Ink;
}

// ---- text ------------------------------------------------------------------------------------

void VexMenuUi::Text(Gui& gui, const Rect& r, std::string_view value, int size, std::optional<Color> colour, bool bold,
                     TextAnchor align, bool wrap) {
    // Copied because the cached style is shared: weight, anchor or colour set on it would leak
    // into later labels of this size.
    GuiStyle s = Style(gui, "text", size);
    s.bold = bold;
    s.alignment = align;
    s.wordWrap = wrap;
    s.normal.textColor = colour.value_or(Ink);
    gui.Label(r, value, s);
}

namespace {
// A fitting result that owns no text: the view refers either to the caller's string or to the
// buffer in Ellipsize. It suits drawing at once; FitText and FitCaption copy it for callers that
// keep it.
struct FitView {
    int size = 0;
    std::string_view text;
};
}  // namespace

static FitView FitTextView(Gui& gui, float width, std::string_view value, int size, bool bold) {
    const float available = width - 4;
    auto measure = [&](int s, std::string_view text) {
        GuiStyle style = VexMenuUi::Style(gui, "text", s);
        // Measured in the weight that will be drawn, since bold glyphs can be wider than regular
        // ones.
        style.bold = bold;
        return gui.CalcSize(style, text).x;
    };
    int chosen = 0;
    // Takes the largest size that fits, going down one at a time. From 20 it tries 20 to 12; a
    // starting size below 12 skips the loop.
    for (int s = size; s >= 12; --s) {
        if (measure(s, value) <= available) {
            chosen = s;
            break;
        }
    }
    // Nothing from 12 up fitted, so 11 is used, but a smaller request is never enlarged: size 10
    // stays 10.
    if (chosen == 0) chosen = std::min(size, 11);
    FitView out{chosen, value};
    // Size 11 was not tried in the loop and may fit whole, so the text is cut only if this
    // measurement is still too wide.
    if (measure(chosen, value) > available)
        out.text = Ellipsize(value, available, [&](const std::string& t) { return measure(chosen, t); });
    return out;
}

VexMenuUi::Fitted VexMenuUi::FitText(Gui& gui, float width, std::string_view value, int size, bool bold) {
    const FitView v = FitTextView(gui, width, value, size, bold);
    return {v.size, std::string(v.text)};
}

void VexMenuUi::Fit(Gui& gui, const Rect& r, std::string_view value, int size, std::optional<Color> colour, bool bold,
                    TextAnchor align) {
    const FitView f = FitTextView(gui, r.width, value, size, bold);
    Text(gui, r, f.text, f.size, colour, bold, align, false);
}

static FitView FitCaptionView(Gui& gui, float width, std::string_view caption, bool accent, int size) {
    const char* kind = accent ? "primary" : "button";
    auto measure = [&](int n, std::string_view text) { return gui.CalcSize(VexMenuUi::Style(gui, kind, n), text).x; };
    // Shrinks to 12 at most; a request already below 12 keeps its size and can only be cut. A
    // caption starting at 16 therefore never crosses into the narrower padding that MakeStyle
    // gives sizes under 12.
    int n = size;
    while (n > std::min(size, 12) && measure(n, caption) > width) --n;
    FitView out{n, caption};
    if (measure(n, caption) > width)
        out.text = Ellipsize(caption, width, [&](const std::string& t) { return measure(n, t); });
    return out;
}

VexMenuUi::Fitted VexMenuUi::FitCaption(Gui& gui, float width, std::string_view caption, bool accent, int size) {
    const FitView v = FitCaptionView(gui, width, caption, accent, size);
    return {v.size, std::string(v.text)};
}

// ---- interactive widgets ---------------------------------------------------------------------

bool VexMenuUi::Button(Gui& gui, const Rect& r, std::string_view text, bool accent, bool enabled, int size) {
    const FitView f = FitCaptionView(gui, r.width, text, accent, size);
    const GuiStyle& style = Style(gui, accent ? "primary" : "button", f.size);
    const bool wasEnabled = gui.Enabled();
    // Can only narrow the caller's flag: a button asked to be enabled inside a disabled group
    // stays disabled.
    gui.SetEnabled(enabled && wasEnabled);
    const bool clicked = gui.Button(r, f.text, style);
    gui.SetEnabled(wasEnabled);
    if (clicked) Click(accent);
    return clicked;
}

bool VexMenuUi::IconButton(Gui& gui, const Rect& r, const GuiTexture& icon, const Color& tint, bool enabled,
                           bool surface, std::string_view hint) {
    // Surface and icon are drawn before the flag changes, so enabled governs only the invisible
    // button that takes the click and carries the tooltip.
    if (surface) gui.Box(r, {}, Style(gui, "button", 14));
    gui.DrawTexture({r.x + 8, r.y + 8, r.width - 16, r.height - 16}, icon, ScaleMode::ScaleToFit, tint);
    const bool wasEnabled = gui.Enabled();
    gui.SetEnabled(enabled && wasEnabled);
    const bool clicked = gui.Button(r, GuiContent("", hint), InvisibleStyle());
    gui.SetEnabled(wasEnabled);
    if (clicked) Click(false);
    return clicked;
}

bool VexMenuUi::Nav(Gui& gui, const Rect& r, int icon, std::string_view label) {
    // The tile's own hit test (matrix, groups, scroll views), so icon and label light up
    // exactly where the button underneath would take the click.
    const bool hover = !gui.Input().touch && gui.IsOver(r);
    // The icon covers y + 4 to y + 48 and the label y + 51 to y + 77, so a tile should be at least
    // 77 units high to contain both.
    gui.DrawTexture({r.x + r.width / 2 - 22, r.y + 4, 44, 44}, VexMenuIcons::Get(gui, icon), ScaleMode::StretchToFill,
                    hover ? Cyan : Gold);
    Text(gui, {r.x, r.y + 51, r.width, 26}, label, 14, hover ? Cyan : Ink, true, TextAnchor::MiddleCenter);
    const bool clicked = gui.Button(r, GuiContent(""), InvisibleStyle());
    if (clicked) Click(false);
    return clicked;
}

std::string VexMenuUi::Field(Gui& gui, const Rect& r, std::string_view value, int max, std::string_view controlName) {
    const GuiStyle& style = Style(gui, "field", 19);
    // Applies to the next control made, so no other control may come between this and the text
    // field.
    gui.SetNextControlName(controlName);
    return gui.TextField(r, value, max, {}, style);
}

// ---- composites ------------------------------------------------------------------------------

void VexMenuUi::Notice(Gui& gui, const Rect& r, std::string_view message, const Color& tint, int size) {
    Card(gui, r);
    // The tinted bar starts one unit in, beside the card's rim, and stops 9 units short of its top
    // and bottom.
    Fill(gui, {r.x + 1, r.y + 9, 2, r.height - 18}, tint);
    // Fit keeps 4 units of its own in reserve: a notice 300 wide leaves a 276 rectangle and at
    // most 272 for the message.
    Fit(gui, {r.x + 12, r.y + 2, r.width - 24, r.height - 4}, message, size, tint, false, TextAnchor::MiddleCenter);
}

void VexMenuUi::Hint(Gui& gui, const Rect& r, std::string_view message, int size) {
    Fade(gui, r, 0.75f);
    Fit(gui, {r.x + 8, r.y, r.width - 16, r.height}, message, size, Ink, false, TextAnchor::MiddleCenter);
}

void VexMenuUi::Alert(Gui& gui, const Rect& r, std::string_view text) {
    const Color saved = gui.DrawColor();
    gui.SetColor(AlertTint);
    gui.Box(r, {}, Style(gui, "button", 14));
    gui.SetColor(saved);
    // Drawn with Text rather than Fit, so the size stays 13 and a long message is clipped instead
    // of shrunk.
    Text(gui, {r.x + 10, r.y, r.width - 36, r.height}, text, 13, Red, true, TextAnchor::MiddleCenter);
    // Decoration only, hence disabled and with its result ignored. IconButton insets by 8 on each
    // side, which leaves 10 x 10 for the chevron.
    IconButton(gui, {r.x + r.width - 30, r.y + r.height / 2 - 13, 26, 26}, VexMenuIcons::Get(gui, 8), Red, false, false);
}

int VexMenuUi::CooldownStep(float remaining, float duration) {
    // Written as a negation so that NaN also counts as no cooldown.
    if (!(remaining > 0)) return 0;
    // The floor of 1 prevents division by zero, and makes durations under a second count as one:
    // 0.5 left of 0.5 gives a share of 0.5.
    const float share = remaining / std::max(duration, 1.0f);
    // Rounding up keeps a sliver visible until the end: 7 left of 30 is 4.67 steps, drawn as 5.
    // Remaining time beyond the duration is held at 20.
    return std::clamp(int(std::ceil(share * 20)), 1, 20);
}

void VexMenuUi::Cooldown(Gui& gui, const Rect& r, float remaining, float duration, int size) {
    const int step = CooldownStep(remaining, duration);
    if (step == 0) return;
    UiCache& c = UiCache::For(gui);
    // Each arc is painted the first time its step is needed, so a GUI holds at most one picture
    // per step.
    if (!c.arcs[size_t(step)].Valid()) c.arcs[size_t(step)] = UiCache::Upload(gui, UiTextures::CooldownArc(step));
    gui.DrawTexture(r, c.arcs[size_t(step)], ScaleMode::StretchToFill, Muted);
    // Rounded up like the arc, so 6.2 reads "7 s" and "0 s" never appears while the dial is shown.
    const std::string seconds = std::to_string(int(std::ceil(remaining))) + " s";
    Text(gui, {r.x - 4, r.y + r.height - 1, r.width + 8, 18}, seconds, size, Ink, false, TextAnchor::MiddleCenter);
}

void VexMenuUi::Metric(Gui& gui, const Rect& r, std::string_view title, std::string_view value,
                       std::optional<Color> colour) {
    Card(gui, r);
    Text(gui, {r.x + 14, r.y + 9, r.width - 28, 18}, title, 11, Muted, true, TextAnchor::MiddleLeft);
    // The value starts 29 units down and ends 4 above the bottom, so the card must be higher than
    // 33 to leave it room. Unlike the title, it shrinks to fit.
    Fit(gui, {r.x + 14, r.y + 29, r.width - 28, r.height - 33}, value, 26, colour.value_or(Cyan), true,
        TextAnchor::MiddleLeft);
}

void VexMenuUi::Logo(Gui& gui, const Rect& r) {
    Ensure(gui);
    UiCache& c = UiCache::For(gui);
    // Looked up here as well, so the logo also works outside Begin and End.
    EnsurePictures(gui, c);
    if (c.logo.Valid()) {
        gui.DrawTexture(r, c.logo, ScaleMode::ScaleToFit);
    } else {
        Text(gui, r, "VEXMORA", 24, Gold, true, TextAnchor::MiddleLeft);
    }
}

void VexMenuUi::Footer(Gui& gui, float w, std::string_view message) {
    Rule(gui, {28, 498, w - 56, 1});
    // The message ends at w - 122, 4 units before the version, which ends at w - 28 in line with
    // the rule. At w = 800 they span 28 to 678 and 682 to 772.
    Text(gui, {28, 501, w - 150, 34}, message, 12, Muted, false, TextAnchor::MiddleLeft, true);
    App* app = App::Current();
    const std::string version = "v" + (app ? app->VersionText() : AppConfig{}.version);
    Text(gui, {w - 118, 505, 90, 23}, version, 12, Muted, false, TextAnchor::MiddleRight);
}

// ---- hooks -----------------------------------------------------------------------------------

void VexMenuUi::SetClickSound(std::function<void(bool accent)> click) { ClickSound() = std::move(click); }

void VexMenuUi::Click(bool accent) {
    // Calling an empty std::function throws, so the hook is tested first.
    if (ClickSound()) ClickSound()(accent);
}

// Do not call between Begin and End: the saved GUI state lives in the same cache entry. The click
// hook is kept, as it belongs to no GUI.
void VexMenuUi::Release(Gui& gui) { UiCache::Forget(gui); }

}  // namespace vex
