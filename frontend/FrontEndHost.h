#pragma once
#include <string>
#include <vector>

#include "common/Color.h"

namespace vex {

class ScreenKeyboard;
class Settings;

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
struct MatchResults {
    std::string title;     // "ZWYCIĘSTWO" or "PRZEGRANA"
    bool victory = false;  // gold title, else red
    bool online = false;
    std::string modeName;  // online: the mode's name on screen
    int32_t localCommander = 0;
    int32_t kills = 0, captures = 0, produced = 0, eliminations = 0;  // the local player's
    std::vector<ResultsRow> rows;  // players 1 .. n in order
};

// What the front end asks of the game: start a practice match, go back to the main menu, and
// the long-lived services (settings, sound, music) it shows switches for.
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
};

}  // namespace vex
