// The home screen: the commander's header, the logo, settings, the commander button, the online
// block (mode, battle, private room), the navigation tiles and the version.
#include <algorithm>

#include "accounts/CollectionRecords.h"
#include "cosmetics/CosmeticPortrait.h"
#include "cosmetics/VexCollection.h"
#include "engine/gui/Gui.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/HangarTexts.h"
#include "match/Commanders.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

// A press is acted on in the middle of the pass and drawing goes on afterwards, so the parts below
// a pressed button are still drawn once more. The early return means that the home buttons do not
// exist while an overlay is open, so they cannot be pressed through it.
void FrontEnd::DrawMenuHome(float w) {
    if (homeOverlay != 0) {
        DrawHomeOverlay(w);
        return;
    }
    Gui& gui = *gui_;
    DrawHomeHeader();

    // Centred: the box is 224 wide, so it starts 112 left of the middle. With w = 1280 it runs
    // from 528 to 752.
    const Rect logo{w / 2 - 112, 6, 224, 153};
    VexMenuUi::Logo(gui, logo);
    elements_.Note("logo", "", logo, T::LogoText);
    if (NoteIconButton("settings", {w - 82, 20, 54, 54}, 3, VexMenuUi::Ink, true, T::SettingsHint)) OpenOverlay(4);

    // The text is appended without clearing, so this relies on Scratch handing back an empty
    // string. The home screen uses slots 0 to 3 for four different texts; a new text here needs a
    // slot of its own.
    std::string& caption = Scratch(0);
    caption += T::CommanderPrefix;
    caption += VexCommanders::Names[size_t(VexCommanders::Clamp(commander))];
    if (NoteButton("commander", {28, 96, 250, 32}, caption, false, true, 12)) OpenCommanderChoice();
    DrawHomeCollection();

    DrawHomeOnline(w);

    // Profile and history are the signed-in commander's; a guest is shown how to sign in.
    const bool signedIn = host_.Account().SignedIn();
    if (NoteNav("profile", {26, 438, 106, 82}, 0, T::NavProfile)) {
        if (signedIn) OpenCommanderProfile();
        else OpenOverlay(1);
    }
    if (NoteNav("history", {148, 438, 106, 82}, 1, T::NavHistory)) {
        if (signedIn) {
            OpenCommanderProfile();
            // Selected after the profile is opened, so that this choice of tab is the last one
            // made.
            profile_.SelectTab(1);
        } else {
            OpenOverlay(1);
        }
    }
    if (NoteNav("training", {270, 438, 106, 82}, 2, T::NavTraining)) OpenOverlay(3);

    std::string& version = Scratch(1);
    version += T::VersionPrefix;
    version += host_.Version();
    NoteText("text", {w - 132, 510, 104, 20}, version, 10, VexMenuUi::Muted, false, TextAnchor::MiddleRight);
}

void FrontEnd::DrawHomeHeader() {
    Gui& gui = *gui_;
    const AccountView& account = host_.Account();
    VexMenuUi::Fade(gui, {20, 12, 275, 74}, 0.8f);
    const CollectionHost* collection = host_.Collections();
    // worn stays null without a collection host. The title lookup below then gets an empty string.
    const VexCosmeticLoadout* worn = collection ? collection->OwnCosmetics() : nullptr;
    NotePortrait({28, 14, 44, 60}, commander, FrameStyle(worn));
    NoteFit("text", {92, 20, 196, 28}, Blank(playerName) ? std::string_view(T::NameBlank) : std::string_view(playerName),
            20, VexMenuUi::Ink, true);
    // Signed in, the line is the title he wears ("Kadet" when the catalog does not know it).
    const std::string_view line = account.Busy()       ? std::string_view(T::AccountConnecting)
                                  : account.SignedIn() ? std::string_view(VexCollection::Name(worn ? worn->title : ""))
                                                       : std::string_view(T::AccountGuest);
    // The colour follows the sign-in alone, so an account that is signed in but busy shows the
    // connecting text in green.
    NoteText("text", {92, 48, 200, 22}, line, 12, account.SignedIn() ? VexMenuUi::Green : VexMenuUi::Muted);
    // One target over the portrait and both texts: it spans x 24 to 298 and y 14 to 80.
    if (NoteInvisibleButton("account", {24, 14, 274, 66})) OpenOverlay(1);
}

