/*
 * Runs the screens outside a match: it picks the one page to draw each frame, routes Escape to
 * whatever is on top and moves between home, lobby, results and hangar. The flow methods only set
 * flags; the next DrawFrontEnd reads them in a fixed order of precedence, and the input update
 * follows a similar order. Page code draws through small widget helpers that also record each
 * element, so Dump can report what the last pass showed. The Gui pointer those helpers use is set
 * only for the length of a pass, so they must not be called outside one.
 */
#include "frontend/FrontEnd.h"

#include <algorithm>

#include "art/portraits/CommanderPortraits.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/json/JsonWriter.h"
#include "engine/settings/Settings.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEndTexts.h"
#include "match/Commanders.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace T = FrontEndTexts;

// The name input is declared before host_ and so is built first, which is why it takes the
// parameter and not the member. The warning callback keeps a reference, so the host must outlive
// this object.
FrontEnd::FrontEnd(FrontEndHost& host)
    : nativeNameInput(host.NativeNameEditor(), [&host](const std::string& text) { host.Warn(text); }), host_(host) {}

// Without stored settings the defaults of the fields stand. The commander is clamped because a
// stored number may be out of range, and a blank nickname falls back to the default.
void FrontEnd::Start() {
    Settings* s = host_.StoredSettings();
    if (!s) return;
    const std::string nick = s->GetString("VexCommanderNick", T::DefaultNick);
    playerName = Blank(nick) ? std::string(T::DefaultNick) : nick;
    commander = VexCommanders::Clamp(s->GetInt("VexTacticalCommander", 0));
    mobileVibrate = s->GetInt("VexVibrate", 1) == 1;
}

// ---- the pass ----------------------------------------------------------------------------------

bool FrontEnd::DrawFrontEnd() {
    GuiAppLayer* layer = GuiAppLayer::Current();
    // With no layer there is no pass, so the elements of the last one are dropped and a dump does
    // not report a page that is gone.
    if (!layer) {
        elements_.Clear();
        return false;
    }
    return DrawFrontEnd(layer->GetGui());
}

bool FrontEnd::DrawFrontEnd(Gui& gui) {
    elements_.Clear();
    // The hangar is tested on its own because it can be drawn even when none of the three screen
    // flags is set.
    if (!Showing() && !hangar_.hangarOpen) return false;
    gui_ = &gui;
    lastTime_ = gui.Input().time;
    if (hangar_.hangarOpen) {  // the hangar stands in for every other page while it is open
        const float w = VexMenuUi::Begin(gui, false);
        elements_.BeginPass(VexMenuUi::Layout(gui));
        hangar_.DrawHangar(w);
        VexMenuUi::End(gui);
        gui_ = nullptr;
        return true;
    }
    // The profile is a guest's to see only while signed in: signed out, it is gone this frame.
    if (profile_.commanderProfileOpen && !host_.Account().SignedIn()) profile_.Close();
    // The home screen keeps the galaxy bright; every other page dims it.
    const bool home = mainMenu && homeOverlay == 0 && !mobileNameEditing && !menuCodeEditing &&
                      !profile_.commanderProfileOpen;
    // From here the first branch that applies draws the page, so the order is the precedence:
    // profile, updater, the two editors, home, then results or lobby.
    const float w = VexMenuUi::Begin(gui, home);
    elements_.BeginPass(VexMenuUi::Layout(gui));
    if (profile_.commanderProfileOpen) {
        DrawCommanderProfile(w);
    } else if (UpdaterShowing()) {
        // The dialog takes the screen; a nickname being typed is kept, not thrown away.
        if (mobileNameEditing) FinishMobileNameEdit(false);
        DrawUpdateDialog(w);
    } else if (mobileNameEditing) {
        DrawMenuNameEditor(w);
    } else if (menuCodeEditing) {
        DrawMenuCodeEditor(w);
    } else if (mainMenu) {
        DrawMenuHome(w);
    } else if (!lobbyOpen) {
        // Neither mainMenu nor lobbyOpen is set here, and Showing() held above, so the results are
        // what is left.
        DrawMenuResults(w);
    } else if (menuLocalSetup && !onlineMode) {
        DrawMenuPractice(w);
    } else if (!lobby_.InRoom()) {
        // Online but not yet in a room: the player still has to pick a mode or a code. Once the
        // lobby state holds a room, the next branch takes over.
        DrawMenuModes(w);
    } else {
        DrawMenuRoom(w);
    }
    VexMenuUi::End(gui);
    gui_ = nullptr;
    return true;
}

