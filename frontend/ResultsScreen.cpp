// The results of a match: the outcome, the local player's four numbers or the players' table,
// and the way on (main menu, profile, another practice or, online, a rematch).
#include <algorithm>

#include "art/portraits/CommanderPortraits.h"
#include "engine/gui/Gui.h"
#include "frontend/FrontEnd.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEndTexts.h"
#include "play/MatchTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

namespace {
// Paired by index with T::MetricTitles and with the four values DrawMenuResults lists, so all
// three must keep the same order.
constexpr const char* kMetricIds[] = {"metricKills", "metricCaptures", "metricProduced", "metricEliminations"};
// As many rows as the card holds: the eighth ends at 207 + 8 * 22 = 383, inside the card's lower
// edge at 390, and a ninth would end at 405.
constexpr size_t kScoreRows = 8;
}  // namespace

// Draws the screen and acts on its buttons in the same pass: each NoteButton call both places a
// button and tells whether it was clicked.
void FrontEnd::DrawMenuResults(float w) {
    const MatchResults& r = results_;
    if (CollectionHost* collection = host_.Collections()) collection->RefreshCollectionReward();
    MenuHeader(w, T::ResultsTitle, r.online ? std::string_view(r.modeName) : std::string_view(T::ResultsOffline));
    // The caption is chosen before the click is known, so on a click the body below switches at
    // once and the caption follows on the next draw.
    if (NoteButton("resultsTable", {w - 190, 28, 162, 42}, menuResultsTable ? T::ShowOwn : T::ShowTable, false, true, 14,
                   menuResultsTable))
        menuResultsTable = !menuResultsTable;

    // A title that came with the results wins. Only an empty one is replaced according to the
    // victory flag, while the colour follows that flag in both cases.
    std::string_view title = r.title;
    if (title.empty()) title = r.victory ? MatchTexts::Victory : MatchTexts::Defeat;
    NoteText("outcome", {28, 115, w - 56, 45}, title, 28, r.victory ? VexMenuUi::Gold : VexMenuUi::Red, true,
             TextAnchor::MiddleLeft, false, r.victory);

    if (menuResultsTable) {
        DrawMenuScoreboard(w);
    } else {
        // Four tiles and three gaps of 12 fill the width between margins of 28. With w = 1260 a
        // tile is 292 wide and the last one ends at 28 + 3 * 304 + 292 = 1232, which is w - 28.
        const float tile = (w - 92) / 4;
        const int numbers[] = {r.kills, r.captures, r.produced, r.eliminations};
        for (size_t i = 0; i < 4; ++i)
            NoteMetric(kMetricIds[i], {28 + float(i) * (tile + 12), 175, tile, 79}, T::MetricTitles[i], numbers[i]);
        NoteCard({28, 272, w - 56, 111});
        NotePortrait({46, 284, 65, 87}, r.localCommander);
        NoteText("summary", {128, 282, w - 172, 91}, Summary(), 17, VexMenuUi::Ink, false, TextAnchor::MiddleLeft, true);
    }

    // Three buttons with two gaps of 12. With w = 800 each is 240 wide, they start at 28, 280 and
    // 532, and the last ends at 772.
    const float bw = (w - 80) / 3;
    if (NoteButton("resultsMenu", {28, 411, bw, 55}, T::MainMenu, false, true, 14)) host_.ReturnToMobileMainMenu();
    // A signed-in commander finds the match just played in his history.
    if (NoteButton("resultsProfile", {40 + bw, 411, bw, 55}, T::ProfileAndHistory, false, host_.Account().SignedIn(),
                   14)) {
        OpenCommanderProfile();
        profile_.SelectTab(1);
    }
    const Rect again{52 + 2 * bw, 411, bw, 55};
    hangar_.DrawCollectionResult(w);
    if (!r.online) {
        if (NoteButton("resultsAgain", again, T::PlayAgain, true, true, 14)) {
            // Offline there is no room to ask for a rematch, so playing again goes back to the
            // menu and through the practice setup.
            host_.ReturnToMobileMainMenu();
            OpenPracticeSetup();
        }
        NoteFooter(w, T::OfflineFooter);
        return;
    }
    // A rematch needs the match's end: while allies still fight the button only says so. The
    // server answers a rematch with the room, which brings the lobby back.
    if (NoteButton("rematch", again, r.finished ? T::PlayAgain : T::MatchStillRunning, true, r.finished, 14))
        SendRoom(RoomCommand::Rematch);
    NoteFooter(w, host_.NetworkConnected() ? T::OnlineFooter : T::OfflineNetworkFooter);
}

// The order of the tests matters: being signed in only counts once an online match has finished,
// so a running match is never described as saved.
const char* FrontEnd::Summary() const {
    if (!results_.online) return T::OfflineSummary;
    if (!results_.finished) return T::OnlineRunningSummary;
    return host_.Account().SignedIn() ? T::OnlineSavedSummary : T::OnlineGuestSummary;
}

void FrontEnd::DrawMenuScoreboard(float w) {
    Gui& gui = *gui_;
    NoteCard({28, 172, w - 56, 218});
    // The names take 24% of the inner width and seven equal columns share the rest. With w = 788
    // the inner width is 700, the names get 168 and each column 76.
    const float x0 = 44, first = (w - 88) * 0.24f, column = (w - 88 - first) / 7;
    NoteText("text", {x0, 178, first, 22}, T::ScoreColumns[0], 9, VexMenuUi::Muted, true);
    // Caption 0 heads the names, so caption k stands over cell k - 1 of the rows below.
    for (size_t k = 1; k < T::ScoreColumns.size(); ++k)
        NoteText("text", {x0 + first + float(k - 1) * column, 178, column, 22}, T::ScoreColumns[k], 9, VexMenuUi::Muted,
                 true, TextAnchor::MiddleCenter);

    const size_t rows = std::min(results_.rows.size(), kScoreRows);
    for (size_t i = 0; i < rows; ++i) {
        const ResultsRow& row = results_.rows[i];
        const float y = 207 + 22 * float(i);
        // A row is noted as a single element with the player's id as its value; its cells are
        // painted straight to the Gui and add no elements.
        elements_.Note("row", "", {x0, y, w - 88, 22}, row.name, true, row.id);
        DrawCosmeticPortrait(gui, {x0, y + 1, 15, 20}, 0, row.commander);
        VexMenuUi::Fit(gui, {x0 + 21, y, first - 21, 22}, row.name, 12, row.color, row.local);
        // Must follow the order of T::ScoreColumns from its second caption on, which is not the
        // order of the four tiles.
        const int cells[] = {row.kills, row.eliminations, row.homeworlds, row.planets, row.total, row.captures, row.produced};
        for (size_t k = 0; k < 7; ++k) {
            std::array<char, 32> buffer;
            VexMenuUi::Text(gui, {x0 + first + float(k) * column, y, column, 22}, T::Count(cells[k], buffer), 12,
                            VexMenuUi::Ink, row.local, TextAnchor::MiddleCenter);
        }
    }
}

}  // namespace vex