void FrontEnd::DrawHomeCollection() {
    const CollectionHost* collection = host_.Collections();
    // Without a collection host the hangar is still a guest's preview.
    if (!collection || collection->CollectionVisible()) {
        if (NoteButton("hangar", {28, 140, 250, 42}, HangarTexts::OpenHangar, false, true, 14)) {
            homeOverlay = 0;
            hangar_.OpenHangar();
        }
    }
    // The progress line has its own condition, apart from the button's: without a host there is a
    // button but no progress.
    const VexCollectionProfile* c = collection ? collection->Collection() : nullptr;
    if (!c) return;
    std::string& progress = Scratch(3);
    progress += HangarTexts::LevelPrefix;
    progress += std::to_string(c->level);
    progress += "  ·  ";
    progress += std::to_string(c->medals);
    progress += HangarTexts::MedalsSuffix;
    NoteText("homeProgress", {30, 187, 250, 24}, progress, 12, VexMenuUi::Gold, true);
}

void FrontEnd::DrawHomeOnline(float w) {
    const AccountView& account = host_.Account();
    const float x0 = w - 354;
    NoteText("text", {x0 + 8, 241, 324, 25}, T::OnlineLabel, 12, VexMenuUi::Ink, true);

    std::string& mode = Scratch(2);
    // Clamped before indexing, because modeChoice may lie outside the four names.
    mode += T::ModeNamesUpper[size_t(std::clamp(modeChoice, 0, 3))];
    mode += T::ModeArrow;
    if (NoteButton("mode", {x0, 273, 326, 54}, mode, false, true, 15)) OpenOverlay(2);

    const bool busy = account.Busy();
    // menuConnectAfter is on the GUI input's clock. Until that time the button is drawn disabled,
    // though it already reads as battle again.
    const bool ready = !busy && gui_->Input().time >= menuConnectAfter;
    if (NoteButton("battle", {x0, 342, 326, 80}, busy ? T::Connecting : T::Battle, true, ready, 28)) MenuBattle();

    // Both buttons are drawn before their results are combined. Written inside the ||, a press on
    // the icon would skip drawing the second one.
    const bool roomIcon = NoteIconButton("privateRoomIcon", {x0 + 36, 436, 40, 40}, 5, VexMenuUi::Cyan, false, {});
    const bool room = NoteButton("privateRoom", {x0 + 82, 436, 211, 40}, T::PrivateRoom, false, true, 12);
    if (roomIcon || room) MenuPrivateRoom();

    if (!account.Status().empty())
        NoteFit("text", {x0, 483, 326, 24}, account.Status(), 11, AccountStatusColor());
}

void FrontEnd::MenuBattle() {
    // A battle needs a usable account and a name of one's own: "Gracz" is everybody's.
    if (!host_.Account().AccountReady() || MenuNickDirty() || Blank(playerName) ||
        Trimmed(playerName) == T::DefaultNick) {
        OpenOverlay(1);
        return;
    }
    // The mode has to be selected before MenuConnect, which copies gameMode into the join request.
    EnterLobby(false);
    SelectMode(modeChoice);
    // The lobby's mode screen shows while the server looks for a room.
    MenuConnect(JoinMode::Quick);
}

// Unlike MenuBattle this sends no join, as the player still has to choose between creating a room
// and entering a code. A blank or default name does not stop him here.
void FrontEnd::MenuPrivateRoom() {
    if (!host_.Account().AccountReady() || MenuNickDirty()) {
        OpenOverlay(1);
        return;
    }
    EnterLobby(false);
    // The room screen shows menuNotice in its footer, so an old message must not linger.
    menuNotice.clear();
}

}  // namespace vex
