// The profile's history tab: the recent online matches as a scrolling list of cards (the
// mouse wheel, the scroll bar or a finger move it), each with its mode, result, date, length
// and kind of opponents, and the way into its details.
#include <algorithm>
#include <array>
#include <string>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/ProfileTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace P = ProfileTexts;

namespace {

// "historyDetails0", "historyDetails1", ...: the ids scripts press an entry's button by.
const char* DetailsId(size_t i) {
    static const std::array<std::string, 64> ids = [] {
        std::array<std::string, 64> made;
        for (size_t k = 0; k < made.size(); ++k) made[k] = "historyDetails" + std::to_string(k);
        return made;
    }();
    return i < ids.size() ? ids[i].c_str() : "historyDetails";
}

const Color& ResultColour(const MatchEntry& m) {
    if (m.result == "win") return VexMenuUi::Green;
    if (m.result == "abandoned") return VexMenuUi::Muted;
    return VexMenuUi::Red;
}

// date · time · who was played against.
std::string InfoLine(const MatchEntry& m) {
    std::string line = P::ProfileDate(m.at);
    line += P::Separator;
    line += P::ProfileTime(m.seconds);
    line += P::Separator;
    line += m.cooperative ? P::Cooperative : m.humanOpponent ? P::AgainstHumans : P::AgainstBots;
    return line;
}

}  // namespace

void FrontEnd::DrawProfileHistory(float w, const AccountProfile& p) {
    Gui& gui = *gui_;
    const size_t count = p.history.size();
    if (count == 0) {
        NoteCard({28, CommanderProfile::ViewTop, w - 56, CommanderProfile::ViewHeight});
        NoteText("historyEmpty", {48, CommanderProfile::ViewTop + 20, w - 96, CommanderProfile::ViewHeight - 40},
                 P::NoHistory, 19, VexMenuUi::Muted, false, TextAnchor::MiddleCenter, true);
        return;
    }
    const float W = w - 78;
    const Rect view{28, CommanderProfile::ViewTop, w - 56, CommanderProfile::ViewHeight};
    Vec2& scroll = profile_.commanderHistoryScroll;
    profile_.ClampScroll(count);
    gui.BeginScrollView(view, scroll, {0, 0, W, float(count) * CommanderProfile::EntryPitch});
    // A finger that has just dragged the list lets go over a button: that release is no click.
    const bool clickable = !(profile_.SwallowsClick(Now()) && gui.Input().pointerUp);
    for (size_t i = 0; i < count; ++i) {
        const float y = float(i) * CommanderProfile::EntryPitch;
        // Entries out of sight are skipped (the clip would hide them anyway).
        const float top = view.y + y - scroll.y;
        if (top + CommanderProfile::EntryHeight < view.y || top > view.y + view.height) continue;
        const MatchEntry& m = p.history[i];
        // Inside the scroll view the rectangles are the list's; the dump gives the part in sight,
        // in menu space, so the middle of what it gives is always on the screen.
        auto shown = [&](const Rect& r) {
            const float top = std::max(view.y, view.y + r.y - scroll.y);
            const float bottom = std::min(view.y + view.height, view.y + r.y - scroll.y + r.height);
            return Rect{view.x + r.x, top, r.width, std::max(0.0f, bottom - top)};
        };
        const Rect card{0, y, W, CommanderProfile::EntryHeight};
        VexMenuUi::Card(gui, card);
        elements_.Note("historyEntry", "", shown(card), P::ProfileMode(m.mode), true, int(i));
        const Color& colour = ResultColour(m);
        VexMenuUi::Fill(gui, {1, y + 14, 3, 40}, colour);
        const Rect mode{16, y + 8, W * 0.43f, 24};
        VexMenuUi::Text(gui, mode, P::ProfileMode(m.mode), 13, VexMenuUi::Ink, true);
        const Rect result{W * 0.48f, y + 8, W * 0.3f - 20, 24};
        VexMenuUi::Text(gui, result, P::ProfileResult(m.result), 12, colour, true);
        elements_.Note("historyResult", "", shown(result), P::ProfileResult(m.result), true, int(i));
        const Rect info{16, y + 36, W - 150, 22};
        const std::string line = InfoLine(m);
        VexMenuUi::Text(gui, info, line, 12, VexMenuUi::Muted);
        elements_.Note("historyInfo", "", shown(info), line, true, int(i));
        const Rect details{W - 114, y + 14, 98, 40};
        if (VexMenuUi::Button(gui, details, P::Details, false, clickable, 10)) profile_.commanderHistoryIndex = int(i);
        if (const Rect inSight = shown(details); inSight.height > 0)
            elements_.Note("button", DetailsId(i), inSight, P::Details, clickable, int(i));
    }
    gui.EndScrollView();
    profile_.ClampScroll(count);
}

}  // namespace vex
