#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "accountclient/VexCommanderNameInput.h"
#include "common/Color.h"
#include "engine/gui/GuiTypes.h"
#include "frontend/CommanderProfile.h"
#include "frontend/FrontEndElements.h"
#include "frontend/FrontEndHost.h"
#include "frontend/FrontEndTexts.h"
#include "frontend/Hangar.h"
#include "frontend/LobbyState.h"
#include "updates/UpdateDialog.h"
#include "match/GameMode.h"

namespace vex {

class Gui;
class Input;
class JsonWriter;
class ScreenKeyboard;
struct NetMessage;
struct NetPlayer;

// The game's screens outside a match: the home screen and its four overlays (account and
// nickname, online mode, training, settings), the commander choice, the practice set-up, the
// nickname editor, the online lobby (mode screen, room-code editor, room) and the results of a
// match, offline and online. Drawn in the GUI pass in menu space; everything they change outside
// themselves goes through the host, the online lobby's connection included.
//
// The state below is public to read (the game, the HUD and scripts look at it); other pieces
// change it through the methods, never by writing the fields.
class FrontEnd {
public:
    explicit FrontEnd(FrontEndHost& host);

    // ---- state ----
    bool mainMenu = true;
    bool lobbyOpen = false;
    bool resultsOpen = false;
    int homeOverlay = 0;  // 0 none, 1 account and nickname, 2 online mode, 3 training, 4 settings
    bool menuLocalSetup = false;  // the lobby shows the practice set-up
    bool onlineMode = true;
    int modeChoice = 0;  // index of the online mode cards
    GameMode gameMode = GameMode::Ffa;
    int botCount = 3;  // opponents of a practice match, 1 to 3
    std::string playerName = FrontEndTexts::DefaultNick;
    std::string menuNotice;
    double menuConnectAfter = 0;  // real seconds (the GUI's clock): the battle button waits until then
    bool menuResultsTable = false;  // the results show the players' table instead of the own result
    bool mobileNameEditing = false;
    std::string mobileNameBeforeEdit;
    int commander = 0;             // the chosen commander, 0..3
    bool mobileVibrate = true;     // the touch scheme's vibration switch
    std::string joinCode;          // the room code the player typed (trimmed and upper-cased)
    bool menuCodeEditing = false;  // the room-code editor is open
    // The native nickname editor of the platform (none on a desktop: its fallbacks edit).
    VexCommanderNameInput nativeNameInput;

    // Reads the stored nickname, commander and vibration switch.
    void Start();

    // ---- the GUI pass ----
    // Draws the front-end screen that shows, if any (in the app's GUI layer); true when one was.
    bool DrawFrontEnd();
    bool DrawFrontEnd(Gui& gui);
    // The pages, in menu space of width w; called by DrawFrontEnd inside its pass.
    void DrawMenuHome(float w);
    void DrawHomeOverlay(float w);
    void DrawHomeAccount(float w);
    void DrawMenuPractice(float w);
    void DrawMenuNameEditor(float w);
    void DrawMenuResults(float w);
    void DrawMenuScoreboard(float w);
    // The four commander cards with their bonuses and the choice (the hangar's commander tab).
    void DrawCommanderTab(float w);
    // The online lobby: the mode screen (no room yet), the room, the room-code editor.
    void DrawMenuModes(float w);
    void DrawMenuRoom(float w);
    void DrawMenuCodeEditor(float w);
    // The self-updater's dialog, drawn in place of the main menu while it is visible.
    void DrawUpdateDialog(float w);
    // On the main menu with the updater's dialog visible: the dialog comes before every page.
    bool UpdaterShowing() const;
    void PressUpdater(UpdateAction action);
    // Logo, title, detail line, the "WRÓĆ" button when back is given (backId names it in the
    // dump), and the rule under them.
    void MenuHeader(float w, std::string_view title, std::string_view detail, const std::function<void()>& back = {},
                    const char* backId = "back");

