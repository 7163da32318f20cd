/*
 * Sets up the self-updater from the game server's address and the user's cache folder, then passes
 * start, per-frame work and state dumps on to it.
 */
#include "game/GameUpdates.h"

#include "engine/files/Files.h"
#include "engine/json/JsonWriter.h"
#include "game/ServiceAddress.h"

namespace vex {

// versionCode keeps its default, kVexVersionCode; serverUrl comes out empty when ServiceOrigin
// rejects the address, such as plain ws to another machine.
GameUpdates::Config GameUpdates::ForGame(const std::string& versionText) {
    Config s;
    s.serverUrl = ServiceOrigin(GameServerAddress());
    s.versionText = versionText;
    s.cacheDirectory = UserCacheDirectory();
    return s;
}

// Members initialize in declaration order, so http_ and installer_ exist before updater_ is handed
// them.
GameUpdates::GameUpdates(Config config)
    : installer_(config.versionCode),
      updater_({config.serverUrl, "", config.cacheDirectory, config.versionText}, http_, installer_) {}

GameUpdates::~GameUpdates() = default;

void GameUpdates::Start() { updater_.Start(); }

void GameUpdates::Frame() {
    // Polled first, so answers that have arrived are delivered before the updater's own step this
    // frame.
    http_.Poll();
    updater_.Frame();
}

// The caller must already have an object open in w, since this writes a key into it.
void GameUpdates::Dump(JsonWriter& w) const {
    w.Key("updater");
    w.BeginObject();
    w.Field("visible", updater_.Visible());
    w.Field("available", updater_.Available());
    w.Field("busy", updater_.Busy());
    w.Field("ready", updater_.Ready());
    w.Field("progress", updater_.Progress());
    w.Field("status", updater_.Status());
    w.Field("installed", updater_.Installed());
    w.Field("packagePath", updater_.PackagePath().string());
    w.EndObject();
}

}  // namespace vex
