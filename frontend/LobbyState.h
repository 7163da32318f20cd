#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/GameMode.h"
#include "online/NetMessage.h"
#include "play/PlayerPalette.h"

namespace vex {

class JsonWriter;

// The room the server last put the player in, as its "lobby" message told it: what the room
// screen shows and the dump reports. Empty (no room code) before the first message and after
// leaving online play.
struct LobbyState {
    std::string roomCode;  // empty: not in a room, the mode screen shows
    int32_t roomHost = 0;
    bool privateRoom = false;
    int32_t localPlayer = 1;
    int32_t startCountdown = -1;     // whole seconds to the start, negative when none is scheduled
    int32_t autoFillCountdown = -1;  // whole seconds until bots fill the room, negative when none
    GameMode mode = GameMode::Ffa;
    std::string modeName;  // the mode's name on screen, made once per message
    std::vector<NetPlayer> players;
    PlayerPalette palette;  // the players' colours, recoloured by team

    // Takes a "lobby" message (a missing or unknown mode reads as "ffa").
    void Take(const NetMessage& lobby);
    // Back to no room.
    void Clear();

    bool InRoom() const { return !roomCode.empty(); }
    const NetPlayer* Player(int32_t id) const;
    const NetPlayer* Local() const { return Player(localPlayer); }
    bool LocalIsHost() const { return localPlayer == roomHost; }
    // The local player may manage the room: the host of a private room.
    bool LocalManages() const { return privateRoom && LocalIsHost(); }
    int32_t Capacity() const { return ModeCapacity(mode); }

    // "lobby": the fields above and the players (id, name, team, ready, bot).
    void Dump(JsonWriter& w) const;
};

}  // namespace vex
