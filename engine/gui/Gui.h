#pragma once
// The immediate-mode GUI: every screen is drawn by plain calls once per frame, and each control
// reports its interaction in the same call (a Button returns true in the frame it is clicked).
// The core turns the calls into draw data (GuiDrawList); GuiRendererGL draws it.
//
// One frame: BeginFrame(input, screen size) → controls → EndFrame() → renderer.Render(...).
// In the app, GuiAppLayer does the first and the last step around the components' OnGui.
// Pictures: plain GL textures (GuiTexture{id, width, height}), or CreateImage for the small
// generated panels and icons, which then share the text's atlas and its draw calls.
//
// Pointer semantics, the same for the mouse and for touch:
// - A control is hit when the pointer, mapped through the inverse of the current matrix, lies
//   inside its rectangle and inside the current clip (groups, clips, scroll views).
// - Press: the pointer went down this frame over an enabled control and no earlier control of
//   this frame used the press. That control becomes *active* and the press is used.
// - Active: the control keeps the pointer until it goes up, wherever the pointer moves; no other
//   control reacts (or shows hover) meanwhile.
// - Release / click: the pointer went up this frame while the control was active and the
//   pointer is over it. Buttons return true then. Releasing elsewhere clicks nothing. Down and
//   up in the same frame (a quick tap between two frames) is a press followed by a release.
// - Hover: the pointer is over an enabled control, nothing else is active and the pointer is a
//   mouse. Touch has no hover: a finger shows the active state while it is down on a control.
// - Calls earlier in a frame see the pointer first; a control that used a press or a release
//   marks the event used (EventUsed), so code underneath (the map) can ignore it.
// - PointerOverGui: the pointer was over a box, button, text field or tooltip label in the last
//   completed frame; the map asks before the GUI runs in the next frame.
// - Disabled controls (SetEnabled(false)) draw dimmed (alpha halved) and ignore the pointer and
//   the keyboard, but still count for PointerOverGui.
//
// Keyboard: the focused control (a text field clicked or focused by name) receives the typed
// text and editing keys (KeyboardUsed() then tells screen shortcuts to stay quiet). Clicking
// anywhere else, Escape, disabling the field or not drawing it for a frame drops the focus; Tab
// moves it to the next text field of the frame. Fields have a cursor but no selection: Copy and
// Cut take the whole text, Paste inserts at the cursor (line breaks dropped, length limit kept).
// The platform shows its on-screen keyboard while HasKeyboardFocus() is true.
//
// Colours: every drawing is tinted by Color(); backgrounds also by BackgroundColor(), text by
// ContentColor().
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gui/GuiClipboard.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/gui/GuiInput.h"
#include "engine/gui/GuiMatrix.h"
#include "engine/gui/GuiStyle.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"

namespace vex {

// Text and its tooltip for a control. Views only: build it in the call.
struct GuiContent {
    std::string_view text;
    std::string_view tooltip;

    GuiContent() = default;
    GuiContent(const char* t) : text(t ? t : "") {}
    GuiContent(std::string_view t, std::string_view tip = {}) : text(t), tooltip(tip) {}
    GuiContent(const std::string& t) : text(t) {}
};

class Gui {
public:
    Gui();
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Fonts: the regular face and the bold one (the regular face stands in for a missing bold).
    // A face that fails to load leaves boxes instead of letters; Error() says why.
    bool LoadFonts(const std::string& regularPath, const std::string& boldPath);
    bool LoadFontBytes(std::vector<uint8_t> regular, std::vector<uint8_t> bold);
    const std::string& Error() const { return error_; }
    GlyphCache& Glyphs() { return glyphs_; }
    TextureAtlas& Atlas() { return atlas_; }
    // The font of a style at a pixel size (for callers that lay text out themselves).
    TextFont FontFor(const GuiStyle& style, int pixelSize);

    // A picture copied into the shared atlas: it batches with text and plain fills. Pixels are
    // RGBA8 with the bottom row first, as for GL textures. An invalid texture when full.
    GuiTexture CreateImage(int width, int height, const uint8_t* rgba);
    // Plain white: DrawTexture(rect, WhiteTexture(), ..., colour) fills a rectangle.
    GuiTexture WhiteTexture() const;

    // Frame.
    void BeginFrame(const GuiInput& input, float screenWidth, float screenHeight);
    void EndFrame();
    const GuiDrawList& DrawData() const { return draw_; }
    const GuiInput& Input() const { return input_; }
    Vec2 ScreenSize() const { return {screenWidth_, screenHeight_}; }

