#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/GuiTypes.h"
#include "ui/MenuSpace.h"

namespace vex {

class JsonWriter;

// One thing a front-end page drew, for scripted runs: what it is, where, what it says.
struct FrontEndElement {
    const char* kind = "";  // "button", "iconButton", "nav", "field", "text", "title", "metric", "card", "row", ...
    const char* id = "";    // interactive kinds: the stable name a script clicks by
    Rect rect;              // menu units
    std::string text;
    bool enabled = true;
    int value = 0;  // buttons: 1 when accented (chosen, primary) or switched on; metrics: the number; rows: the player
};

// The elements of the last front-end pass. Entries and their texts are reused from pass to
// pass, so noting a settled page costs no allocation.
class FrontEndElements {
public:
    // Starts a pass laid out in this menu space (the one the page is drawn in).
    void BeginPass(const MenuSpace& space);
    // Forgets everything (a pass that drew no front end).
    void Clear() { used_ = 0; }
    void Note(const char* kind, const char* id, const Rect& menuRect, std::string_view text, bool enabled = true,
              int value = 0);

    size_t Count() const { return used_; }
    const FrontEndElement& operator[](size_t i) const { return items_[i]; }
    // The first element with this id, or null.
    const FrontEndElement* Find(std::string_view id) const;
    // The element's rectangle in screen pixels with the origin at the bottom-left (as a
    // script's pointer): x, y are its lower-left corner.
    Rect ScreenRect(const FrontEndElement& e) const;
    const MenuSpace& Space() const { return space_; }

    // The "elements" array: kind, id, x, y, width, height, text, enabled, value.
    void Dump(JsonWriter& w) const;

private:
    std::vector<FrontEndElement> items_;
    size_t used_ = 0;
    MenuSpace space_;
};

}  // namespace vex
