#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/GameServer.h"
#include "server/HttpEndpoint.h"
#include "server/ServerSettings.h"

namespace vex {

// Who is on the other end of a socket.
struct PeerFacts {
    std::string address;   // as text ("127.0.0.1", "::1")
    std::string limitKey;  // what the limits per address count: the address, or an IPv6 /64
    bool loopback = false;
};

// One client socket as the server's game side sees it once it is a WebSocket. All of it runs on
// the network thread.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Queues a text (a "state" replaces one still waiting); nothing is written until Flush.
    virtual void Queue(std::string text, bool state) = 0;
    // Starts writing what the round queued.
    virtual void Flush() = 0;
    // Ends the connection with a close frame, after what is already queued.
    virtual void CloseWith(uint16_t code, std::string_view reason) = 0;
    // Ends it at once, without a close frame (a peer that does not read would never get one).
    virtual void Abort() = 0;
    // Aborts when a message has waited on the socket past the write deadline.
    virtual void CheckStall(double now) = 0;

    bool dirty = false;  // on the host's list of sessions to flush
};

// What a session needs of the server around it. Everything here is called on the network
// thread except RunService's job, which runs on an HTTP worker.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual const ServerSettings& Settings() const = 0;
    virtual double Now() const = 0;
    virtual ConnectionId NextId() = 0;
    virtual bool Draining() const = 0;

    // The WebSocket side, forwarded to the rooms.
    virtual void Opened(ConnectionId id, std::weak_ptr<SessionBase> session, const PeerFacts& peer) = 0;
    virtual void Received(ConnectionId id, std::string text) = 0;
    virtual void Ended(ConnectionId id) = 0;
    virtual void MarkDirty(std::shared_ptr<SessionBase> session) = 0;
    virtual void GiveText(std::string&& text) = 0;

    // The HTTP side: the route for a path (null: none), a job for a worker (false: too busy),
    // and a place among the files being streamed (false: too many at once).
    virtual const HttpRoute* Route(std::string_view path) const = 0;
    virtual bool RunService(std::function<void()> job) = 0;
    virtual bool TakeFileStream() = 0;
    virtual void ReleaseFileStream() = 0;
};

}  // namespace vex