    // State that shapes drawing. BeginFrame resets the matrix to identity, the colours to white
    // and enabled to true, so a screen that forgot to restore them cannot spoil the next frame.
    // The matrix applies outside groups: a group's offset is in the coordinates the matrix maps.
    const GuiMatrix& Matrix() const { return userMatrix_; }
    void SetMatrix(const GuiMatrix& m);
    const Color& DrawColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    const Color& ContentColor() const { return contentColor_; }
    void SetContentColor(const Color& c) { contentColor_ = c; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    GuiSkin& Skin() { return skin_; }
    void SetSkin(const GuiSkin& skin) { skin_ = skin; }

    // Controls.
    void Label(const Rect& rect, const GuiContent& content);
    void Label(const Rect& rect, const GuiContent& content, const GuiStyle& style);
    void Box(const Rect& rect, const GuiContent& content = {});
    void Box(const Rect& rect, const GuiContent& content, const GuiStyle& style);
    bool Button(const Rect& rect, const GuiContent& content);
    bool Button(const Rect& rect, const GuiContent& content, const GuiStyle& style);
    // One line of editable text; returns the edited text. maxLength counts characters (code
    // points), negative = no limit. The placeholder shows while the text is empty.
    std::string TextField(const Rect& rect, std::string_view text, int maxLength = -1,
                          std::string_view placeholder = {});
    std::string TextField(const Rect& rect, std::string_view text, int maxLength, std::string_view placeholder,
                          const GuiStyle& style);
    void DrawTexture(const Rect& rect, const GuiTexture& texture, ScaleMode mode = ScaleMode::StretchToFill,
                     const Color& tint = {});
    // Draws a style's background and content for a state without any interaction.
    void DrawStyle(const Rect& rect, const GuiContent& content, const GuiStyle& style, bool hover = false,
                   bool active = false, bool focused = false);

    // Draws Tooltip() in the skin's tooltip style beside the pointer (in screen pixels); call
    // last in a frame.
    void DrawTooltip();

    // Names and focus.
    void SetNextControlName(std::string_view name);
    void FocusControl(std::string_view name);  // "" drops the focus
    std::string FocusedControl() const;
    bool HasKeyboardFocus() const { return focusId_ != 0; }

    // Measurement, in the current coordinates (text is laid out at the current matrix's scale
    // so measuring and drawing agree pixel for pixel).
    Vec2 CalcSize(const GuiStyle& style, std::string_view text);
    float CalcHeight(const GuiStyle& style, std::string_view text, float width);

    // Tooltip of the control under the pointer (on touch: the control held), set as controls
    // are drawn this frame; empty when none.
    const std::string& Tooltip() const { return tooltip_; }
    // Geometry only, as the controls' own hit test sees it: the pointer is present, inside the
    // current clip (groups, scroll views) and, mapped back through the current matrix and group
    // offsets, inside rect. Says nothing about touch, enabled or an active control, so widgets
    // drawn from several calls (an icon under an invisible button) can colour themselves the
    // same way the button decides. A matrix that squashes the plane is over nothing.
    bool IsOver(const Rect& rect) const;
    // The pointer in the current coordinates (matrix, groups and scroll offset undone).
    Vec2 LocalPointer() const { return inverse_.Apply(input_.pointer); }
    bool PointerOverGui() const { return pointerOverGuiLast_; }
    bool EventUsed() const { return pointerUsed_; }
    // Marks this frame's pointer, wheel and key events as used (nothing after reacts to them).
    void UseEvent();
    bool WheelUsed() const { return wheelUsed_; }
    bool KeyboardUsed() const { return keysUsed_; }

    // Groups: BeginGroup moves the origin to the rectangle's corner and clips to it.
    // BeginClip does the same with a scroll offset; both nest and must be paired (EndFrame
    // closes any left open). The clip is the screen-aligned bounding box of the rectangle
    // under the matrix in force at BeginClip, exact unless the matrix rotates.
    void BeginGroup(const Rect& rect) { BeginClip(rect, {}); }
    void EndGroup() { EndClip(); }
    void BeginClip(const Rect& rect, Vec2 scroll = {});
    void EndClip();
    // A vertical scroll view over view showing content (in content coordinates); the wheel and
    // dragging the thumb move scroll.y, which is kept inside the content.
    void BeginScrollView(const Rect& view, Vec2& scroll, const Rect& content);
    void EndScrollView();

    GuiClipboard& Clipboard() { return *clipboard_; }
    // The platform clipboard (not owned); nullptr goes back to the built-in memory one.
    void SetClipboard(GuiClipboard* clipboard);

private:
    struct ClipFrame {
        Vec2 savedOffset;
        Rect savedClip;
        Vec2 savedIdOrigin;
    };
    struct ScrollFrame {
        Rect view;
    };
    enum class Kind { Label = 1, Box, Button, TextField, ScrollThumb, ScrollView };

    void UpdateMatrix();
    uint64_t ControlId(Kind kind, const Rect& rect);
    struct StateLook {
        const GuiStyleState* background;
        Color text;
    };
    StateLook Look(const GuiStyle& style, bool hover, bool active, bool focused) const;
    void DrawLine(float x, float baseline, const TextFont& f, std::string_view line, const Color& color,
                  const Rect* clip, int column);
    void NotePointerOver(const Rect& rect);
    // The press/hover/active logic shared by every interactive control; returns clicked.
    bool Interact(uint64_t id, const Rect& rect, bool& hover, bool& active);
    void SetTooltip(const Rect& rect, std::string_view tooltip, bool hover, bool active);
    Color Tint(const Color& c) const;

    // Drawing in local coordinates.
    void Quad(const Rect& local, const Rect& uv, unsigned texture, const Color& color, const Rect* localClip = nullptr);
    void NineSlice(const Rect& rect, const GuiTexture& texture, const RectOffset& border, const Color& color);
    void Background(const Rect& rect, const GuiStyle& style, const GuiStyleState& state);
    void Text(const Rect& rect, std::string_view text, const GuiStyle& style, const Color& color);
    int RasterSize(int fontSize) const;
    Rect TextureUv(const GuiTexture& texture) const;
    static Rect SubUv(const Rect& uv, float fx0, float fy0, float fx1, float fy1);

    // Text field editing.
    bool ApplyEdits(std::string& text, int maxLength);
    void InsertText(std::string& text, std::string_view typed, int maxLength);

    TextureAtlas atlas_;
    GlyphCache glyphs_;
    FontId regular_ = kNoFont;
    FontId bold_ = kNoFont;
    std::string error_;
    MemoryClipboard memoryClipboard_;
    GuiClipboard* clipboard_ = &memoryClipboard_;

    GuiInput input_;
    float screenWidth_ = 0, screenHeight_ = 0;
    GuiDrawList draw_;
    bool inFrame_ = false;

    GuiMatrix userMatrix_;
    Vec2 groupOffset_;
    GuiMatrix matrix_;  // userMatrix_ * group offset: what drawing and hit tests use
    GuiMatrix inverse_;
    bool invertible_ = true;  // false while the matrix squashes everything to a line or a point
    float rasterScale_ = 1;
    Color color_, backgroundColor_, contentColor_;
    bool enabled_ = true;
    GuiSkin skin_;

    Rect clip_;
    Vec2 idOrigin_;
    std::vector<ClipFrame> clipStack_;
    std::vector<ScrollFrame> scrollStack_;

    // Uses of one control id in the frame `frame` (a stale frame counts as none).
    struct IdUse { uint64_t frame = 0; int count = 0; };
    std::unordered_map<uint64_t, IdUse> idUses_;
    uint64_t activeId_ = 0;
    bool activeSeen_ = false;
    uint64_t focusId_ = 0;
    std::string focusName_;
    bool focusSeen_ = false;
    std::string pendingFocus_;
    uint64_t pendingFocusFrame_ = 0;
    uint64_t frame_ = 0;
    std::string nextName_;
    // The control a name was given to in the frame `frame`.
    struct Named { uint64_t frame = 0; uint64_t id = 0; };
    std::unordered_map<std::string, Named> namedThisFrame_;
    std::vector<uint64_t> fieldOrder_;
    bool tabPressed_ = false;
    bool focusKeptByPress_ = false;
    size_t cursor_ = 0;        // byte offset in the focused field's text
    float fieldScroll_ = 0;    // how far the focused field's text is shifted left
    float scrollGrab_ = 0;     // pointer offset inside a dragged scroll thumb

    std::string tooltip_;
    bool pointerUsed_ = false;
    bool wheelUsed_ = false;
    bool keysUsed_ = false;
    bool pointerOverGui_ = false;
    bool pointerOverGuiLast_ = false;
    std::vector<TextLine> lines_;  // reused layout scratch
};

}  // namespace vex
