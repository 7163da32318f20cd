#pragma once
#include <string>
#include <string_view>

namespace vex {

// The game server's address as the game takes it: VEX_SERVER_URL when set and not empty (tests
// and development point the game at their own server with it), else the build's.
std::string GameServerAddress();

// The updater's and the analytics' address on the game server's host: "wss://host[:port]/vex-ws"
// gives "https://host[:port]", "ws://…" on loopback gives "http://…" (a development server,
// which the updater refuses for want of https). Empty for anything else: plain ws to another
// machine, or an address that is not ws or wss.
std::string ServiceOrigin(std::string_view serverUrl);

}  // namespace vex
