#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "online/NetCommand.h"
#include "online/NetMessage.h"

namespace vex {

// Limits and helpers both ends of the match connection share.
namespace NetProtocol {

// A snapshot never grows past this; a client drops a connection that sends more.
constexpr size_t MaxMessageChars = 500000;
// Commands are small; anything longer than this is not one.
constexpr size_t MaxCommandChars = 4096;
// A snapshot's first bytes, so the newest one can replace older ones unread.
constexpr std::string_view StatePrefix = "{\"type\":\"state\"";

inline bool IsStateText(std::string_view text) { return text.substr(0, StatePrefix.size()) == StatePrefix; }

// The mode a message names; absent means free-for-all.
inline std::string GameModeOf(const NetMessage& m) { return m.gameMode.empty() ? "ffa" : m.gameMode; }

// The four modes a room can be made for.
bool IsGameMode(std::string_view mode);

std::string Encode(const NetCommand& command);
std::string Encode(const NetMessage& message);
// Appends to out, reusing its memory (the server writes a snapshot per player ten times a second).
void EncodeInto(const NetMessage& message, std::string& out);

// Reads one text; on failure error says why and out is unchanged.
bool Decode(std::string_view text, NetCommand& out, std::string* error = nullptr);
bool Decode(std::string_view text, NetMessage& out, std::string* error = nullptr);

}  // namespace NetProtocol
}  // namespace vex
