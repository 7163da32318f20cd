/*
 * Keeps a local copy of the room as the server last described it, for the screens to read and for
 * a JSON dump. Take overwrites every field, so nothing of an earlier room survives a new message,
 * and Clear returns to the defaults. Pointers handed out by Player point into the players vector
 * and must not be kept across either call.
 */
#include "frontend/LobbyState.h"

#include "engine/json/JsonWriter.h"
#include "play/MatchTexts.h"

namespace vex {

void LobbyState::Take(const NetMessage& lobby) {
    mode = GameModeFromWord(lobby.gameMode).value_or(GameMode::Ffa);
    modeName = MatchTexts::ModeName(mode);
    players = lobby.players;
    std::vector<MatchPlayer> teams;
    teams.reserve(players.size());
    for (const NetPlayer& p : players) teams.push_back({p.id, p.team, p.commander});
    // Starts from a fresh palette, so no colours carry over from the previous message. Mode and
    // players must already be set here.
    palette = PlayerPalette();
    palette.Configure(mode, teams);
    roomCode = lobby.room;
    localPlayer = lobby.self;
    startCountdown = lobby.countdown;
    roomHost = lobby.host;
    privateRoom = lobby.privateRoom;
    autoFillCountdown = lobby.autoFillCountdown;
}

void LobbyState::Clear() { *this = LobbyState(); }

// Null when nobody in the room has this id, so callers have to check.
const NetPlayer* LobbyState::Player(int32_t id) const {
    for (const NetPlayer& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

void LobbyState::Dump(JsonWriter& w) const {
    w.Key("lobby");
    w.BeginObject();
    w.Field("roomCode", std::string_view(roomCode));
    w.Field("roomHost", roomHost);
    w.Field("privateRoom", privateRoom);
    w.Field("localPlayer", localPlayer);
    w.Field("startCountdown", startCountdown);
    w.Field("autoFillCountdown", autoFillCountdown);
    w.Field("gameMode", std::string_view(GameModeWord(mode)));
    w.Key("players");
    w.BeginArray();
    for (const NetPlayer& p : players) {
        w.BeginObject();
        w.Field("id", p.id);
        w.Field("name", std::string_view(p.name));
        w.Field("team", p.team);
        w.Field("ready", p.ready);
        w.Field("bot", p.bot);
        w.Field("commander", p.commander);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

}  // namespace vex
