#include "online/NetProtocol.h"

#include "engine/json/JsonCodec.h"

namespace vex::NetProtocol {

bool IsGameMode(std::string_view mode) {
    return mode == "ffa" || mode == "2v2" || mode == "domination" || mode == "invasion";
}

std::string Encode(const NetCommand& command) { return ToJson(command); }
std::string Encode(const NetMessage& message) { return ToJson(message); }

void EncodeInto(const NetMessage& message, std::string& out) {
    JsonWriter writer(out);
    WriteJson(writer, message);
}

bool Decode(std::string_view text, NetCommand& out, std::string* error) { return FromJson(text, out, error); }
bool Decode(std::string_view text, NetMessage& out, std::string* error) { return FromJson(text, out, error); }

}  // namespace vex::NetProtocol
