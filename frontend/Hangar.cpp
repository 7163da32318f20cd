// The hangar's frame: opening and closing, the header with level and medals, the seven tabs,
// the footer, the commander tab and the reward line of an online match's results.
#include "frontend/Hangar.h"

#include <algorithm>

#include "accounts/CollectionRecords.h"
#include "cosmetics/CosmeticPortrait.h"
#include "cosmetics/VexCollection.h"
#include "engine/gui/Gui.h"
#include "engine/json/JsonWriter.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEnd.h"
#include "frontend/HangarTexts.h"
#include "match/Commanders.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace H = HangarTexts;

namespace {
// Indexed by the same i as H::Tabs in DrawHangar, so this list, kTabs and H::Tabs must keep the
// same length and order.
constexpr const char* kTabIds[] = {"hangarTab0", "hangarTab1", "hangarTab2", "hangarTab3",
                                   "hangarTab4", "hangarTab5", "hangarTab6"};
constexpr int kTabs = 7;
// Also the last tab with an entry in H::Kinds ("portrait"); the two tabs after it have no kind,
// which is why SelectTab compares against this number.
constexpr int kCommanderTab = 4;
}  // namespace

CollectionHost* Hangar::Host() const { return front_.host_.Collections(); }

// Null when the host has no collections or holds no profile; the drawing code reads null as a
// preview without level, medals or owned items.
const VexCollectionProfile* Hangar::Collection() const {
    const CollectionHost* h = Host();
    return h ? h->Collection() : nullptr;
}

const VexCosmeticLoadout* Hangar::Own() const {
    const CollectionHost* h = Host();
    return h ? h->OwnCosmetics() : nullptr;
}

bool Hangar::SignedIn() const { return front_.host_.Account().SignedIn(); }
bool Hangar::Busy() const { return front_.host_.Account().Busy(); }

// Hands out a cleared string for building one text. A second call with the same slot wipes the
// first text, so texts needed together take different slots, as the header does with 0 and 1. A
// slot past the end falls back to the last one.
std::string& Hangar::Scratch(size_t slot) {
    std::string& s = scratch_[std::min(slot, std::size(scratch_) - 1)];
    s.clear();
    return s;
}

// Refills items_ and returns it, so the result lasts only until the next call or until
// DrawCollectionPath fills the same list. The entries point into the catalog and are not copies.
const std::vector<const VexCollectionItem*>& Hangar::ItemsOf(const char* kind) {
    items_.clear();
    for (const VexCollectionItem& item : VexCollection::Items())
        if (item.kind == kind) items_.push_back(&item);
    return items_;
}

// ---- open, close, tabs ---------------------------------------------------------------------------

void Hangar::OpenHangar(int tab) {
    hangarOpen = true;
    hangarTab = 0;
    hangarPage = 0;
    const std::string& worn = VexCollection::Equipped(Own(), "frame");
    // With no frame worn the recruit frame is selected, so the first page opens on a named item.
    hangarSelection = worn.empty() ? "frame_recruit" : worn;
    if (CollectionHost* h = Host()) {
        if (SignedIn()) h->RefreshAccount();
    }
    // Tab 0 is already set up above; going through SelectTab(0) would overwrite the recruit
    // fallback with an empty id.
    if (tab != 0) SelectTab(tab);
}

void Hangar::CloseHangar() {
    // A repeated call ends here, so the studio is closed once per opening.
    if (!hangarOpen) return;
    hangarOpen = false;
    if (CollectionHost* h = Host()) h->CloseStudio();
}

void Hangar::TickHangar(bool escape) {
    if (!hangarOpen) return;
    if (escape) {
        CloseHangar();
        return;
    }
    // The service stopped keeping this commander's collection: only his commander stays to choose.
    const CollectionHost* h = Host();
    // A guest passes this check untouched, since it asks for a signed-in account first.
    if (SignedIn() && h && !h->CollectionVisible() && hangarTab != kCommanderTab) CloseHangar();
}

void Hangar::SelectTab(int tab) {
    hangarTab = std::clamp(tab, 0, kTabs - 1);
    hangarPage = 0;
    // Tab 4 looks up "portrait"; tabs 5 and 6 keep the old selection. With nothing worn the id
    // becomes empty, and DrawHangarItems then settles on the first item of the kind.
    if (hangarTab <= kCommanderTab) hangarSelection = VexCollection::Equipped(Own(), H::Kinds[size_t(hangarTab)]);
}

