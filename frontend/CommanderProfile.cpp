/*
 * Keeps which tab and match the commander profile page shows, and turns a one-finger drag into
 * scrolling of its history list, without drawing anything. The touch update follows the finger
 * from press to release and holds its progress in the fields between frames. Once the finger has
 * dragged, it also moves a deadline forward, which SwallowsClick compares with the clock so that
 * letting go does not count as a click.
 */
#include "frontend/CommanderProfile.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "ui/MenuSpace.h"

namespace vex {

void CommanderProfile::Open() {
    commanderProfileOpen = true;
    commanderProfileTab = 0;
    commanderHistoryIndex = -1;
    commanderHistoryScroll = {0, 0};
    commanderScrollTouch = commanderTouchMoved = false;
}

void CommanderProfile::SelectTab(int tab) {
    // Any value but 1 selects the statistics; the scroll is left alone, so the list comes back
    // where it stood.
    commanderProfileTab = tab == 1 ? 1 : 0;
    commanderHistoryIndex = -1;
}

// Five matches need 5 * 76 = 380 units, so the list scrolls by 64; four need 304, less than the
// view, and the range is 0.
float CommanderProfile::ScrollRange(size_t count) { return std::max(0.0f, float(count) * EntryPitch - ViewHeight); }

void CommanderProfile::ClampScroll(size_t count) {
    commanderHistoryScroll.y = std::clamp(commanderHistoryScroll.y, 0.0f, ScrollRange(count));
}

// An index at or past the end counts as no match chosen, so the list shows if the history has
// shrunk below it.
bool CommanderProfile::ListShowing(size_t count) const {
    return commanderProfileTab == 1 && count > 0 && (commanderHistoryIndex < 0 || size_t(commanderHistoryIndex) >= count);
}

void CommanderProfile::UpdateCommanderProfileTouch(const Input& input, const MenuSpace& space, size_t count,
                                                   double now) {
    const auto& touches = input.Touches();
    // A second finger ends the drag: the finger left over sends no new Began, so it scrolls
    // nothing until it is lifted and put down again.
    if (!commanderProfileOpen || touches.size() != 1 || !ListShowing(count)) {
        commanderScrollTouch = false;
        return;
    }
    const Touch& t = touches.front();
    switch (t.phase) {
        case TouchPhase::Began: {
            commanderTouchStart = {t.position.x, t.position.y};
            commanderTouchMoved = false;
            const Vec2 p = space.Point(t.position.x, t.position.y);
            commanderScrollTouch =
                p.x >= 28 && p.x <= space.width - 48 && p.y >= ViewTop && p.y <= ViewTop + ViewHeight;
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (!commanderScrollTouch) break;
            // Measured in screen pixels, so the slop is scaled to match: at scale 2 the finger
            // must travel more than 16 pixels. After that only each frame's own movement is added,
            // so the list does not jump by the slop.
            const float dx = t.position.x - commanderTouchStart.x, dy = t.position.y - commanderTouchStart.y;
            // A tap wobbles a little; only a real drag scrolls.
            if (!commanderTouchMoved && std::hypot(dx, dy) <= DragSlop * space.scale) break;
            // Screen y grows upwards: pushing the list up shows the older matches below.
            commanderHistoryScroll.y += t.deltaPosition.y / space.scale;
            ClampScroll(count);
            commanderTouchMoved = true;
            commanderIgnoreClickUntil = now + ClickSwallow;
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (commanderScrollTouch && commanderTouchMoved) commanderIgnoreClickUntil = now + ClickSwallow;
            commanderScrollTouch = false;
            break;
    }
}

void CommanderProfile::Dump(JsonWriter& w) const {
    w.Key("profile");
    w.BeginObject();
    w.Field("commanderProfileOpen", commanderProfileOpen);
    w.Field("commanderProfileTab", commanderProfileTab);
    w.Field("commanderHistoryIndex", commanderHistoryIndex);
    w.Field("commanderHistoryScroll", commanderHistoryScroll.y);
    w.EndObject();
}

}  // namespace vex
