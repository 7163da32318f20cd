// One match of the history in full: its result and mode, when and how long, how many humans and
// bots, the commander's four figures and the roster of the match.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/ProfileTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace P = ProfileTexts;
namespace T = FrontEndTexts;

namespace {

// Matched by index with figures and T::MetricTitles below: a change of order in one must be made
// in the others.
constexpr const char* kFigureIds[] = {"detailsKills", "detailsCaptures", "detailsProduced", "detailsEliminations"};
// Eight names make four lines of two. They end at 373 + 4 * 23 = 465, inside the card, which ends
// at 478.
constexpr size_t kRosterShown = 8;

// Limits instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647.
int Clamped(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "Kelda (TY) [A]", "Bot 2 [BOT]": the name, who it was and, in a team mode, the team's letter.
std::string RosterLine(const MatchParticipant& who) {
    std::string line = who.name;
    if (who.self) line += P::YouMark;
    else if (who.bot) line += P::BotMark;
    // Team 1 gets the first letter and any higher number the second; 0 or less adds no letter.
    if (who.team > 0) {
        line += " [";
        line += who.team == 1 ? T::TeamLetters[0] : T::TeamLetters[1];
        line += "]";
    }
    return line;
}

}  // namespace

void FrontEnd::DrawMatchDetails(float w, const MatchEntry& m) {
    // Just the index changes, so the rest of this pass still draws m.
    if (NoteButton("detailsBack", {28, 165, 106, 36}, P::ToList, false, true, 14)) profile_.commanderHistoryIndex = -1;

    std::string& title = Scratch(0);
    title += P::ProfileResult(m.result);
    title += P::Separator;
    title += P::ProfileMode(m.mode);
    const Rect titleRect{151, 164, w - 179, 39};
    VexMenuUi::Fit(*gui_, titleRect, title, 19, m.result == "win" ? VexMenuUi::Green : VexMenuUi::Muted, true);
    elements_.Note("text", "detailsTitle", titleRect, title);

    std::string& info = Scratch(1);
    info += P::ProfileDate(m.at);
    info += P::TimeLabel;
    info += P::ProfileTime(m.seconds);
    info += P::HumansLabel;
    info += std::to_string(m.humans);
    info += P::BotsLabel;
    info += std::to_string(m.bots);
    NoteText("detailsInfo", {28, 212, w - 56, 27}, info, 13, VexMenuUi::Ink);

    // Four tiles and three gaps of 12 fill w - 56. With w = 1280 a tile is 297 wide and the last
    // one ends at 1252.
    const float tile = (w - 92) / 4;
    const int64_t figures[] = {m.kills, m.captures, m.produced, m.eliminations};
    for (size_t i = 0; i < 4; ++i)
        NoteMetric(kFigureIds[i], {28 + float(i) * (tile + 12), 252, tile, 72}, T::MetricTitles[i], Clamped(figures[i]));

    NoteCard({28, 337, w - 56, 141});
    NoteText("text", {46, 347, w - 92, 20}, P::Roster, 11, VexMenuUi::Muted, true);
    const float half = (w - 92) / 2;
    const size_t shown = std::min(m.roster.size(), kRosterShown);
    for (size_t i = 0; i < shown; ++i) {
        const MatchParticipant& who = m.roster[i];
        // Filled left to right, then down: entry 5 goes in the right column of the third line, at
        // y = 373 + 2 * 23 = 419.
        const Rect r{46 + (i % 2 == 1 ? half : 0), 373 + float(i / 2) * 23, half - 18, 23};
        NoteText("roster", r, RosterLine(who), 14, who.self ? VexMenuUi::Cyan : VexMenuUi::Ink, false,
                 TextAnchor::MiddleLeft, false, int(i));
    }
}

}  // namespace vex
