// The profile's statistics tab: four tiles (matches, wins, win rate, time played), the career
// totals, and a table of the four online modes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/ProfileTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace P = ProfileTexts;
namespace T = FrontEndTexts;

namespace {

constexpr const char* kStatIds[] = {"statMatches", "statWins", "statWinRate", "statTime"};
constexpr const char* kTotalIds[] = {"totalKills", "totalCaptures", "totalProduced"};

int Clamped(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The first per-mode record of this mode; none when the account has not played it.
const ModeStats* ModeRecord(const AccountProfile& p, std::string_view mode) {
    for (const ModeStats& m : p.modes)
        if (m.mode == mode) return &m;
    return nullptr;
}

}  // namespace

void FrontEnd::DrawProfileStats(float w, const AccountProfile& p) {
    std::array<char, 32> buffer, played, wins;
    const float tile = (w - 92) / 4;
    const std::string rate = P::ProfileRate(p.winRate), time = P::ProfileTime(p.seconds);
    const std::string_view shown[] = {T::Count(Clamped(p.played), played), T::Count(Clamped(p.wins), wins), rate, time};
    // The dump's value behind each tile: the counts, the rate in tenths of a percent, seconds.
    const int64_t values[] = {p.played, p.wins, std::llround(p.winRate * 10), p.seconds};
    for (size_t i = 0; i < 4; ++i)
        NoteTile(kStatIds[i], {28 + float(i) * (tile + 12), 162, tile, 74}, P::StatTitles[i], shown[i], values[i]);

    const float third = (w - 56) / 3;
    const int64_t totals[] = {p.kills, p.captures, p.produced};
    for (size_t i = 0; i < 3; ++i) {
        const float x = 40 + float(i) * third;
        NoteText("text", {x, 249, third - 24, 20}, P::TotalLabels[i], 12, VexMenuUi::Muted);
        VexMenuUi::Text(*gui_, {x, 270, third - 24, 30}, T::Count(Clamped(totals[i]), buffer), 20, VexMenuUi::Ink, true);
        elements_.Note("total", kTotalIds[i], {x, 270, third - 24, 30}, T::Count(Clamped(totals[i]), buffer), true,
                       Clamped(totals[i]));
    }

    // The per-mode table: the mode, then matches, wins, ships destroyed and planets taken.
    NoteCard({28, 310, w - 56, 168});
    const float x0 = 44, first = (w - 88) * 0.4f, column = (w - 88 - first) / 4;
    NoteText("text", {x0, 318, first, 22}, P::ModeColumns[0], 10, VexMenuUi::Muted, true);
    for (size_t k = 1; k < P::ModeColumns.size(); ++k)
        NoteText("text", {x0 + first + float(k - 1) * column, 318, column, 22}, P::ModeColumns[k], 10, VexMenuUi::Muted,
                 true, TextAnchor::MiddleCenter);
    for (size_t row = 0; row < P::TableModes.size(); ++row) {
        const float y = 346 + 30 * float(row);
        const ModeStats* m = ModeRecord(p, P::TableModes[row]);
        NoteText("modeRow", {x0, y, first, 28}, T::ModeNames[row], 14, VexMenuUi::Ink, true, TextAnchor::MiddleLeft,
                 false, int(row));
        const int64_t cells[] = {m ? m->played : 0, m ? m->wins : 0, m ? m->kills : 0, m ? m->captures : 0};
        for (size_t k = 0; k < 4; ++k)
            NoteText("modeCell", {x0 + first + float(k) * column, y, column, 28}, T::Count(Clamped(cells[k]), buffer),
                     14, VexMenuUi::Ink, false, TextAnchor::MiddleCenter, false, Clamped(cells[k]));
    }
}

}  // namespace vex