// An empty back function means no button. Otherwise back runs in the middle of the pass: it may
// change the flags at once, yet the rest of this page is still drawn and the new page appears with
// the next pass.
void FrontEnd::MenuHeader(float w, std::string_view title, std::string_view detail, const std::function<void()>& back,
                          const char* backId) {
    Gui& gui = *gui_;
    const Rect logo{28, 11, 128, 86};
    VexMenuUi::Logo(gui, logo);
    elements_.Note("logo", "", logo, T::LogoText);
    NoteText("title", {178, 23, w - 340, 32}, title, 24, VexMenuUi::Gold, true);
    NoteText("text", {180, 60, w - 350, 25}, detail, 13, VexMenuUi::Muted, false, TextAnchor::MiddleLeft, true);
    if (back && NoteButton(backId, {w - 128, 28, 100, 42}, T::Back, false, true, 14)) back();
    VexMenuUi::Rule(gui, {28, 101, w - 56, 1});
}

// ---- widgets that note themselves ----------------------------------------------------------------

bool FrontEnd::NoteButton(const char* id, const Rect& r, std::string_view text, bool accent, bool enabled, int size,
                          int value) {
    const bool clicked = VexMenuUi::Button(*gui_, r, text, accent, enabled, size);
    // Without a value of its own the button records its accent, 1 or 0, so a dump shows which
    // choice is highlighted.
    elements_.Note("button", id, r, text, enabled, value < 0 ? int(accent) : value);
    return clicked;
}

bool FrontEnd::NoteIconButton(const char* id, const Rect& r, int menuIcon, const Color& tint, bool surface,
                              std::string_view hint, bool enabled) {
    const bool clicked =
        VexMenuUi::IconButton(*gui_, r, VexMenuIcons::Get(*gui_, menuIcon), tint, enabled, surface, hint);
    elements_.Note("iconButton", id, r, hint, enabled, menuIcon);
    return clicked;
}

bool FrontEnd::NoteInvisibleButton(const char* id, const Rect& r) {
    // An icon button without an icon or surface: only the click area over what is drawn there.
    const bool clicked = VexMenuUi::IconButton(*gui_, r, GuiTexture{}, VexMenuUi::Ink, true, false);
    elements_.Note("button", id, r, {});
    return clicked;
}

bool FrontEnd::NoteNav(const char* id, const Rect& r, int icon, std::string_view label) {
    const bool clicked = VexMenuUi::Nav(*gui_, r, icon, label);
    elements_.Note("nav", id, r, label, true, icon);
    return clicked;
}

void FrontEnd::NoteText(const char* kind, const Rect& r, std::string_view text, int size, const Color& colour,
                        bool bold, TextAnchor align, bool wrap, int value) {
    VexMenuUi::Text(*gui_, r, text, size, colour, bold, align, wrap);
    elements_.Note(kind, "", r, text, true, value);
}

void FrontEnd::NoteFit(const char* kind, const Rect& r, std::string_view text, int size, const Color& colour,
                       bool bold, TextAnchor align) {
    VexMenuUi::Fit(*gui_, r, text, size, colour, bold, align);
    elements_.Note(kind, "", r, text);
}

void FrontEnd::NoteCard(const Rect& r) {
    VexMenuUi::Card(*gui_, r);
    elements_.Note("card", "", r, {});
}

void FrontEnd::NoteMetric(const char* id, const Rect& r, std::string_view title, int number) {
    std::array<char, 32> buffer;
    const std::string_view shown = T::Count(number, buffer);
    VexMenuUi::Metric(*gui_, r, title, shown);
    elements_.Note("metric", id, r, shown, true, number);
}

// Commander 2 in frame style 3 is noted as 2 + 10 * 3 = 32. The clamp keeps the name lookup inside
// its array and the units digit a real commander.
void FrontEnd::NotePortrait(const Rect& r, int c, int frameStyle) {
    DrawCosmeticPortrait(*gui_, r, frameStyle, c);
    // The value says both: the commander in the units, the frame style in the tens.
    elements_.Note("portrait", "", r, VexCommanders::Names[size_t(VexCommanders::Clamp(c))], true,
                   VexCommanders::Clamp(c) + 10 * frameStyle);
}

void FrontEnd::NoteFooter(float w, std::string_view message) {
    VexMenuUi::Footer(*gui_, w, message);
    elements_.Note("footer", "", {28, 501, w - 150, 34}, message);
}

// A slot past the end shares the last one. Asking for a slot again wipes its text, so a caption
// must be used before its slot is reused, and two captions alive together need different slots.
std::string& FrontEnd::Scratch(size_t slot) {
    std::string& s = scratch_[std::min(slot, scratch_.size() - 1)];
    s.clear();
    return s;
}

// ---- names and the account -----------------------------------------------------------------------

bool FrontEnd::Blank(std::string_view s) { return Trimmed(s).empty(); }

// The result is a view into the argument, which must outlive it. For "  Ada " b stops at 2 and e
// at 5, leaving "Ada"; for blanks alone b runs up to e and the result is empty.
std::string_view FrontEnd::Trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

