// The hangar's progress tabs: the commander's level path with the items levels unlock, and
// the weekly operation's quests.
#include <algorithm>

#include "accounts/CollectionRecords.h"
#include "cosmetics/VexCollection.h"
#include "engine/gui/Gui.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEnd.h"
#include "frontend/Hangar.h"
#include "frontend/HangarTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace H = HangarTexts;

namespace {

constexpr Color kTrack{0.12f, 0.2f, 0.28f, 1};
// The path's cards lie side by side, so this also fixes the division by 3 in their width.
constexpr int kPerPage = 3;
constexpr const char* kQuestIds[] = {"quest0", "quest1", "quest2", "quest3", "quest4", "quest5"};
// Rows start at 185, 272 and 359 and are 75 high, so the third ends at 434, just above the note at
// 452. A fourth would run over it.
constexpr size_t kQuestRows = 3;  // what the tab has room for above its note

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Shown to a guest (and where the service sent no week): what a week asks for.
const std::vector<VexCollectionQuest>& ExampleQuests() {
    // Built once and kept for the whole run, so the quests tab can hold a reference to it just as
    // it does to the profile's own list.
    static const std::vector<VexCollectionQuest> examples = {{"matches", "Rozegraj 3 bitwy", 0, 3, 25, false},
                                                             {"modes", "Wypróbuj 2 tryby", 0, 2, 25, false},
                                                             {"captures", "Zdobądź 12 planet", 0, 12, 30, false}};
    return examples;
}

}  // namespace

void Hangar::DrawCollectionPath(float w) {
    Gui& gui = *front_.gui_;
    const VexCollectionProfile* c = Collection();
    front_.NoteCard({28, 151, w - 56, 92});
    front_.NoteText("text", {46, 162, w - 92, 26}, H::PathTitle, 19, VexMenuUi::Gold, true);
    std::string& line = Scratch(0);
    if (c) {
        line += H::PathLevel;
        line += std::to_string(c->level);
        line += H::PathSeparator;
        line += std::to_string(c->levelXp);
        line += H::PathToNext;
    } else {
        line += H::PathSignIn;
    }
    front_.NoteText("pathLine", {46, 192, w - 92, 22}, line, 13, VexMenuUi::Ink);
    VexMenuUi::Fill(gui, {46, 225, w - 92, 5}, kTrack);
    // The cast comes before the division, since two ints would give 0 for any part of a level.
    // With 30 of 120 the share is 0.25; without a profile the bar stays empty.
    const float share = c ? Clamp01(float(c->levelXp) / float(H::LevelSpan)) : 0.0f;
    if (share > 0) VexMenuUi::Fill(gui, {46, 225, (w - 92) * share, 5}, VexMenuUi::Cyan);
    // The share is noted in thousandths, rounded to the nearest: 0.25 becomes 250.
    front_.elements_.Note("pathBar", "", {46, 225, w - 92, 5}, {}, true, int(share * 1000 + 0.5f));

    // The items a level brings, in catalog order (in the list kept from pass to pass).
    std::vector<const VexCollectionItem*>& items = items_;
    items.clear();
    // Items of level 1 or below are left out, as no climb is needed for them.
    for (const VexCollectionItem& item : VexCollection::Items())
        if (item.level > 1) items.push_back(&item);
    const int n = int(items.size());
    const int pages = (n + 2) / kPerPage;
    // With no items pages is 0 and the upper bound would be -1, below the lower one, which
    // std::clamp does not allow; hence the separate case.
    hangarPage = pages < 2 ? 0 : std::clamp(hangarPage, 0, pages - 1);
    // Two margins of 28 and two gaps of 12 make up the 80.
    const float cw = (w - 80) / 3;
    for (int k = 0; k < kPerPage; ++k) {
        const int index = hangarPage * kPerPage + k;
        if (index >= n) break;
        const VexCollectionItem& item = *items[size_t(index)];
        const float x = 28 + float(k) * (cw + 12);
        front_.NoteCard({x, 258, cw, 155});
        DrawCollectionThumb({x + 16, 273, 57, 73}, item);
        // One slot serves all the cards in turn; slot 0 still holds the path line.
        std::string& level = Scratch(1);
        level += H::PathLevelCard;
        level += std::to_string(item.level);
        front_.NoteText("text", {x + 85, 276, cw - 101, 23}, level, 12, VexMenuUi::Cyan, true);
        front_.NoteFit("pathItem", {x + 85, 301, cw - 101, 26}, item.name, 14, VexMenuUi::Ink, true);
        const bool owned = c && Owns(*c, item.id);
        front_.NoteText("pathState", {x + 16, 361, cw - 32, 26}, owned ? H::Owned : H::PathForXp, 11,
                        owned ? VexMenuUi::Green : VexMenuUi::Muted, true, TextAnchor::MiddleCenter);
    }

    // Both buttons are drawn even for a single page and are then disabled. A step back here is
    // already counted when the next button is judged.
    if (front_.NoteButton("pathPrev", {28, 427, 70, 36}, H::PagePrevious, false, hangarPage > 0, 21)) --hangarPage;
    front_.NoteFit("text", {112, 421, w - 224, 49}, H::PathRules, 12, VexMenuUi::Muted, false, TextAnchor::MiddleCenter);
    if (front_.NoteButton("pathNext", {w - 98, 427, 70, 36}, H::PageNext, false, hangarPage + 1 < pages, 21)) ++hangarPage;

    CollectionHost* h = Host();
    // Offered only with a profile whose tutorial reward is unclaimed and once no lesson is
    // pending; a running request keeps the button visible but disabled.
    if (c && h && !c->tutorialClaimed && !h->LessonPending()) {
        if (front_.NoteButton("trainingReward", {w / 2 - 165, 474, 330, 28}, H::TrainingReward, true, !Busy(), 11))
            h->ClaimTraining();
    }
}