    // ---- nickname ----
    void BeginMobileNameEdit();
    void FinishMobileNameEdit(bool canceled);
    // Every frame before the front-end input: follows the on-screen keyboard while it edits.
    void UpdateMobileNameInput();
    // A blank name becomes "Gracz"; any other is trimmed.
    void NormalizeMobileName();
    // Signed in and the profile still needs a nick or holds another one.
    bool MenuNickDirty() const;
    // Stores the nickname ("VexCommanderNick") and saves the settings.
    void RememberNick();
    // Remembers the nickname; a signed-in account also saves it there (with the account component).
    void SaveCommanderNick();
    Color AccountStatusColor() const;

    // ---- the commander profile ----
    // Opens the profile page on its statistics tab and asks the account for a fresh profile.
    void OpenCommanderProfile();
    void CloseCommanderProfile() { profile_.Close(); }
    const CommanderProfile& Profile() const { return profile_; }
    // The page, in place of every other front-end screen while open; it closes itself for a
    // guest. Its pieces: the statistics tab, the history list and one match's details.
    void DrawCommanderProfile(float w);
    void DrawProfileStats(float w, const AccountProfile& p);
    void DrawProfileHistory(float w, const AccountProfile& p);
    void DrawMatchDetails(float w, const MatchEntry& m);
    // Every frame while the page is open: one finger drags the history list.
    void UpdateCommanderProfileTouch(const Input& input);
    // The account's profile changed (a sign-in, a save, a refresh) or went (none: signed out).
    void AccountChanged(const AccountProfile* profile);

    // ---- online lobby ----
    // Asks the host for a connection with the front end's name, commander and mode; when one
    // began, the notice clears and the connect buttons hold for 2 s.
    void MenuConnect(JoinMode mode, std::string_view code = {});
    // The room-code editor: the phone's on-screen keyboard where there is one, a field elsewhere.
    void BeginMenuCodeEdit();
    void FinishMenuCodeEdit();
    // A message of the lobby from the host: "lobby" puts the player into the room it describes
    // (the room screen shows); "error" with code "expired" forgets the room and shows the mode
    // screen (the network client's status line says why); other errors change nothing here.
    void ReceiveLobby(const NetMessage& message);
    const LobbyState& Lobby() const { return lobby_; }

    // ---- keys and flow ----
    // Every frame while the main menu or the lobby shows. While the room-code keyboard is open its
    // text follows into joinCode, and the edit finishes when the keyboard goes. Escape closes,
    // first that applies: the nickname editor (canceled), the room-code editor, the hangar or an
    // overlay; in the lobby it goes home. While the hangar is open it is ticked here.
    void UpdateFrontEndInput(const Input& input);
    // The front end's own part of going back to the main menu: the home screen with nothing open
    // and every editor finished canceled.
    void ResetToHome();
    // The lobby with the practice set-up.
    void OpenPracticeSetup();
    // A match has started: lobby, main menu and results close.
    void MatchStarted();
    // A match has ended: its results show.
    void ShowResults(MatchResults results);
    const MatchResults& Results() const { return results_; }
    void OpenOverlay(int overlay);
    // The hangar on its commander tab (the home screen's commander button).
    void OpenCommanderChoice();
    // The commander's hangar (its state, opening and closing).
    Hangar& TheHangar() { return hangar_; }
    const Hangar& TheHangar() const { return hangar_; }
    // Chooses the commander (clamped to 0..3) and stores it ("VexTacticalCommander"); a
    // signed-in commander also wears his portrait.
    void SelectCommander(int c);
    // Chooses the online mode card (clamped to 0..3) and the mode of the next match.
    void SelectMode(int index);
    void SetBotCount(int bots);
    // The battle button stays disabled until this real time (after a connection attempt).
    void HoldConnect(double until) { menuConnectAfter = until; }
    bool Showing() const { return mainMenu || lobbyOpen || resultsOpen; }

    // ---- scripted runs ----
    // "frontEnd": the state above and every element of the last pass.
    void Dump(JsonWriter& w) const;
    const FrontEndElements& Elements() const { return elements_; }

private:
    friend class Hangar;  // the hangar's pages draw with the front end's noted widgets