void FrontEnd::NormalizeMobileName() {
    // The trimmed view points into playerName itself, so it is copied into a new string before the
    // assignment overwrites its source.
    if (Blank(playerName)) playerName = T::DefaultNick;
    else playerName = std::string(Trimmed(playerName));
}

bool FrontEnd::MenuNickDirty() const {
    const AccountView& a = host_.Account();
    if (!a.SignedIn()) return false;
    // Compared trimmed, so blanks around the typed name do not count as a change.
    return a.NeedsNick() || Trimmed(playerName) != a.ProfileNick();
}

void FrontEnd::RememberNick() {
    Settings* s = host_.StoredSettings();
    if (!s) return;
    s->SetString("VexCommanderNick", playerName);
    s->Save();
}

void FrontEnd::SaveCommanderNick() {
    // The device keeps the last nick typed; a signed-in account keeps its own on the service.
    RememberNick();
    const AccountView& a = host_.Account();
    // While the account is busy, or when it already holds this name, nothing is sent and only the
    // device's copy is updated.
    if (a.SignedIn() && !a.Busy() && a.ProfileNick() != playerName) host_.AccountSaveNick(playerName);
}

Color FrontEnd::AccountStatusColor() const {
    const std::string& status = host_.Account().Status();
    // A status shorter than the prefix, an empty one included, simply compares unequal and gets
    // the muted colour.
    return status.compare(0, T::StatusWarning.size(), T::StatusWarning) == 0 ? VexMenuUi::Gold : VexMenuUi::Muted;
}

// ---- flow ----------------------------------------------------------------------------------------

void FrontEnd::UpdateFrontEndInput(const Input& input) {
    // This runs before the pages are considered, so the keyboard is followed even under the hangar
    // or the profile. The text is copied before the state is checked, so the last letters typed
    // are kept when the keyboard closes; finishing then normalizes the code.
    if (menuCodeEditing && codeKeyboard_) {
        if (joinCode != codeKeyboard_->Text()) joinCode = codeKeyboard_->Text();
        if (codeKeyboard_->State() != ScreenKeyboardState::Visible) FinishMenuCodeEdit();
    }
    if (hangar_.hangarOpen) {
        hangar_.TickHangar(input.KeyPressed(Key::Escape));
        // The hangar has been handed this Escape, so returning keeps one press from closing a
        // second thing beneath it.
        return;
    }
    if (profile_.commanderProfileOpen) {
        UpdateCommanderProfileTouch(input);
        // The page stands over everything else: Escape closes it first.
        if (input.KeyPressed(Key::Escape)) profile_.Close();
        return;
    }
    // One press closes one thing, in the order below. With only the results open no branch applies
    // and Escape does nothing.
    if (!input.KeyPressed(Key::Escape)) return;
    if (UpdaterShowing()) {
        PressUpdater(UpdateAction::Later);  // as "PÓŹNIEJ": the dialog is the page that shows
    } else if (mobileNameEditing) {
        FinishMobileNameEdit(true);
    } else if (menuCodeEditing) {
        // Unlike the nickname, the code is not restored: the text typed so far stays in joinCode,
        // normalized.
        FinishMenuCodeEdit();
    } else if (mainMenu) {
        // On the plain home screen Escape does nothing: there is nothing to close.
        if (homeOverlay != 0) OpenOverlay(0);
    } else if (lobbyOpen) {
        LeaveLobby();
    }
}

// Both editors are finished whether or not they are open, which also closes the code keyboard. The
// room is forgotten here, but the connection is not touched; the typed code and the last results
// stay stored.
void FrontEnd::ResetToHome() {
    hangar_.CloseHangar();
    profile_.Close();
    menuLocalSetup = false;
    menuResultsTable = false;
    menuNotice.clear();
    homeOverlay = 0;
    FinishMenuCodeEdit();
    FinishMobileNameEdit(true);
    lobby_.Clear();
    resultsOpen = false;
    lobbyOpen = false;
    mainMenu = true;
}

void FrontEnd::OpenPracticeSetup() {
    homeOverlay = 0;
    hangar_.CloseHangar();
    resultsOpen = false;
    mainMenu = false;
    // The practice page needs both this flag and onlineMode off; with either one wrong the lobby
    // would draw the online pages.
    menuLocalSetup = true;
    onlineMode = false;
    lobbyOpen = true;
}

// The name is settled and stored first, so the lobby starts with a name that is not blank. The two
// mode flags are set as opposites, which is what selects the practice page or the online ones.
void FrontEnd::EnterLobby(bool practice) {
    NormalizeMobileName();
    RememberNick();
    homeOverlay = 0;
    menuLocalSetup = practice;
    onlineMode = !practice;
    lobbyOpen = true;
    mainMenu = false;
}

