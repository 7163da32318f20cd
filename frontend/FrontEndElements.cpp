/*
 * Records what a front-end page drew, so scripts can look elements up by id or dump them as JSON.
 * BeginPass must come first; Note then adds entries in call order. Only the first used_ slots of
 * items_ belong to the pass, and rectangles stay in menu units until read through space_.
 */
#include "frontend/FrontEndElements.h"


#include "engine/json/JsonWriter.h"

namespace vex {

void FrontEndElements::BeginPass(const MenuSpace& space) {
    space_ = space;
    used_ = 0;
}

void FrontEndElements::Note(const char* kind, const char* id, const Rect& menuRect, std::string_view text, bool enabled,
                            int value) {
    // Growing can move the entries, so a pointer from Find must not be kept across a Note.
    if (used_ == items_.size()) items_.emplace_back();
    FrontEndElement& e = items_[used_++];
    // kind and id are stored as bare pointers: their strings must outlive the entry, unlike text,
    // which is copied.
    e.kind = kind;
    e.id = id ? id : "";
    e.rect = menuRect;
    e.text.assign(text.data(), text.size());  // keeps the entry's capacity
    e.enabled = enabled;
    e.value = value;
}

const FrontEndElement* FrontEndElements::Find(std::string_view id) const {
    for (size_t i = 0; i < used_; ++i)
        if (id == items_[i].id) return &items_[i];
    return nullptr;
}

Rect FrontEndElements::ScreenRect(const FrontEndElement& e) const {
    // Menu units to GUI pixels (origin top-left), then flipped to the screen's bottom-left origin.
    const float s = space_.scale;
    const float left = space_.offset.x + e.rect.x * s;
    const float top = space_.offset.y + e.rect.y * s;
    // With scale 2, no offset and screenHeight 1000, y 10 and height 20 give 1000 - (20 + 40) =
    // 940.
    return {left, space_.screenHeight - (top + e.rect.height * s), e.rect.width * s, e.rect.height * s};
}

void FrontEndElements::Dump(JsonWriter& w) const {
    w.Key("elements");
    w.BeginArray();
    for (size_t i = 0; i < used_; ++i) {
        const FrontEndElement& e = items_[i];
        const Rect r = ScreenRect(e);
        w.BeginObject();
        w.Field("kind", std::string_view(e.kind));
        if (*e.id) w.Field("id", std::string_view(e.id));
        w.Field("x", r.x);
        w.Field("y", r.y);
        w.Field("width", r.width);
        w.Field("height", r.height);
        w.Field("text", std::string_view(e.text));
        w.Field("enabled", e.enabled);
        w.Field("value", e.value);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace vex
