#pragma once
#include <cstddef>

#include "engine/gui/GuiTypes.h"

namespace vex {

class Input;
class JsonWriter;
struct MenuSpace;

// Where the commander profile page stands: open or not, which tab, which match's details, how
// far the history list is scrolled and the finger that scrolls it. The page itself is drawn by
// the front end; this keeps the state and the touch scrolling, which need no GUI.
struct CommanderProfile {
    // The history list's geometry in menu units: one entry every 76 (its card 68 high) in a
    // viewport from y 162, 316 high.
    static constexpr float EntryPitch = 76;
    static constexpr float EntryHeight = 68;
    static constexpr float ViewTop = 162;
    static constexpr float ViewHeight = 316;
    // A finger must travel this far (menu units) before the list follows it.
    static constexpr float DragSlop = 8;
    // After a drag, a release within this long (real seconds) clicks nothing.
    static constexpr double ClickSwallow = 0.2;

    bool commanderProfileOpen = false;
    int commanderProfileTab = 0;      // 0 statistics, 1 history
    int commanderHistoryIndex = -1;   // the match whose details show; -1 the list
    Vec2 commanderHistoryScroll;      // of the history list
    bool commanderScrollTouch = false;  // the finger down began on the list
    bool commanderTouchMoved = false;   // ... and has scrolled it
    Vec2 commanderTouchStart;           // screen pixels, where it went down
    double commanderIgnoreClickUntil = 0;

    // Opens on the statistics tab, the list at its top and no match chosen.
    void Open();
    void Close() { commanderProfileOpen = false; }
    // Either tab, back to the list.
    void SelectTab(int tab);
    // How far a list of `count` matches scrolls: count · 76 − 316, never below 0.
    static float ScrollRange(size_t count);
    // Keeps the scroll inside the list of `count` matches.
    void ClampScroll(size_t count);
    // The list shows (history tab, no match chosen, some history).
    bool ListShowing(size_t count) const;

    // Every frame while the page is open: exactly one finger on the history list drags it.
    // space: the menu space of the last pass (w its width); count: the matches listed; now:
    // real seconds.
    void UpdateCommanderProfileTouch(const Input& input, const MenuSpace& space, size_t count, double now);
    // A release now is part of a drag and must not click.
    bool SwallowsClick(double now) const { return now < commanderIgnoreClickUntil; }

    // "profile": open, tab, index, scroll.
    void Dump(JsonWriter& w) const;
};

}  // namespace vex
