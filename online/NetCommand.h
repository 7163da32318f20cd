#pragma once
#include <cstdint>
#include <string>

namespace vex {

// The one record a client sends the game server. Every field is written on every command, in
// this order, so a server can rely on each key being present.
struct NetCommand {
    std::string type;        // "join", "leave", "command", "ready", "team", "bot", "rematch"
    std::string mode;        // join: "quick", "create" or "code"
    std::string name;        // the commander's nickname
    std::string code;        // private room code
    std::string token;       // resume token from "welcome"
    std::string action;      // "command": send/cannon/shield/emp/scan; "bot": add/remove
    std::string gameMode;    // "ffa", "2v2", "domination" or "invasion"
    std::string authTicket;  // one-use match ticket; empty for guests
    bool ready = false;
    bool half = false;       // send: the first order on a target takes half the ships
    int32_t source = 0;      // source planet id
    int32_t target = 0;      // target planet id, or a player number ("team", "bot")
    int32_t commander = 0;
    float x = 0;             // area centre
    float z = 0;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("mode", mode);
        v("name", name);
        v("code", code);
        v("token", token);
        v("action", action);
        v("gameMode", gameMode);
        v("authTicket", authTicket);
        v("ready", ready);
        v("half", half);
        v("source", source);
        v("target", target);
        v("commander", commander);
        v("x", x);
        v("z", z);
    }
};

}  // namespace vex
