#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/HttpEndpoint.h"
#include "server/ServerSettings.h"
#include "server/TicketCheck.h"

namespace vex {

// The match service on the network: WebSocket connections at "/vex-ws" (TLS when configured),
// HTTP routes on the same port, and the rooms, driven by a 30 Hz clock on the one thread that
// runs the sockets (HTTP services excepted: they run on workers). Beast stays behind this.
//
// What an anonymous client can hold is bounded (ServerSettings): sockets in all and per address
// (the total kept below the descriptor limit, whose soft value Start raises to the hard one),
// the time to send a request and to take a seat, the size of a request's head and body, and a
// message the socket will not take (write deadline).
class WebSocketServer {
public:
    WebSocketServer(const ServerSettings& settings, TicketCheck& tickets, std::vector<HttpRoute> routes = {});
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // A service for every request whose path starts with prefix (the longest prefix wins);
    // before Start only. Its handler runs on the HTTP workers, several requests at once.
    void AddRoute(HttpRoute route);
    // Binds the listening socket (port 0 picks a free one) and loads TLS; false with error.
    bool Start(std::string& error);
    uint16_t Port() const;
    // Connections the server will hold at once, after the descriptor limit (known after Start).
    int32_t ConnectionCap() const;
    // Serves until Stop, or until a drain has ended; runs the network and the game on the
    // calling thread. Call it from one thread only: the connections rely on that instead of a
    // strand each.
    void Run();
    // Ends at once: every connection is dropped. Safe from any thread.
    void Stop();
    // Ends gracefully (safe from any thread): the port is let go at once, so a new server can
    // take it; no new rooms or joins; waiting players are told; running matches play to their
    // end (or the drain limit); then every connection gets a close frame and Run returns.
    void Drain();
    // The first SIGINT or SIGTERM drains, a second one stops at once.
    void StopOnSignals();

    // Opaque: named here only so the connection code in the .cpp can refer to it.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vex
