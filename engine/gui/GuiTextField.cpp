/*
 * Draws a one-line text field and edits its text in the same call: the caller passes the current
 * text and gets the possibly changed copy back. A press takes the focus and places the cursor,
 * then ApplyEdits runs the frame's edits, partly through InsertText, and the result is drawn at
 * once. Focus, cursor and scroll are members of Gui shared by the fields, so they describe the
 * focused one. The cursor is a byte offset into UTF-8 text and has to stay on a code point
 * boundary.
 */
#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "common/Utf8.h"

namespace vex {

namespace {
bool IsControlCharacter(uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }
}  // namespace

std::string Gui::TextField(const Rect& rect, std::string_view text, int maxLength, std::string_view placeholder) {
    return TextField(rect, text, maxLength, placeholder, skin_.textField);
}

std::string Gui::TextField(const Rect& rect, std::string_view text, int maxLength, std::string_view placeholder,
                           const GuiStyle& style) {
    const uint64_t id = ControlId(Kind::TextField, rect);
    std::string value(text);
    if (enabled_) fieldOrder_.push_back(id);
    // A field disabled while focused gives the focus up, so enabling it later does not bring the
    // focus back.
    if (!enabled_ && focusId_ == id) {
        focusId_ = 0;
        focusName_.clear();
    }
    NotePointerOver(rect);
    const Rect content = style.padding.Shrink(rect);
    const TextFont f = FontFor(style, RasterSize(style.fontSize));
    // Fonts are measured in raster pixels; inv converts those to GUI units, and rasterScale_
    // converts back.
    const float inv = 1.f / rasterScale_;
    const bool inside = IsOver(rect);

    // Where the line starts when it is not scrolled: the style's alignment while it fits.
    auto lineX = [&](const std::string& s) {
        const float width = MeasureLine(f, s) * inv;
        // TextAnchor lists three columns per row, so % 3 is the column and / 3 the row:
        // MiddleRight is 5, column 2 of row 1.
        const int column = static_cast<int>(style.alignment) % 3;
        if (width > content.width || column == 0) return content.x;
        return column == 1 ? content.x + (content.width - width) * 0.5f : content.Right() - width;
    };

    // Setting pointerUsed_ claims the press, so another field under the same pointer can't take it
    // too.
    if (enabled_ && inside && input_.pointerDown && !pointerUsed_) {
        pointerUsed_ = true;
        activeId_ = id;
        activeSeen_ = true;
        if (focusId_ != id) {
            focusId_ = id;
            focusName_.clear();
            for (const auto& [name, named] : namedThisFrame_) {
                // Entries from earlier frames may still be in the map; the frame number rules them
                // out.
                if (named.frame == frame_ && named.id == id) focusName_ = name;
            }
            fieldScroll_ = 0;
        }
        // Distance from the start of the text in raster pixels: pointer 50, line start 10, scroll
        // 30 and scale 2 give 140. A newly focused field must have its scroll reset first, as it
        // was drawn unscrolled.
        const float x = (LocalPointer().x - lineX(value) + fieldScroll_) * rasterScale_;
        cursor_ = OffsetAtX(f, value, x);
    }
    const bool focused = enabled_ && focusId_ == id;
    if (focused) {
        focusSeen_ = true;
        if (input_.pointerDown && inside) focusKeptByPress_ = true;
        // The caller may pass a different text than last frame, so the old cursor is brought back
        // into range before anything edits at it.
        cursor_ = AlignToCodePoint(value, std::min(cursor_, value.size()));
        if (!keysUsed_ && ApplyEdits(value, maxLength)) keysUsed_ = true;
        // Keep the cursor inside the visible part of a text longer than the field.
        const float cursorX = XAtOffset(f, value, cursor_) * inv;
        const float width = MeasureLine(f, value) * inv;
        // The 1 leaves room for the caret: in a field 100 wide, a cursor at 150 scrolls by 51.
        if (cursorX - fieldScroll_ > content.width - 1) fieldScroll_ = cursorX - content.width + 1;
        if (cursorX - fieldScroll_ < 0) fieldScroll_ = cursorX;
        // Pulls the line back after deletions: text 120 wide in a field of 100 scrolls by 21 at
        // most.
        fieldScroll_ = std::clamp(fieldScroll_, 0.f, std::max(0.f, width - content.width + 1));
    }

    const bool hover = enabled_ && inside && !input_.touch && (activeId_ == 0 || activeId_ == id);
    const bool stillFocused = focused && focusId_ == id;  // Escape may have just dropped it
    const StateLook look = Look(style, hover, false, stillFocused);
    Background(rect, style, *look.background);

    const FontMetrics m = LineMetrics(f);
    const float lineHeight = m.lineHeight * inv;
    const int row = static_cast<int>(style.alignment) / 3;
    float top = content.y;
    if (row == 1) top = content.y + (content.height - lineHeight) * 0.5f;
    if (row == 2) top = content.Bottom() - lineHeight;
    // Centres the ascender-to-descender span in the line, with the descender negative: line height
    // 20, ascender 12 and descender -4 put the baseline 2 + 12 = 14 raster pixels below the top.
    const float baseline = top + ((m.lineHeight - (m.ascender - m.descender)) * 0.5f + m.ascender) * inv;
    const float scroll = stillFocused ? fieldScroll_ : 0;
    const Color textColor = Tint(look.text * contentColor_);
    // The hint is only drawn; the returned value stays empty.
    if (value.empty() && !placeholder.empty()) {
        const std::string hint(placeholder);
        Color faded = textColor;
        faded.a *= 0.45f;
        DrawLine(lineX(hint), baseline, f, hint, faded, &content, static_cast<int>(style.alignment) % 3);
    } else {
        DrawLine(lineX(value) - scroll, baseline, f, value, textColor, &content, scroll > 0 ? 0 : static_cast<int>(style.alignment) % 3);
    }
    if (stillFocused) {
        // Visible for the first 0.6 of each second: on at 3.5, off at 3.7.
        const bool blinkOn = std::fmod(std::max(input_.time, 0.0), 1.0) < 0.6;
        if (blinkOn) {
            const float x = lineX(value) - scroll + XAtOffset(f, value, cursor_) * inv;
            const AtlasRegion w = atlas_.WhitePixel();
            const Rect caret{x, top, std::max(inv, 1.f * inv), lineHeight};
            // One raster pixel wider than the content, or the caret after right-aligned text would
            // be clipped away.
            const Rect widened{content.x, content.y, content.width + inv, content.height};
            // The half-pixel offset samples the centre of the white texel, so linear filtering
            // mixes in no neighbours.
            Quad(caret, {w.x + 0.5f, w.y + 0.5f, 0, 0}, kGuiAtlasTexture, textColor, &widened);
        }
    }
    return value;
}

// Returns true once an edit is handled, even one that changes nothing, such as Enter; TextField
// then sets keysUsed_, so the edits are not applied twice.
bool Gui::ApplyEdits(std::string& value, int maxLength) {
    bool any = false;
    for (const GuiEdit& e : input_.edits) {
        if (focusId_ == 0) break;  // Escape ended the editing
        any = true;
        switch (e.key) {
            case GuiKey::Text:
                InsertText(value, e.text, maxLength);
                break;
            case GuiKey::Backspace:
                if (cursor_ > 0) {
                    // Removes a whole code point: with the cursor behind a two-byte letter, both
                    // bytes go.
                    const size_t from = PrevCodePoint(value, cursor_);
                    value.erase(from, cursor_ - from);
                    cursor_ = from;
                }
                break;
            case GuiKey::Delete:
                if (cursor_ < value.size()) value.erase(cursor_, NextCodePoint(value, cursor_) - cursor_);
                break;
            case GuiKey::Left:
                cursor_ = PrevCodePoint(value, cursor_);
                break;
            case GuiKey::Right:
                cursor_ = NextCodePoint(value, cursor_);
                break;
            case GuiKey::Home:
                cursor_ = 0;
                break;
            case GuiKey::End:
                cursor_ = value.size();
                break;
            case GuiKey::Escape:
                focusId_ = 0;
                focusName_.clear();
                break;
            case GuiKey::Tab:
                tabPressed_ = true;
                break;
            case GuiKey::Copy:
                // Fields have no selection: copy and cut take the whole text.
                clipboard_->SetText(value);
                break;
            case GuiKey::Cut:
                clipboard_->SetText(value);
                value.clear();
                cursor_ = 0;
                break;
            case GuiKey::Paste:
                InsertText(value, clipboard_->GetText(), maxLength);
                break;
            case GuiKey::Enter:
                break;
        }
    }
    return any;
}

// maxLength counts code points, and a negative one means no limit. With a limit of 5 and 3
// present, typing "abcd" inserts "ab"; text already over the limit is not cut but takes nothing
// more.
void Gui::InsertText(std::string& value, std::string_view typed, int maxLength) {
    size_t room = maxLength < 0 ? std::string::npos : size_t(maxLength);
    const size_t have = CountCodePoints(value);
    room = room == std::string::npos ? room : (have >= room ? 0 : room - have);
    std::string insert;
    for (size_t i = 0; i < typed.size() && room > 0;) {
        const size_t start = i;
        const uint32_t cp = DecodeUtf8(typed, i);
        // One line of text: line breaks, tabs and other control characters never get in, nor
        // bytes that are not UTF-8.
        if (IsControlCharacter(cp)) continue;
        // Undecodable bytes also come back as the replacement character; comparing the source
        // bytes keeps one that was really typed.
        if (cp == kReplacementCodePoint && typed.compare(start, i - start, "\xEF\xBF\xBD") != 0) continue;
        insert.append(typed.substr(start, i - start));
        if (room != std::string::npos) --room;
    }
    // Needs cursor_ within value, which TextField ensures before it calls ApplyEdits.
    value.insert(cursor_, insert);
    cursor_ += insert.size();
}

}  // namespace vex