    // Widgets that draw and note themselves for the dump (rectangles in menu units).
    bool NoteButton(const char* id, const Rect& r, std::string_view text, bool accent = false, bool enabled = true,
                    int size = 16, int value = -1);
    bool NoteIconButton(const char* id, const Rect& r, int menuIcon, const Color& tint, bool surface,
                        std::string_view hint, bool enabled = true);
    bool NoteInvisibleButton(const char* id, const Rect& r);
    bool NoteNav(const char* id, const Rect& r, int icon, std::string_view label);
    void NoteText(const char* kind, const Rect& r, std::string_view text, int size, const Color& colour,
                  bool bold = false, TextAnchor align = TextAnchor::MiddleLeft, bool wrap = false, int value = 0);
    void NoteFit(const char* kind, const Rect& r, std::string_view text, int size, const Color& colour,
                 bool bold = false, TextAnchor align = TextAnchor::MiddleLeft);
    void NoteCard(const Rect& r);
    void NoteMetric(const char* id, const Rect& r, std::string_view title, int number);
    // The commander's portrait in a collection frame (style 0: the recruit's).
    void NotePortrait(const Rect& r, int commander, int frameStyle = 0);
    void NoteFooter(float w, std::string_view message);

    // Home screen pieces.
    void DrawHomeHeader();
    void DrawHomeOnline(float w);
    // The hangar button and, with a collection, the level and medals under it.
    void DrawHomeCollection();
    void DrawHomeSettings(float c);
    void DrawHomeTraining(float c);
    void DrawHomeModes(float w);
    // Lobby pieces.
    void DrawModeCards(float w);
    void DrawCodeCard(float w, bool canConnect);
    void DrawRoomRow(const NetPlayer& player, size_t row, bool last, float w);
    void DrawRoomCard(float w);
    // The connect buttons may start a connection: the hold is over and the account can play.
    bool CanConnect() const;
    // The lobby's ways out: leave online play and go home.
    void LeaveLobby();
    // What the room's buttons ask the server for.
    enum class RoomCommand { Ready, Team, AddBot, RemoveBot, Rematch };
    // Sends it through the host; target: the player moved or the bot removed.
    void SendRoom(RoomCommand command, int32_t target = 0, bool ready = false);
    // The results card's sentence: practice, an online match still running, or its end.
    const char* Summary() const;
    // Real seconds: the pass's clock, or the last pass's outside one.
    double Now() const;
    void MenuBattle();
    void MenuPrivateRoom();
    // Into the lobby (practice or online) from the home screen.
    void EnterLobby(bool practice);
    void ToggleSound();
    void ToggleVibrate();
    void DrawAccountNickField(float c);
    // The profile page's header (portrait, nick, title, refresh, back) and its tabs.
    void DrawProfileHeader(float w, const AccountProfile& p);
    void DrawProfileTabs(float w, const AccountProfile& p);
    // What the signed-in commander wears, from the collection (null for a guest).
    const VexCosmeticLoadout* WornCosmetics() const;
    // The style of the signed-in commander's equipped portrait frame (0 for a guest).
    int EquippedFrameStyle() const;
    // The display name of the signed-in commander's equipped title ("Kadet" when unknown).
    const std::string& EquippedTitleName() const;
    // A tile of the profile with a shown text (a time, a rate); value: the number behind it.
    void NoteTile(const char* id, const Rect& r, std::string_view title, std::string_view shown, int64_t value);

    // A scratch text reused every pass (each slot keeps its capacity), for captions built from
    // parts; slots 0..7.
    std::string& Scratch(size_t slot);

    static bool Blank(std::string_view s);
    static std::string_view Trimmed(std::string_view s);

    FrontEndHost& host_;
    Gui* gui_ = nullptr;  // during a pass
    ScreenKeyboard* nameKeyboard_ = nullptr;  // open while the editor types on a phone
    ScreenKeyboard* codeKeyboard_ = nullptr;  // open while the room-code editor types on a phone
    LobbyState lobby_;
    CommanderProfile profile_;
    NetCommand command_;  // the room's command, reused
    double lastTime_ = 0;
    MatchResults results_;
    FrontEndElements elements_;
    std::array<std::string, 8> scratch_;
    Hangar hangar_{*this};
};

}  // namespace vex
