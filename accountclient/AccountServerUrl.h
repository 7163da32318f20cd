#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// The account service lives on the game server's host: "ws://host:port/vex-ws" gives
// "http://host:port/account/", "wss://…" gives "https://…/account/". Nothing for an address
// that is not a ws or wss URL.
std::optional<std::string> AccountBaseUrl(std::string_view serverUrl);

// The game server's address as the network client takes it: VEX_SERVER_URL when set and not
// empty, else the build's.
std::string GameServerUrl(const std::string& builtIn, const char* (*getenv)(const char*));

// True for an address whose host is this machine (127.0.0.0/8, ::1, "localhost").
bool IsLoopbackServer(std::string_view serverUrl);

}  // namespace vex
