// The commander profile page: the commander's portrait, nick and title, a refresh and the way
// back, the statistics and history tabs, and the footer line about the account. The tabs'
// bodies have their own files.
#include "art/portraits/CommanderPortraits.h"
#include "cosmetics/CosmeticPortrait.h"
#include "cosmetics/VexCollection.h"
#include "frontend/CollectionHost.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/ProfileTexts.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace P = ProfileTexts;
namespace T = FrontEndTexts;

namespace {

// Upper-cases the Latin and Polish letters of a UTF-8 text (titles are shown in capitals).
std::string Capitals(std::string_view s) {
    static constexpr std::pair<const char*, const char*> polish[] = {{"ą", "Ą"}, {"ć", "Ć"}, {"ę", "Ę"}, {"ł", "Ł"},
                                                                      {"ń", "Ń"}, {"ó", "Ó"}, {"ś", "Ś"}, {"ź", "Ź"},
                                                                      {"ż", "Ż"}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        for (const auto& [lower, upper] : polish) {
            const std::string_view l(lower);
            if (s.substr(i, l.size()) == l) {
                out += upper;
                i += l.size();
                done = true;
                break;
            }
        }
        if (done) continue;
        const char c = s[i++];
        out += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

// What the commander wears comes from one place, the collection, as the home header reads it.
const VexCosmeticLoadout* FrontEnd::WornCosmetics() const {
    const CollectionHost* collection = host_.Account().SignedIn() ? host_.Collections() : nullptr;
    return collection ? collection->OwnCosmetics() : nullptr;
}

int FrontEnd::EquippedFrameStyle() const { return FrameStyle(WornCosmetics()); }

const std::string& FrontEnd::EquippedTitleName() const {
    const VexCosmeticLoadout* worn = WornCosmetics();
    return VexCollection::Name(worn ? std::string_view(worn->title) : std::string_view());
}

void FrontEnd::OpenCommanderProfile() {
    profile_.Open();
    host_.AccountRefresh();
}

void FrontEnd::AccountChanged(const AccountProfile* p) {
    if (!p) {
        // Signed out: what belonged to the account closes.
        profile_.Close();
        hangar_.CloseHangar();
        return;
    }
    if (!p->nick.empty()) {
        playerName = p->nick;
        RememberNick();
    } else if (p->needsNick && mainMenu && homeOverlay == 0 && !mobileNameEditing) {
        // A new account has no nick yet and cannot play online without one: ask for it.
        OpenOverlay(1);
    }
}

void FrontEnd::UpdateCommanderProfileTouch(const Input& input) {
    const AccountProfile* p = host_.Account().SignedIn() ? host_.Account().Profile() : nullptr;
    profile_.UpdateCommanderProfileTouch(input, elements_.Space(), p ? p->history.size() : 0, Now());
}

void FrontEnd::DrawCommanderProfile(float w) {
    const AccountView& account = host_.Account();
    const AccountProfile* p = account.Profile();
    if (!p) {
        profile_.Close();
        return;
    }
    Gui& gui = *gui_;
    // A finger that just dragged the list lets go: that release clicks nothing.
    if (profile_.SwallowsClick(Now()) && gui.Input().pointerUp && !gui.Input().pointerDown) gui.UseEvent();

    DrawProfileHeader(w, *p);
    // The page may have closed in the header ("WRÓĆ"); the rest of this pass still draws it.
    DrawProfileTabs(w, *p);
    const size_t count = p->history.size();
    if (profile_.commanderProfileTab == 0) {
        DrawProfileStats(w, *p);
    } else if (profile_.commanderHistoryIndex >= 0 && size_t(profile_.commanderHistoryIndex) < count) {
        DrawMatchDetails(w, p->history[size_t(profile_.commanderHistoryIndex)]);
    } else {
        DrawProfileHistory(w, *p);
    }

    const std::string& status = account.Status();
    std::string_view footer = P::FooterSaved;
    if (account.Busy()) footer = P::FooterLoading;
    else if (status.compare(0, T::StatusWarning.size(), T::StatusWarning) == 0) footer = status;
    else if (p->legacyPlayed > 0) footer = P::FooterLegacy;
    NoteFooter(w, footer);
}

void FrontEnd::DrawProfileHeader(float w, const AccountProfile& p) {
    const Rect portrait{28, 23, 68, 68};
    DrawCosmeticPortrait(*gui_, portrait, EquippedFrameStyle(), commander);
    elements_.Note("portrait", "", portrait, {}, true, commander);
    NoteText("text", {113, 16, w - 390, 19}, P::Heading, 11, VexMenuUi::Muted, true);
    const Rect nick{111, 36, w - 390, 31};
    VexMenuUi::Fit(*gui_, nick, p.nick, 24, VexMenuUi::Ink, true);
    elements_.Note("text", "profileNick", nick, p.nick);
    const Rect title{113, 73, w - 390, 28};
    const std::string titleName = Capitals(EquippedTitleName());
    VexMenuUi::Fit(*gui_, title, titleName, 12, VexMenuUi::Gold, true);
    elements_.Note("text", "profileTitle", title, titleName);
    if (NoteButton("profileRefresh", {w - 248, 35, 110, 42}, P::Refresh, false, !host_.Account().Busy(), 14))
        host_.AccountRefresh();
    if (NoteButton("profileBack", {w - 128, 35, 100, 42}, P::Back, false, true, 14)) profile_.Close();
}

void FrontEnd::DrawProfileTabs(float w, const AccountProfile& p) {
    const int tab = profile_.commanderProfileTab;
    if (NoteButton("profileStats", {28, 113, 210, 37}, P::StatsTab, tab == 0, true, 14)) profile_.SelectTab(0);
    if (NoteButton("profileHistory", {250, 113, 210, 37}, P::HistoryTab, tab == 1, true, 14)) profile_.SelectTab(1);
    // The collection's own page, once the account has a collection to show.
    if (p.collection.enabled &&
        NoteButton("profileCommander", {480, 113, w - 508, 37}, P::CommanderAndLook, false, true, 12)) {
        profile_.Close();
        OpenCommanderChoice();
    }
}

void FrontEnd::NoteTile(const char* id, const Rect& r, std::string_view title, std::string_view shown, int64_t value) {
    VexMenuUi::Metric(*gui_, r, title, shown);
    elements_.Note("metric", id, r, shown, true, int(value));
}

}  // namespace vex
