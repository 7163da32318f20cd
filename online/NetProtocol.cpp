/*
 * Translates the protocol's words to enums and back, and passes whole records to the JSON codec.
 * Each enum has one table in which a word's position is the enum's value; Read searches it and
 * WordOf indexes it, so the two stay each other's inverse. The public functions only pair a table
 * with its enum.
 */
#include "online/NetProtocol.h"

#include <array>

#include "engine/json/JsonCodec.h"

namespace vex::NetProtocol {
namespace {

// Each enum's words in the order of its values.
constexpr std::array<const char*, 7> kCommandTypes = {"join", "leave", "command", "ready", "team", "bot", "rematch"};
constexpr std::array<const char*, 3> kJoinModes = {"quick", "create", "code"};
constexpr std::array<const char*, 5> kOrderActions = {"send", "cannon", "shield", "emp", "scan"};
constexpr std::array<const char*, 2> kBotSeatActions = {"add", "remove"};

// The position found becomes the value: "create" is at 1 in kJoinModes and so gives
// JoinMode::Create. The match is exact, case included, and a table out of step with its enum would
// still compile.
template <class E, size_t N>
std::optional<E> Read(const std::array<const char*, N>& words, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<E>(i);
    return std::nullopt;
}

// A value beyond the table gives an empty word, which Read in turn does not accept.
template <class E, size_t N>
const char* WordOf(const std::array<const char*, N>& words, E value) {
    const auto i = static_cast<size_t>(value);
    return i < N ? words[i] : "";
}

}  // namespace

bool IsGameMode(std::string_view mode) { return GameModeFromWord(mode).has_value(); }

std::optional<CommandType> ReadCommandType(std::string_view word) { return Read<CommandType>(kCommandTypes, word); }
std::optional<JoinMode> ReadJoinMode(std::string_view word) { return Read<JoinMode>(kJoinModes, word); }
std::optional<OrderAction> ReadOrderAction(std::string_view word) { return Read<OrderAction>(kOrderActions, word); }
std::optional<BotSeatAction> ReadBotSeatAction(std::string_view word) {
    return Read<BotSeatAction>(kBotSeatActions, word);
}

const char* Word(CommandType type) { return WordOf(kCommandTypes, type); }
const char* Word(JoinMode mode) { return WordOf(kJoinModes, mode); }
const char* Word(OrderAction action) { return WordOf(kOrderActions, action); }
const char* Word(BotSeatAction action) { return WordOf(kBotSeatActions, action); }

std::string Encode(const NetCommand& command) { return ToJson(command); }
std::string Encode(const NetMessage& message) { return ToJson(message); }

// Adds to what out already holds, so the caller clears it between messages.
void EncodeInto(const NetMessage& message, std::string& out) {
    JsonWriter writer(out);
    WriteJson(writer, message);
}

bool Decode(std::string_view text, NetCommand& out, std::string* error) { return FromJson(text, out, error); }
bool Decode(std::string_view text, NetMessage& out, std::string* error) { return FromJson(text, out, error); }

}  // namespace vex::NetProtocol