// With all three screen flags down and the hangar closed, DrawFrontEnd returns false and draws
// nothing over the match.
void FrontEnd::MatchStarted() {
    lobbyOpen = mainMenu = resultsOpen = false;
    menuLocalSetup = false;
    homeOverlay = 0;
    hangar_.CloseHangar();
    profile_.Close();
}

void FrontEnd::ShowResults(MatchResults results) {
    results_ = std::move(results);
    resultsOpen = true;
    // The lobby and the main menu both come before the results when a page is picked, so leaving
    // either flag set would hide them.
    lobbyOpen = false;
    mainMenu = false;
}

void FrontEnd::OpenOverlay(int overlay) {
    // Overlay 0 means none, so this also closes one. The hangar goes too, because while open it
    // would be drawn in place of the overlay.
    homeOverlay = std::clamp(overlay, 0, 4);
    hangar_.CloseHangar();
}

void FrontEnd::OpenCommanderChoice() {
    // The overlay is cleared so that none is waiting on the home screen when the hangar closes.
    homeOverlay = 0;
    hangar_.OpenHangar(4);
}

void FrontEnd::SelectCommander(int c) {
    // Clamped once here, so the field, the stored setting and the equipped portrait agree. Without
    // settings the choice still applies but is not stored.
    commander = VexCommanders::Clamp(c);
    if (Settings* s = host_.StoredSettings()) {
        s->SetInt("VexTacticalCommander", commander);
        s->Save();
    }
    // A signed-in commander's portrait follows his choice on every screen that shows him.
    if (CollectionHost* collection = host_.Collections()) collection->EquipCommander(commander);
}

void FrontEnd::SelectMode(int index) {
    // The index is clamped before it reads the mode table, and both fields change together so the
    // highlighted card and the mode to be played agree.
    modeChoice = std::clamp(index, 0, 3);
    gameMode = kGameModes[modeChoice];
}

// A practice match has at least one opponent: 0 becomes 1, and 9 becomes 3.
void FrontEnd::SetBotCount(int bots) { botCount = std::clamp(bots, 1, 3); }

void FrontEnd::ToggleSound() {
    // The host holds the sound switch, so its present state is read from there and flipped; only a
    // copy goes to the settings.
    const bool on = !host_.SoundOn();
    host_.SetSoundOn(on);
    if (Settings* s = host_.StoredSettings()) {
        s->SetInt("VexSound", on ? 1 : 0);
        s->Save();
    }
}

void FrontEnd::ToggleVibrate() {
    mobileVibrate = !mobileVibrate;
    if (Settings* s = host_.StoredSettings()) {
        // Written as 1 or 0 because Start takes exactly 1 as on.
        s->SetInt("VexVibrate", mobileVibrate ? 1 : 0);
        s->Save();
    }
}

// ---- dump ----------------------------------------------------------------------------------------

void FrontEnd::Dump(JsonWriter& w) const {
    w.Key("frontEnd");
    w.BeginObject();
    w.Field("mainMenu", mainMenu);
    w.Field("lobbyOpen", lobbyOpen);
    w.Field("resultsOpen", resultsOpen);
    w.Field("homeOverlay", homeOverlay);
    w.Field("menuLocalSetup", menuLocalSetup);
    w.Field("onlineMode", onlineMode);
    w.Field("modeChoice", modeChoice);
    w.Field("gameMode", std::string_view(GameModeWord(gameMode)));
    w.Field("botCount", botCount);
    w.Field("playerName", std::string_view(playerName));
    w.Field("mobileNameEditing", mobileNameEditing);
    w.Field("commander", commander);
    w.Field("menuConnectAfter", menuConnectAfter);
    w.Field("menuResultsTable", menuResultsTable);
    w.Field("menuNotice", std::string_view(menuNotice));
    w.Field("joinCode", std::string_view(joinCode));
    w.Field("menuCodeEditing", menuCodeEditing);
    // The connection as the lobby sees it, so a script can wait for it like the player does.
    w.Field("networkConnected", host_.NetworkConnected());
    w.Field("networkWanted", host_.NetworkWanted());
    w.Field("networkError", std::string_view(host_.NetworkError()));
    lobby_.Dump(w);
    hangar_.Dump(w);
    profile_.Dump(w);
    // These are the last results stored, so they appear even when the results screen is closed;
    // resultsOpen above tells whether they show.
    w.Key("results");
    w.BeginObject();
    w.Field("title", std::string_view(results_.title));
    w.Field("victory", results_.victory);
    w.Field("online", results_.online);
    w.Field("finished", results_.finished);
    w.EndObject();
    elements_.Dump(w);
    w.EndObject();
}

}  // namespace vex