// ---- the page ------------------------------------------------------------------------------------

void Hangar::DrawHangar(float w) {
    const VexCollectionProfile* c = Collection();
    front_.NoteText("title", {28, 17, w - 280, 33}, H::Title, 25, VexMenuUi::Gold, true);
    front_.NoteText("text", {29, 56, w - 250, 24}, hangarTab == kCommanderTab ? H::CommanderDetail : H::CollectionDetail,
                    12, VexMenuUi::Muted);
    // Leaving at once matters: drawing on would let the tab ask for pictures from the studio that
    // CloseHangar has just closed.
    if (front_.NoteButton("hangarBack", {w - 126, 26, 98, 42}, H::Back, false, true, 14)) {
        CloseHangar();
        return;
    }

    std::string& level = Scratch(0);
    std::string& medals = Scratch(1);
    if (c) {
        level += H::LevelPrefix;
        level += std::to_string(c->level);
        medals += std::to_string(c->medals);
        medals += H::MedalsSuffix;
    }
    front_.NoteText("hangarLevel", {w - 300, 25, 160, 24}, c ? std::string_view(level) : H::Preview, 12,
                    c ? VexMenuUi::Cyan : VexMenuUi::Muted, true, TextAnchor::MiddleRight);
    front_.NoteText("hangarMedals", {w - 300, 50, 160, 24}, c ? std::string_view(medals) : H::SaveWithGoogle, 12,
                    c ? VexMenuUi::Gold : VexMenuUi::Muted, true, TextAnchor::MiddleRight);

    // The 92 is two margins of 28 and six gaps of 6. At w = 960 a tab is 124 wide, and the last
    // one ends at 28 + 6 * 130 + 124 = 932, the right margin.
    const float t = (w - 92) / kTabs;
    for (int i = 0; i < kTabs; ++i) {
        // A press changes hangarTab in the middle of the loop, so the tabs after it, the switch
        // below and the footer already follow the new tab in this pass.
        if (front_.NoteButton(kTabIds[i], {28 + float(i) * (t + 6), 96, t, 38}, H::Tabs[size_t(i)], i == hangarTab, true,
                              11))
            SelectTab(i);
    }

    switch (hangarTab) {
        case 6: DrawCollectionQuests(w); break;
        case 5: DrawCollectionPath(w); break;
        case kCommanderTab: DrawUnifiedCommander(w); break;
        default: DrawHangarItems(w); break;
    }
    DrawFooter(w);
}

void Hangar::DrawFooter(float w) {
    const AccountView& account = front_.host_.Account();
    std::string_view message = H::FooterLooks;
    // The first match wins: the commander tab keeps its own note even while syncing, and a running
    // sync hides the guest's hint. An account status is shown only when it begins with "Nie ",
    // which rfind at position 0 tests as a prefix.
    if (hangarTab == kCommanderTab) message = H::FooterCommander;
    else if (account.Busy()) message = H::FooterSyncing;
    else if (!account.SignedIn()) message = H::FooterGuest;
    else if (account.Status().rfind("Nie ", 0) == 0) message = account.Status();
    front_.NoteFooter(w, message);
}

// ---- the commander tab ---------------------------------------------------------------------------

void Hangar::DrawUnifiedCommander(float w) { front_.DrawCommanderTab(w); }

// ---- results -------------------------------------------------------------------------------------

void Hangar::DrawCollectionResult(float w) {
    CollectionHost* h = Host();
    // The line gives way to the results table, and an empty result draws nothing.
    if (!h || front_.menuResultsTable) return;
    const std::string line = h->CollectionResult();
    if (line.empty()) return;
    front_.NoteFit("collectionResult", {28, 383, w - 56, 24}, line, 13, VexMenuUi::Gold, true, TextAnchor::MiddleCenter);
}

void Hangar::Dump(JsonWriter& w) const {
    w.Key("hangar");
    w.BeginObject();
    w.Field("hangarOpen", hangarOpen);
    w.Field("hangarTab", hangarTab);
    w.Field("hangarPage", hangarPage);
    w.Field("hangarSelection", std::string_view(hangarSelection));
    w.EndObject();
}

}  // namespace vex
