#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "match/GameMode.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"

namespace vex {

// The words of a command as the program knows them. A word is read into its enum once, where a
// command arrives, and everything behind that point switches on the enum.
enum class CommandType : uint8_t { Join, Leave, Command, Ready, Team, Bot, Rematch };
// How a "join" finds its room: a public room of the mode, a new private one, or one by its code.
enum class JoinMode : uint8_t { Quick, Create, Code };
// What a "command" asks of the match: an order or one of the four skills.
enum class OrderAction : uint8_t { Send, Cannon, Shield, Emp, Scan };
// What a "bot" asks of a private room's host.
enum class BotSeatAction : uint8_t { Add, Remove };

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

// A command's words read into their enums; nothing for a word the protocol does not have.
std::optional<CommandType> ReadCommandType(std::string_view word);
std::optional<JoinMode> ReadJoinMode(std::string_view word);
std::optional<OrderAction> ReadOrderAction(std::string_view word);
std::optional<BotSeatAction> ReadBotSeatAction(std::string_view word);
// The wire's word for each.
const char* Word(CommandType type);
const char* Word(JoinMode mode);
const char* Word(OrderAction action);
const char* Word(BotSeatAction action);

std::string Encode(const NetCommand& command);
std::string Encode(const NetMessage& message);
// Appends to out, reusing its memory (the server writes a snapshot per player ten times a second).
void EncodeInto(const NetMessage& message, std::string& out);

// Reads one text; on failure error says why and out is unchanged.
bool Decode(std::string_view text, NetCommand& out, std::string* error = nullptr);
bool Decode(std::string_view text, NetMessage& out, std::string* error = nullptr);

}  // namespace NetProtocol
}  // namespace vex
