#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/net/HttpHeaders.h"
#include "engine/net/WebSocketInbox.h"

namespace vex {

struct WebSocketOptions {
    // Added to the system's certificate authorities for a private server (see HttpClientOptions).
    std::string caFile;
    // Name lookup, TCP connect, TLS and the WebSocket handshake together.
    double connectTimeoutSeconds = 15;
    // Without any traffic for this long the connection counts as lost; pings are sent halfway
    // so a quiet but healthy server keeps it alive. 0 = never.
    double idleTimeoutSeconds = 30;
    // A longer incoming message fails the connection with "Message too large".
    size_t maxMessageBytes = 16u << 20;
    // Outgoing messages waiting behind the one in flight; Send refuses beyond this.
    size_t maxQueuedSends = 1024;
    // Picks the messages of which only the newest unread one matters (e.g. state snapshots).
    // Called on the worker thread, so it must only look at the text.
    std::function<bool(std::string_view)> latestOnly;
};

namespace detail {
class WebSocketSession;
struct WebSocketCore;
}  // namespace detail

// One WebSocket connection at a time (ws:// or wss://), run on a worker thread owned by the
// client. The frame thread calls Connect, Send and Close and collects events with Poll; the
// worker only touches the socket and the inbox.
//
// Events of a connection: Opened, then Messages, then at the end either Closed alone (the
// server closed, with its code and reason) or Error followed by Closed (connect, TLS or
// handshake failure, lost connection, timeout, oversized message). A connection the owner
// replaced or closed posts nothing more, not even what was queued and not yet polled.
//
// Sending: one message is in flight at a time; later ones wait in order behind it (up to
// maxQueuedSends). Messages sent while the connection is still opening go out once it is open.
class WebSocketClient {
public:
    explicit WebSocketClient(WebSocketOptions options = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Replaces any current connection (which goes quietly) and starts opening this one. False,
    // with the reason in LastError(), for a malformed address or header; then nothing starts.
    bool Connect(const std::string& url, const HttpHeaders& headers = {});

    // Queues a text message. False when there is no connection, it has ended, or the queue is
    // full. True means accepted, not delivered: a failure on the way ends the connection.
    bool Send(std::string text);

    // Sends what is queued, then a close frame with this code, and lets the connection go.
    // Nothing of this connection is posted any more.
    void Close(int code = 1000, std::string reason = {});

    std::vector<WebSocketEvent> Poll() { return inbox_.Drain(); }

    const std::string& LastError() const { return lastError_; }

private:
    WebSocketOptions options_;
    WebSocketInbox inbox_;
    std::shared_ptr<detail::WebSocketCore> core_;
    std::thread worker_;
    std::shared_ptr<detail::WebSocketSession> session_;
    std::string lastError_;
};

}  // namespace vex
