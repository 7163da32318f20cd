#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/AccountRecords.h"
#include "common/Color.h"
#include "match/GameMode.h"
#include "online/NetCommand.h"

namespace vex {

class CollectionHost;
class CommanderNameEditor;
class ScreenKeyboard;
class Settings;
class UpdateDialogSource;

// The account as the front end sees it. Until the account component exists the game runs
// with none, which reads as ready and signed out: a guest with a stored nickname.
class AccountView {
public:
    virtual ~AccountView() = default;
    virtual bool AccountReady() const { return true; }
    virtual bool Busy() const { return false; }
    virtual bool SignedIn() const { return false; }
    virtual const std::string& Status() const { return empty_; }
    virtual bool NeedsNick() const { return false; }
    virtual const std::string& ProfileNick() const { return empty_; }
    // The signed-in commander's profile (statistics, per-mode records, match history), or null.
    virtual const AccountProfile* Profile() const { return nullptr; }

private:
    std::string empty_;
};

// One row of the results' players table.
struct ResultsRow {
    int32_t id = 0;
    std::string name;
    Color color;
    int32_t commander = -1;
    bool local = false;
    int32_t kills = 0, eliminations = 0, homeworlds = 0, planets = 0, total = 0, captures = 0, produced = 0;
};

// What the results screen shows of a match that has ended, taken when it ended.
// An online match's results follow its snapshots: the host shows them again with every
// snapshot after the local player fell, until the final one says the match is over. Whether the
// player is signed in and whether the connection holds are read from the host as they are now.
struct MatchResults {
    std::string title;     // "ZWYCIĘSTWO" or "PRZEGRANA" (online: the mode's outcome text)
    bool victory = false;  // gold title (alive, or the own team won), else red
    bool online = false;
    bool finished = true;  // online: the final snapshot has come ("done"); offline always
    std::string modeName;  // online: the mode's name on screen
    int32_t localCommander = 0;
    int32_t kills = 0, captures = 0, produced = 0, eliminations = 0;  // the local player's
    std::vector<ResultsRow> rows;  // players 1 .. n in order
};

// How a player asks to enter an online room.
enum class JoinMode : uint8_t { Quick, Create, Code };

// The join mode's word on the wire ("quick", "create", "code").
inline const char* JoinModeWord(JoinMode m) {
    switch (m) {
        case JoinMode::Create: return "create";
        case JoinMode::Code: return "code";
        default: return "quick";
    }
}

// Everything a new entry into online play carries, gathered by the front end from its own state.
struct OnlineJoin {
    JoinMode mode = JoinMode::Quick;
    std::string code;  // JoinMode::Code: the room code, trimmed and upper-cased; else empty
    std::string name;  // the commander's nickname
    GameMode gameMode = GameMode::Ffa;
    int32_t commander = 0;
};

// What the front end asks of the game: start a practice match, go back to the main menu, and
// the long-lived services (settings, sound, music) it shows switches for.
//
// Online play: the host owns the network client and the match mirror; the front end holds no
// socket and parses nothing. The host hands the front end every "lobby" message and every
// "error" (the "expired" one included) through FrontEnd::ReceiveLobby, tells it a match has
// started (FrontEnd::MatchStarted, on the first "state") and shows the results
// (FrontEnd::ShowResults). The front end asks for a connection (MenuConnect), sends the room's
// commands (SendLobby), leaves (LeaveOnline) and reads the connection's state for its footers.
// Every online method has a default that reads as "no online play", so a host without it
// still builds and runs.
class FrontEndHost {
public:
    virtual ~FrontEndHost() = default;
    // A local practice match against `bots` computer players (1 to 3).
    virtual void StartPractice(int bots) = 0;
    // Back to the home screen from anywhere, leaving the game as clean as at start.
    virtual void ReturnToMobileMainMenu() = 0;
    virtual Settings* StoredSettings() = 0;
    virtual const AccountView& Account() const = 0;
    // The listener volume: on (1) or off (0).
    virtual bool SoundOn() const = 0;
    virtual void SetSoundOn(bool on) = 0;
    // The music level caption ("Muzyka: 70%") and the next level; empty: no music component.
    virtual std::string MusicCaption() const = 0;
    virtual void CycleMusic() = 0;
    virtual bool TouchScheme() const = 0;
    // A phone or tablet (not the touch preview on a desktop): the on-screen keyboard edits names.
    virtual bool MobilePlatform() const = 0;
    virtual std::string Version() const = 0;
    // The platform's on-screen keyboard the nickname editor types with on a phone; by default the
    // running app's (none without an app).
    virtual ScreenKeyboard* NameKeyboard();

    // ---- the account ----
    // What the account overlay and the profile ask of the account component; by default
    // nothing happens (no account component: always a guest).
    virtual void AccountSignIn() {}
    virtual void AccountSignOut() {}
    // Sends the nickname to the signed-in account.
    virtual void AccountSaveNick(const std::string& /*nick*/) {}
    // Reloads the signed-in profile.
    virtual void AccountRefresh() {}
    // The platform's native nickname editor; by default none (a desktop), so the on-screen
    // keyboard or the in-menu field edits the name.
    virtual CommanderNameEditor* NativeNameEditor() { return nullptr; }
    // Diagnostics of the front end ("Native nickname editor unavailable; ..."); stderr by default.
    virtual void Warn(const std::string& text);

    // ---- training ----
    // Lessons not yet completed (the training overlay's "KONTYNUUJ · POZOSTAŁO N"); by default none.
    virtual int PendingLessons() { return 0; }
    // A pending lesson comes before practice: "ROZPOCZNIJ TRENING" starts it instead (the
    // host's MenuConnect does the same for online play).
    virtual bool LessonsFirst() { return false; }
    // Starts training: resume, the first pending lesson; else the whole course from lesson 1.
    virtual void BeginTraining(bool resume) {}

    // ---- online play ----
    // Starts a connection with this join ("DO BITWY", "SZUKAJ GRACZY", "UTWÓRZ PRYWATNY POKÓJ",
    // "DOŁĄCZ"). With a training lesson pending the host starts that lesson instead. True when a
    // connection attempt began (the connect buttons then hold for 2 s); by default false.
    virtual bool MenuConnect(const OnlineJoin& join);
    // Sends one of the room's commands: "ready", "team", "bot" (add or remove), "rematch".
    virtual void SendLobby(const NetCommand& command);
    // Leaves online play: sends "leave" while connected, stops reconnecting, forgets the room.
    // The host's ReturnToMobileMainMenu leaves as well; leaving twice does nothing more.
    virtual void LeaveOnline();
    // Puts text on the system clipboard; by default the running app's GUI clipboard.
    virtual void CopyToClipboard(std::string_view text);
    // The socket is open and the server has been greeted.
    virtual bool NetworkConnected() const { return false; }
    // Online play is wanted: a connection is open, being opened or being retried.
    virtual bool NetworkWanted() const { return false; }
    // The network client's status line for the lobby and results footers ("" when quiet).
    virtual const std::string& NetworkError() const;

    // ---- the collection ----
    // The hangar's and the cosmetics' source; none: a guest's preview with nothing owned.
    virtual CollectionHost* Collections() { return nullptr; }

    // ---- the self-updater ----
    // The updater whose dialog stands in for the main menu while it is visible; none by default
    // (the updater runs on Android and with the touch scheme only).
    virtual UpdateDialogSource* Updater() { return nullptr; }
};

}  // namespace vex
