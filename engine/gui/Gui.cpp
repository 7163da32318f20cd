/*
 * Immediate-mode GUI: a control call works out its id, handles input and adds its quads to the
 * draw list in one pass. BeginFrame stores the input and resets the per-frame state, the controls
 * run after it, and EndFrame settles which control keeps the pointer and the focus. Between frames
 * a control is recognised only by getting the same id again. Rectangles are in local coordinates;
 * matrix_ takes them to the screen, where clip_ and the pointer are. Text is laid out in raster
 * pixels and scaled back by rasterScale_.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/Utf8.h"

namespace vex {

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    // FNV-1a over the 8 bytes of v.
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (i * 8)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

// Takes the exact bit pattern, so the smallest change in a coordinate gives another id.
uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

Gui::Gui() : atlas_(512, 4096), glyphs_(atlas_), skin_(DefaultGuiSkin()) {
    // Both fonts start as one face with nothing loaded into it, so text calls have a font to refer
    // to before any file is read.
    regular_ = bold_ = glyphs_.AddFont(std::make_unique<FontFace>());
}

Gui::~Gui() = default;

// When the regular font fails, regular_ stays as it was and the result is false. When only the
// bold one fails, the result is true, error_ tells why, and bold_ falls back to the regular font.
bool Gui::LoadFonts(const std::string& regularPath, const std::string& boldPath) {
    auto regular = std::make_unique<FontFace>();
    auto bold = std::make_unique<FontFace>();
    regular->LoadFile(regularPath);
    if (!boldPath.empty()) bold->LoadFile(boldPath);
    error_.clear();
    const bool ok = regular->IsLoaded();
    if (!ok) error_ = regular->Error();
    if (ok && !boldPath.empty() && !bold->IsLoaded()) error_ = bold->Error();
    const bool boldOk = bold->IsLoaded();
    if (ok) regular_ = glyphs_.AddFont(std::move(regular));
    bold_ = boldOk ? glyphs_.AddFont(std::move(bold)) : regular_;
    return ok;
}

bool Gui::LoadFontBytes(std::vector<uint8_t> regularBytes, std::vector<uint8_t> boldBytes) {
    auto regular = std::make_unique<FontFace>();
    auto bold = std::make_unique<FontFace>();
    const bool ok = regular->LoadBytes(std::move(regularBytes));
    // Read before the vector is moved from on the next line; an empty vector means no bold font
    // was asked for.
    const bool wantBold = !boldBytes.empty();
    const bool boldOk = wantBold && bold->LoadBytes(std::move(boldBytes));
    error_ = ok ? (wantBold && !boldOk ? bold->Error() : std::string()) : regular->Error();
    if (ok) regular_ = glyphs_.AddFont(std::move(regular));
    bold_ = boldOk ? glyphs_.AddFont(std::move(bold)) : regular_;
    return ok;
}

TextFont Gui::FontFor(const GuiStyle& style, int pixelSize) {
    return {&glyphs_, style.bold ? bold_ : regular_, pixelSize};
}

GuiTexture Gui::CreateImage(int width, int height, const uint8_t* rgba) {
    AtlasRegion region;
    // An empty texture comes back for a size that is not positive, for null pixels and when the
    // atlas has no room.
    if (width <= 0 || height <= 0 || !rgba || !atlas_.Allocate(width, height, region)) return {};
    // Rows are expected without gaps, four bytes to a pixel.
    atlas_.WriteRgba(region, rgba, width * 4, true);
    return {kGuiAtlasTexture, width, height, region.x, region.y};
}

GuiTexture Gui::WhiteTexture() const {
    const AtlasRegion w = atlas_.WhitePixel();
    return {kGuiAtlasTexture, 1, 1, w.x, w.y};
}

// ---- frame -------------------------------------------------------------------------------

void Gui::BeginFrame(const GuiInput& input, float screenWidth, float screenHeight) {
    // A frame left open is closed first, so its focus and active control are settled against its
    // own input before that is replaced.
    if (inFrame_) EndFrame();
    ++frame_;
    input_ = input;
    screenWidth_ = std::max(0.f, screenWidth);
    screenHeight_ = std::max(0.f, screenHeight);
    draw_.Clear();
    inFrame_ = true;
    userMatrix_ = GuiMatrix::Identity();
    groupOffset_ = {};
    color_ = backgroundColor_ = contentColor_ = Color{};
    enabled_ = true;
    // The clip is kept in screen units, unlike the rectangles passed to the controls.
    clip_ = {0, 0, screenWidth_, screenHeight_};
    idOrigin_ = {};
    clipStack_.clear();
    scrollStack_.clear();
    UpdateMatrix();
    // The tables of control ids and names keep their entries from frame to frame (stamped with
    // the frame that used them), so a steady screen inserts nothing; controls that move make new
    // ids, so the tables are emptied once they grow past what any one screen holds.
    if (idUses_.size() > 4096) idUses_.clear();
    // ControlId raises these two when the remembered control turns up again; EndFrame lets go of a
    // control whose flag stayed false.
    activeSeen_ = false;
    focusSeen_ = false;
    if (namedThisFrame_.size() > 256) namedThisFrame_.clear();
    fieldOrder_.clear();
    nextName_.clear();
    tabPressed_ = false;
    // Unless this is true by the end of the frame, a press takes the focus away.
    focusKeptByPress_ = false;
    tooltip_.clear();
    pointerUsed_ = wheelUsed_ = keysUsed_ = false;
    pointerOverGui_ = false;
}

void Gui::EndFrame() {
    if (!inFrame_) return;
    while (!clipStack_.empty()) EndClip();  // a forgotten EndGroup must not leak into the next frame
    scrollStack_.clear();

    // The active control lets go when the pointer is up, or when it was not drawn this frame.
    if (input_.pointerUp || !input_.pointerHeld || !activeSeen_) activeId_ = 0;

    if (focusId_ != 0) {
        const bool clickedElsewhere = input_.pointerDown && !focusKeptByPress_;
        if (clickedElsewhere || !focusSeen_) {
            focusId_ = 0;
            focusName_.clear();
        }
    }
    if (tabPressed_ && !fieldOrder_.empty()) {
        auto it = std::find(fieldOrder_.begin(), fieldOrder_.end(), focusId_);
        // Tab wraps around: with three fields and the focus on the last, (2 + 1) % 3 gives the
        // first. With no field focused it also starts at the first.
        const size_t next = it == fieldOrder_.end() ? 0 : (size_t(it - fieldOrder_.begin()) + 1) % fieldOrder_.size();
        focusId_ = fieldOrder_[next];
        focusName_.clear();
        // The focus moved by id, so its name is looked up here. The table also holds names from
        // earlier frames, hence the frame check; a field without a name leaves focusName_ empty.
        for (const auto& [name, named] : namedThisFrame_) {
            if (named.frame == frame_ && named.id == focusId_) focusName_ = name;
        }
        cursor_ = std::string::npos;
        fieldScroll_ = 0;
    }
    // A focus request for a control that did not appear this frame or the next is dropped.
    if (!pendingFocus_.empty() && pendingFocusFrame_ < frame_) pendingFocus_.clear();

    // Last frame's answer is kept apart, because pointerOverGui_ starts at false and is complete
    // only once the frame's controls have run.
    pointerOverGuiLast_ = pointerOverGui_;
    draw_.Finish();
    inFrame_ = false;
}

// For the rest of the frame Interact starts no new press and scroll views ignore the wheel. A
// release still reaches the control that is already active.
void Gui::UseEvent() {
    pointerUsed_ = true;
    wheelUsed_ = true;
    keysUsed_ = true;
}

// The pointer is stored, not owned, so the clipboard must outlive its use here. Null goes back to
// the built-in memory clipboard.
void Gui::SetClipboard(GuiClipboard* clipboard) { clipboard_ = clipboard ? clipboard : &memoryClipboard_; }

// ---- matrix, clipping ----------------------------------------------------------------------

void Gui::SetMatrix(const GuiMatrix& m) {
    userMatrix_ = m;
    UpdateMatrix();
}

// Has to run after each change to userMatrix_ or groupOffset_: the matrix, its inverse and the
// raster scale are all derived from them.
void Gui::UpdateMatrix() {
    matrix_ = userMatrix_ * GuiMatrix::Translation(groupOffset_.x, groupOffset_.y);
    invertible_ = matrix_.Inverse(inverse_);
    rasterScale_ = matrix_.UniformScale();
    // The negated test also catches NaN, which a plain "<=" would let through; the text code
    // divides by this scale.
    if (!(rasterScale_ > 1e-4f)) rasterScale_ = 1;
}

void Gui::BeginClip(const Rect& rect, Vec2 scroll) {
    clipStack_.push_back({groupOffset_, clip_, idOrigin_});
    // rect is given in the outer group's coordinates, so it is transformed before the offset
    // changes and UpdateMatrix runs last.
    clip_ = Intersect(clip_, matrix_.TransformBounds(rect));
    // A group at (10, 20) scrolled by (0, 50) shifts its contents by (10, -30), while the id
    // origin below moves by (10, 20).
    groupOffset_ = {groupOffset_.x + rect.x - scroll.x, groupOffset_.y + rect.y - scroll.y};
    // Ids follow the group, not its scroll offset: a list that scrolls under a held finger
    // keeps its controls.
    idOrigin_ = {idOrigin_.x + rect.x, idOrigin_.y + rect.y};
    UpdateMatrix();
}

void Gui::EndClip() {
    // An end without a begin is ignored. The user's matrix is not part of the saved frame, so a
    // SetMatrix made inside a group stays in force after it.
    if (clipStack_.empty()) return;
    const ClipFrame frame = clipStack_.back();
    clipStack_.pop_back();
    groupOffset_ = frame.savedOffset;
    clip_ = frame.savedClip;
    idOrigin_ = frame.savedIdOrigin;
    UpdateMatrix();
}

// ---- ids, names, pointer -------------------------------------------------------------------

uint64_t Gui::ControlId(Kind kind, const Rect& rect) {
    // The id comes from the control's kind plus its name, if SetNextControlName gave one, or else
    // its place and size. A named control therefore keeps its id when it moves, and an unnamed one
    // does not.
    uint64_t base = Mix(1469598103934665603ull, static_cast<uint64_t>(kind));
    std::string name;
    // The swap empties nextName_, so a name goes to one control alone. Label and Box call
    // ControlId for this too; otherwise a name set for them would fall to the control after them.
    name.swap(nextName_);
    if (!name.empty()) {
        for (char ch : name) base = Mix(base, static_cast<unsigned char>(ch));
    } else {
        base = Mix(base, Bits(rect.x + idOrigin_.x));
        base = Mix(base, Bits(rect.y + idOrigin_.y));
        base = Mix(base, Bits(rect.width));
        base = Mix(base, Bits(rect.height));
    }
    // Two controls of one kind on one rectangle (a picture under an invisible button) differ
    // by their order.
    IdUse& u = idUses_[base];
    // An entry left from an earlier frame starts counting at 0 again.
    if (u.frame != frame_) u = {frame_, 0};
    const int use = u.count++;
    // The first control on a key keeps the plain hash, the second mixes in 1 and the third 2, so
    // these ids are stable only while the drawing order is.
    uint64_t id = use ? Mix(base, static_cast<uint64_t>(use)) : base;
    // 0 means "no control" in activeId_ and focusId_, so it is not handed out.
    if (id == 0) id = 1;
    if (!name.empty()) {
        auto named = namedThisFrame_.find(name);
        if (named == namedThisFrame_.end()) named = namedThisFrame_.emplace(name, Named{}).first;
        named->second = {frame_, id};
        // A focus request made before its control was drawn is fulfilled here.
        if (name == pendingFocus_) {
            focusId_ = id;
            focusName_ = name;
            pendingFocus_.clear();
            cursor_ = std::string::npos;
            fieldScroll_ = 0;
        }
    }
    // Comes after the pending request, so a control that has just received the focus counts as
    // seen and EndFrame lets it keep it.
    if (id == focusId_) focusSeen_ = true;
    if (id == activeId_) activeSeen_ = true;
    return id;
}

void Gui::SetNextControlName(std::string_view name) { nextName_ = std::string(name); }

// An empty name drops the focus. A control already drawn this frame gets it at once; for others
// the request waits until ControlId meets the name, at the latest in the next frame.
void Gui::FocusControl(std::string_view name) {
    pendingFocus_.clear();
    if (name.empty()) {
        focusId_ = 0;
        focusName_.clear();
        return;
    }
    const std::string key(name);
    if (auto it = namedThisFrame_.find(key); it != namedThisFrame_.end() && it->second.frame == frame_) {
        focusId_ = it->second.id;
        focusName_ = key;
        // The control's own ControlId call is already past, so without this EndFrame would take
        // the focus away again.
        focusSeen_ = true;
        cursor_ = std::string::npos;
        fieldScroll_ = 0;
        return;
    }
    pendingFocus_ = key;
    pendingFocusFrame_ = frame_;
}

std::string Gui::FocusedControl() const { return focusId_ ? focusName_ : std::string(); }

bool Gui::IsOver(const Rect& rect) const {
    // The clip is tested in screen units and rect in local ones. Under a matrix that has no
    // inverse nothing is hit.
    return input_.pointerPresent && invertible_ && clip_.Contains(input_.pointer) && rect.Contains(LocalPointer());
}

void Gui::NotePointerOver(const Rect& rect) {
    if (IsOver(rect)) pointerOverGui_ = true;
}

// A press inside claims activeId_, the claim lasts while the held pointer wanders off, and the
// release is a click only if it happens inside. The claim is not dropped here on release but in
// EndFrame.
bool Gui::Interact(uint64_t id, const Rect& rect, bool& hover, bool& active) {
    hover = active = false;
    if (!enabled_) {
        // A control that is disabled in the middle of a press lets go, so the later release is no
        // click.
        if (activeId_ == id) activeId_ = 0;
        return false;
    }
    const bool inside = IsOver(rect);
    // Of two overlapping controls the one called first takes the press, since the second finds
    // pointerUsed_ set.
    if (inside && input_.pointerDown && !pointerUsed_) {
        activeId_ = id;
        activeSeen_ = true;
        pointerUsed_ = true;
    }
    bool clicked = false;
    // Press and release within one frame still give a click, because the claim was made just
    // above.
    if (activeId_ == id && input_.pointerUp) {
        clicked = inside;
        pointerUsed_ = true;
    }
    // Dragging off the rectangle shows the control as released, and dragging back shows it pressed
    // again.
    active = activeId_ == id && inside && (input_.pointerHeld || clicked);
    // No hover on touch, and none while the pointer is held on something else (a map drag).
    hover = inside && !input_.touch && (activeId_ == id || (activeId_ == 0 && !input_.pointerHeld));
    return clicked;
}

void Gui::SetTooltip(const Rect& rect, std::string_view tooltip, bool hover, bool active) {
    if (tooltip.empty() || !IsOver(rect)) return;
    // Touch has no hover, so the text shows while the finger is down. With a mouse a disabled
    // control shows its tooltip too, although Interact gives it no hover.
    const bool over = input_.touch ? (input_.pointerHeld || active) : (hover || activeId_ == 0 || !enabled_);
    // Of overlapping controls under the pointer, the last one called sets the text.
    if (over) tooltip_ = std::string(tooltip);
}

Color Gui::Tint(const Color& c) const {
    Color out = c * color_;
    if (!enabled_) out.a *= 0.5f;
    return out;
}

Gui::StateLook Gui::Look(const GuiStyle& style, bool hover, bool active, bool focused) const {
    const GuiStyleState* state = &style.normal;
    // Pressed wins over focused, and focused over hover.
    if (active) {
        state = &style.active;
    } else if (focused) {
        state = &style.focused;
    } else if (hover) {
        state = &style.hover;
    }
    StateLook look;
    // Background and text colour fall back to the normal state separately, so a state may define
    // just one of them.
    look.background = state->HasBackground() ? state : &style.normal;
    look.text = state->textColor ? *state->textColor : style.normal.textColor.value_or(Color{});
    return look;
}

// ---- drawing primitives ---------------------------------------------------------------------

Rect Gui::TextureUv(const GuiTexture& t) const {
    // Atlas pictures get their rectangle in atlas pixels, other textures in fractions from 0 to 1.
    if (t.InAtlas()) return {float(t.atlasX), float(t.atlasY), float(t.width), float(t.height)};
    return {0, 1, 1, -1};  // GL rows start at the bottom
}

// Works with a negative height as well: on {0, 1, 1, -1} the span from 0.25 to 0.75 down gives y
// 0.75 and height -0.5.
Rect Gui::SubUv(const Rect& uv, float fx0, float fy0, float fx1, float fy1) {
    return {uv.x + uv.width * fx0, uv.y + uv.height * fy0, uv.width * (fx1 - fx0), uv.height * (fy1 - fy0)};
}

void Gui::Quad(const Rect& local, const Rect& uv, unsigned texture, const Color& color, const Rect* localClip) {
    Rect r = local;
    Rect t = uv;
    if (localClip) {
        // Clipping in local space keeps text inside its rectangle under any matrix without a
        // scissor change (which would cost a draw call per label).
        const Rect c = Intersect(r, *localClip);
        if (c.width <= 0 || c.height <= 0) return;
        if (r.width > 0 && r.height > 0) {
            // The texture is cut by the same fractions as the quad: one 20 wide, clipped to its
            // last 15 units, starts at 5 / 20 = 0.25 of its picture.
            t = SubUv(uv, (c.x - r.x) / r.width, (c.y - r.y) / r.height, (c.Right() - r.x) / r.width,
                      (c.Bottom() - r.y) / r.height);
        }
        r = c;
    }
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    // Both arrays go round the quad in the same order: top left, top right, bottom right, bottom
    // left.
    const Vec2 pos[4] = {matrix_.Apply({r.x, r.y}), matrix_.Apply({r.Right(), r.y}),
                         matrix_.Apply({r.Right(), r.Bottom()}), matrix_.Apply({r.x, r.Bottom()})};
    const Vec2 uvs[4] = {{t.x, t.y}, {t.Right(), t.y}, {t.Right(), t.Bottom()}, {t.x, t.Bottom()}};
    draw_.AddQuad(texture, clip_, pos, uvs, PackColor(color));
}

void Gui::NineSlice(const Rect& rect, const GuiTexture& texture, const RectOffset& border, const Color& color) {
    const Rect uv = TextureUv(texture);
    const float tw = float(texture.width), th = float(texture.height);
    float l = std::clamp(border.left, 0.f, tw), r = std::clamp(border.right, 0.f, tw);
    float t = std::clamp(border.top, 0.f, th), b = std::clamp(border.bottom, 0.f, th);
    if (l + r <= 0 && t + b <= 0) {
        Quad(rect, uv, texture.id, color);
        return;
    }
    // Taken from the borders in texture pixels, so it has to come before they are shrunk to fit
    // the rectangle.
    const float fx[4] = {0, l / tw, 1 - r / tw, 1};
    const float fy[4] = {0, t / th, 1 - b / th, 1};
    // Corners keep their size unless the rectangle is smaller than both borders together.
    if (l + r > rect.width && l + r > 0) {
        // Borders of 8 and 12 on a rectangle 10 wide give k = 0.5 and shrink to 4 and 6; the
        // middle column is then 0 wide and skipped below.
        const float k = rect.width / (l + r);
        l *= k, r *= k;
    }
    if (t + b > rect.height && t + b > 0) {
        const float k = rect.height / (t + b);
        t *= k, b *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.Right() - r, rect.Right()};
    const float ys[4] = {rect.y, rect.y + t, rect.Bottom() - b, rect.Bottom()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            Quad(cell, SubUv(uv, fx[i], fy[j], fx[i + 1], fy[j + 1]), texture.id, color);
        }
    }
}

void Gui::Background(const Rect& rect, const GuiStyle& style, const GuiStyleState& state) {
    // A background picture wins over the fill colour.
    if (state.background.Valid()) {
        NineSlice(rect, state.background, style.border, Tint(backgroundColor_));
    } else if (state.fill.a > 0) {
        const AtlasRegion w = atlas_.WhitePixel();
        // The texture rectangle has no size and sits in the middle of the white pixel, so all four
        // corners sample that one point and no neighbour in the atlas bleeds in.
        Quad(rect, {w.x + 0.5f, w.y + 0.5f, 0, 0}, kGuiAtlasTexture, Tint(state.fill * backgroundColor_));
    }
}

// Glyphs are requested at their size on the screen: font size 14 under a scale of 2 asks for 28,
// within the limits of ClampPixelSize.
int Gui::RasterSize(int fontSize) const { return ClampPixelSize(float(std::max(fontSize, 1)) * rasterScale_); }

void Gui::DrawLine(float x, float baseline, const TextFont& f, std::string_view line, const Color& color,
                   const Rect* clip, int column) {
    if (color.a <= 0) return;
    const float inv = 1.f / rasterScale_;
    if (matrix_.IsAxisAligned()) {
        // Whole screen pixels for the pen keep the glyph bitmaps crisp. Snap towards the inside
        // of the anchor so a text that just fits is not shaved by its clip.
        const Vec2 s = matrix_.Apply({x, baseline});
        const bool flipped = matrix_.a < 0;
        // Left-aligned text snaps to the right and right-aligned text to the left, the other way
        // round when the matrix mirrors x; centred text goes to the nearest pixel.
        const int side = column == 1 ? 0 : ((column == 0) != flipped ? 1 : -1);
        // The 0.001 absorbs rounding noise: a pen at 10.0005 stays at 10 instead of jumping to 11.
        const float sx = side > 0 ? std::ceil(s.x - 0.001f) : side < 0 ? std::floor(s.x + 0.001f) : std::round(s.x);
        const Vec2 snapped = inverse_.Apply({sx, std::round(s.y)});
        x = snapped.x;
        baseline = snapped.y;
    }
    ForEachGlyph(f, line, [&](const Glyph& g, float pen, uint32_t, size_t) {
        // Glyphs without a bitmap draw nothing. The pen position comes from ForEachGlyph, so
        // skipping one does not shift the rest.
        if (!g.inAtlas || g.region.width <= 0) return;
        const Rect quad{x + (pen + g.left) * inv, baseline - g.top * inv, g.region.width * inv, g.region.height * inv};
        const Rect uv{float(g.region.x), float(g.region.y), float(g.region.width), float(g.region.height)};
        Quad(quad, uv, kGuiAtlasTexture, color, clip);
    });
}

void Gui::Text(const Rect& rect, std::string_view text, const GuiStyle& style, const Color& color) {
    if (text.empty() || color.a <= 0) return;
    const TextFont f = FontFor(style, RasterSize(style.fontSize));
    const float inv = 1.f / rasterScale_;
    const Rect content = style.padding.Shrink(rect);
    // Layout counts in raster pixels, so the wrap width is scaled up here and the results are
    // scaled back by inv. 0 stands for no wrapping.
    LayoutLines(f, text, style.wordWrap ? std::max(content.width, 1.f) * rasterScale_ : 0, lines_);
    const FontMetrics m = LineMetrics(f);
    const float lineHeight = m.lineHeight * inv;
    const float total = lineHeight * float(lines_.size());
    const int anchor = static_cast<int>(style.alignment);
    // The alignments run row by row through a 3 by 3 grid: 5 gives column 2 and row 1, the right
    // edge at middle height.
    const int column = anchor % 3, row = anchor / 3;
    float top = content.y;
    if (row == 1) top = content.y + (content.height - total) * 0.5f;
    if (row == 2) top = content.Bottom() - total;
    // Glyphs sit centred in their line box.
    const float ascentOffset = ((m.lineHeight - (m.ascender - m.descender)) * 0.5f + m.ascender) * inv;
    // Clips to the full rectangle, so text may run into the padding but not past it.
    const Rect* clip = style.clipping ? &rect : nullptr;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        const float width = line.width * inv;
        float x = content.x;
        if (column == 1) x = content.x + (content.width - width) * 0.5f;
        if (column == 2) x = content.Right() - width;
        const float baseline = top + lineHeight * float(i) + ascentOffset;
        DrawLine(x, baseline, f, text.substr(line.begin, line.end - line.begin), color, clip, column);
    }
}

// ---- controls ------------------------------------------------------------------------------

void Gui::DrawStyle(const Rect& rect, const GuiContent& content, const GuiStyle& style, bool hover, bool active,
                    bool focused) {
    const StateLook look = Look(style, hover, active, focused);
    Background(rect, style, *look.background);
    Text(rect, content.text, style, Tint(look.text * contentColor_));
}

void Gui::Label(const Rect& rect, const GuiContent& content) { Label(rect, content, skin_.label); }

void Gui::Label(const Rect& rect, const GuiContent& content, const GuiStyle& style) {
    ControlId(Kind::Label, rect);
    // A plain label does not count as GUI under the pointer; one with a tooltip does.
    if (!content.tooltip.empty()) {
        NotePointerOver(rect);
        SetTooltip(rect, content.tooltip, IsOver(rect) && !input_.touch, false);
    }
    DrawStyle(rect, content, style);
}

void Gui::Box(const Rect& rect, const GuiContent& content) { Box(rect, content, skin_.box); }

void Gui::Box(const Rect& rect, const GuiContent& content, const GuiStyle& style) {
    ControlId(Kind::Box, rect);
    NotePointerOver(rect);
    SetTooltip(rect, content.tooltip, IsOver(rect) && !input_.touch, false);
    DrawStyle(rect, content, style);
}

bool Gui::Button(const Rect& rect, const GuiContent& content) { return Button(rect, content, skin_.button); }

bool Gui::Button(const Rect& rect, const GuiContent& content, const GuiStyle& style) {
    const uint64_t id = ControlId(Kind::Button, rect);
    NotePointerOver(rect);
    bool hover = false, active = false;
    // Input is handled before drawing, so a press shows in the same frame.
    const bool clicked = Interact(id, rect, hover, active);
    SetTooltip(rect, content.tooltip, hover, active);
    DrawStyle(rect, content, style, hover, active, focusId_ == id);
    return clicked;
}

void Gui::DrawTexture(const Rect& rect, const GuiTexture& texture, ScaleMode mode, const Color& tint) {
    if (!texture.Valid() || rect.width <= 0 || rect.height <= 0) return;
    const Rect uv = TextureUv(texture);
    const float textureAspect = float(texture.width) / float(texture.height);
    const float rectAspect = rect.width / rect.height;
    Rect dest = rect;
    Rect part = uv;
    if (mode == ScaleMode::ScaleToFit) {
        if (textureAspect > rectAspect) {
            // A 200 x 100 picture in a 100 x 100 rectangle has aspect 2 against 1: its height
            // becomes 50 and it moves down by 25.
            dest.height = rect.width / textureAspect;
            dest.y = rect.y + (rect.height - dest.height) * 0.5f;
        } else {
            dest.width = rect.height * textureAspect;
            dest.x = rect.x + (rect.width - dest.width) * 0.5f;
        }
    } else if (mode == ScaleMode::ScaleAndCrop) {
        if (textureAspect > rectAspect) {
            // The same picture cropped gives f = 0.5, so the part from 0.25 to 0.75 of its width
            // fills the rectangle.
            const float f = rectAspect / textureAspect;
            part = SubUv(uv, (1 - f) * 0.5f, 0, (1 + f) * 0.5f, 1);
        } else {
            const float f = textureAspect / rectAspect;
            part = SubUv(uv, 0, (1 - f) * 0.5f, 1, (1 + f) * 0.5f);
        }
    }
    Quad(dest, part, texture.id, Tint(tint));
}

void Gui::DrawTooltip() {
    if (tooltip_.empty()) return;
    // The tooltip is placed in plain screen coordinates, whatever matrix, group and clip are in
    // force; all of them are put back at the end.
    const GuiMatrix saved = userMatrix_;
    const Vec2 savedOffset = groupOffset_;
    const Rect savedClip = clip_;
    userMatrix_ = GuiMatrix::Identity();
    groupOffset_ = {};
    clip_ = {0, 0, screenWidth_, screenHeight_};
    UpdateMatrix();
    const Vec2 size = CalcSize(skin_.tooltip, tooltip_);
    float x = input_.pointer.x + 12, y = input_.pointer.y + 18;
    // The left edge wins: a tooltip wider than the screen starts at x = 0.
    x = std::max(0.f, std::min(x, screenWidth_ - size.x));
    // Without room below it goes above the pointer: at pointer y 590 on a screen 600 high, a
    // tooltip 30 high lands at 556.
    if (y + size.y > screenHeight_) y = input_.pointer.y - size.y - 4;
    const bool savedEnabled = enabled_;
    // Otherwise Tint would draw it at half opacity when the GUI is disabled at this point.
    enabled_ = true;
    DrawStyle({x, y, size.x, size.y}, tooltip_, skin_.tooltip);
    enabled_ = savedEnabled;
    userMatrix_ = saved;
    groupOffset_ = savedOffset;
    clip_ = savedClip;
    UpdateMatrix();
}

// ---- measurement ---------------------------------------------------------------------------

Vec2 Gui::CalcSize(const GuiStyle& style, std::string_view text) {
    // Measured at the raster size that Text uses, so the result fits the drawn text only under the
    // same matrix scale.
    const TextFont f = FontFor(style, RasterSize(style.fontSize));
    const TextSize size = MeasureText(f, text);
    const float inv = 1.f / rasterScale_;
    return {size.width * inv + style.padding.left + style.padding.right,
            size.height * inv + style.padding.top + style.padding.bottom};
}

float Gui::CalcHeight(const GuiStyle& style, std::string_view text, float width) {
    const TextFont f = FontFor(style, RasterSize(style.fontSize));
    // width includes the padding: 100 with 6 on either side leaves 88, which under a scale of 2
    // wraps at 176 raster pixels.
    const float content = std::max(width - style.padding.left - style.padding.right, 1.f);
    const TextSize size = MeasureWrapped(f, text, style.wordWrap ? content * rasterScale_ : 0);
    return size.height / rasterScale_ + style.padding.top + style.padding.bottom;
}

// ---- scroll view ---------------------------------------------------------------------------

void Gui::BeginScrollView(const Rect& view, Vec2& scroll, const Rect& content) {
    const float maxScroll = std::max(0.f, content.height - view.height);
    const uint64_t viewId = ControlId(Kind::ScrollView, view);
    (void)viewId;
    NotePointerOver(view);
    // A view whose content fits leaves the wheel unused, free for another view called later.
    if (enabled_ && maxScroll > 0 && input_.wheel.y != 0 && !wheelUsed_ && IsOver(view)) {
        scroll.y -= input_.wheel.y * 40.f;
        wheelUsed_ = true;
    }
    Rect inner = view;
    if (maxScroll > 0) {
        const float barWidth = skin_.verticalScrollbar.fixedWidth > 0 ? skin_.verticalScrollbar.fixedWidth : 12.f;
        const Rect track{view.Right() - barWidth, view.y, barWidth, view.height};
        inner.width = std::max(0.f, view.width - barWidth);
        // A view 200 high over content 800 high gets a thumb of 50. The lower limit is itself
        // capped by the track, which keeps the bounds of clamp in order on very short views.
        const float thumbHeight = std::clamp(view.height * view.height / std::max(content.height, 1.f), std::min(20.f, track.height), track.height);
        const float travel = std::max(track.height - thumbHeight, 1.f);
        scroll.y = std::clamp(scroll.y, 0.f, maxScroll);
        // In that example the travel is 150 and maxScroll 600, so a scroll of 300 puts the thumb
        // 75 below the top of the track.
        Rect thumb{track.x, track.y + travel * scroll.y / maxScroll, barWidth, thumbHeight};
        // Made from the track because the thumb moves while it is dragged; an id from its own
        // rectangle would change and end the drag.
        const uint64_t thumbId = ControlId(Kind::ScrollThumb, track);
        bool hover = false, active = false;
        // Worked out before Interact, which marks the same press as used.
        const bool pressedNow = enabled_ && input_.pointerDown && !pointerUsed_ && IsOver(thumb);
        Interact(thumbId, thumb, hover, active);
        // Remembers where on the thumb it was gripped, so it does not jump to the pointer when the
        // drag starts.
        if (pressedNow) scrollGrab_ = LocalPointer().y - thumb.y;
        if (activeId_ == thumbId && input_.pointerHeld) {
            const float y = std::clamp(LocalPointer().y - scrollGrab_, track.y, track.y + travel);
            // The reverse of the thumb's placement above: 75 of 150 travel gives 300 of 600 again.
            scroll.y = (y - track.y) / travel * maxScroll;
            thumb.y = y;
            // Keeps the pressed look while the pointer strays off the thumb during a drag.
            active = true;
        }
        const StateLook trackLook = Look(skin_.verticalScrollbar, false, false, false);
        Background(track, skin_.verticalScrollbar, *trackLook.background);
        const StateLook thumbLook = Look(skin_.verticalScrollbarThumb, hover, active, false);
        Background(thumb, skin_.verticalScrollbarThumb, *thumbLook.background);
    }
    scroll.x = 0;
    // Also covers content that fits: maxScroll is 0 then, which pulls a leftover scroll back to
    // the top.
    scroll.y = std::clamp(scroll.y, 0.f, maxScroll);
    scrollStack_.push_back({view});
    // Adding the content's origin puts its top left corner at the view's corner when the scroll is
    // 0.
    BeginClip(inner, {content.x + scroll.x, content.y + scroll.y});
}

void Gui::EndScrollView() {
    // Checked here so that a stray call does not close a group that some other BeginClip opened.
    if (scrollStack_.empty()) return;
    scrollStack_.pop_back();
    EndClip();
}

}  // namespace vex