void Hangar::DrawCollectionQuests(float w) {
    Gui& gui = *front_.gui_;
    const VexCollectionProfile* c = Collection();
    std::string& title = Scratch(0);
    title += H::WeekTitle;
    if (c && !c->week.key.empty()) {
        title += H::WeekSince;
        title += c->week.key;
    }
    front_.NoteText("weekTitle", {28, 146, w - 56, 27}, title, 18, VexMenuUi::Gold, true);

    // A profile without quests gets the examples too, not just a guest. Both branches are existing
    // lists, so the reference makes no copy.
    const std::vector<VexCollectionQuest>& quests = c && !c->week.quests.empty() ? c->week.quests : ExampleQuests();
    const size_t rows = std::min(quests.size(), kQuestRows);
    for (size_t k = 0; k < rows; ++k) {
        const VexCollectionQuest& q = quests[k];
        const float y = 185 + 87 * float(k);
        front_.NoteCard({28, y, w - 56, 75});
        front_.NoteText("questName", {46, y + 8, w - 300, 25}, q.name, 17, VexMenuUi::Ink, true);
        std::string& line = Scratch(1);
        // Progress beyond the goal is cut for display: 5 of 3 reads "3 / 3".
        line += std::to_string(std::min(q.value, q.goal));
        line += H::PageOf;
        line += std::to_string(q.goal);
        line += H::QuestSeparator;
        line += std::to_string(q.medals);
        line += H::QuestMedals;
        front_.NoteText("questProgress", {46, y + 35, w - 300, 22}, line, 12, VexMenuUi::Muted);
        VexMenuUi::Fill(gui, {46, y + 63, w - 290, 3}, kTrack);
        // A goal of 0 counts as reached, which also avoids dividing by zero.
        const float share = q.goal > 0 ? Clamp01(float(q.value) / float(q.goal)) : 1.0f;
        if (share > 0) VexMenuUi::Fill(gui, {46, y + 63, (w - 290) * share, 3}, VexMenuUi::Cyan);
        // The examples stand at 0 of a positive goal, so their buttons stay disabled even for a
        // signed-in commander whose week has no quests.
        const bool can = c && !q.claimed && !Busy() && q.value >= q.goal && SignedIn();
        if (front_.NoteButton(kQuestIds[k], {w - 209, y + 15, 161, 44}, q.claimed ? H::Claimed : H::Claim, true, can, 12)) {
            // The button is named by row but the claim goes by the quest's own id, so the order of
            // the list does not matter to the host.
            if (CollectionHost* h = Host()) h->ClaimQuest(q.id);
        }
    }
    front_.NoteText("text", {28, 452, w - 56, 45}, H::WeekNote, 11, VexMenuUi::Muted, false, TextAnchor::MiddleCenter,
                    true);
}

}  // namespace vex
