#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "server/ServerSettings.h"
#include "server/TicketCheck.h"

namespace vex {

// The match service on the network: WebSocket connections at "/vex-ws" (TLS when configured),
// a game strand that owns every room, and a 30 Hz clock driving it. Beast stays behind this.
class WebSocketServer {
public:
    WebSocketServer(const ServerSettings& settings, TicketCheck& tickets);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Binds the listening socket (port 0 picks a free one) and loads TLS; false with error.
    bool Start(std::string& error);
    uint16_t Port() const;
    // Serves until Stop; runs the network and the game on the calling thread. Call it from one
    // thread only: the connections rely on that instead of a strand each.
    void Run();
    // Safe from any thread.
    void Stop();
    // SIGINT and SIGTERM end Run cleanly.
    void StopOnSignals();

    // Opaque: named here only so the connection code in the .cpp can refer to it.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vex
