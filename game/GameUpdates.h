#pragma once
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "updates/DesktopUpdateInstaller.h"
#include "updates/VexUpdater.h"

namespace vex {

class JsonWriter;

// The build's version code, which a release's must exceed to be offered. A setting of the build.
#ifndef VEX_VERSION_CODE
#define VEX_VERSION_CODE 1
#endif
inline constexpr int kVexVersionCode = VEX_VERSION_CODE;

// The game's self-updater: made at start where it runs (on Android, and on a desktop with the
// touch scheme, which previews the whole flow but installs nothing), over a web client of its
// own that the game pumps once a frame. The manifest and the package come from the game
// server's host (GameServerAddress); the package is kept in the user's cache folder.
class GameUpdates {
public:
    struct Config {
        std::string serverUrl;                   // "https://host[:port]"
        std::string versionText;                 // the application's version, for the footer
        std::filesystem::path cacheDirectory;    // "updates" is made inside
        int versionCode = kVexVersionCode;       // what the desktop installer reports
    };

    // The game's own: the server from GameServerAddress, the cache from UserCacheDirectory.
    static Config ForGame(const std::string& versionText);

    explicit GameUpdates(Config config);
    ~GameUpdates();
    GameUpdates(const GameUpdates&) = delete;
    GameUpdates& operator=(const GameUpdates&) = delete;

    // Asks the installer for the version and folder, then checks the manifest (once a run).
    void Start();
    // Every frame: answers of the web client, and the running download watched.
    void Frame();
    // The first lesson of a fresh installation waits while this holds: the dialog shows, or
    // the first check has not answered yet (at most its time limit), so a newer release is
    // offered before a lesson covers the menu.
    bool HoldsFirstLesson() const { return updater_.Visible() || updater_.Checking(); }

    VexUpdater& Updater() { return updater_; }
    const VexUpdater& Updater() const { return updater_; }
    // "updater": its flags, progress and status line.
    void Dump(JsonWriter& w) const;

private:
    HttpClient http_;  // first: outlives the updater's requests
    DesktopUpdateInstaller installer_;
    VexUpdater updater_;
};

}  // namespace vex
