#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace vex {

struct WebSocketEvent {
    enum class Kind { Opened, Message, Error, Closed };
    Kind kind = Kind::Message;
    std::string text;   // Message: the message; Error: what failed; Closed: the peer's reason
    int closeCode = 0;  // Closed: the peer's close code, 0 when the connection just ended
    bool binary = false;
};

// The hand-over between a socket's worker thread and the frame thread. Every connection has a
// generation; events of any other generation are dropped, so a superseded or closed
// connection's late results can never reach the game. Messages picked for "latest only" sit in
// one atomically replaced slot: an unread one is dropped unseen when a newer one arrives.
class WebSocketInbox {
public:
    WebSocketInbox() = default;
    ~WebSocketInbox();
    WebSocketInbox(const WebSocketInbox&) = delete;
    WebSocketInbox& operator=(const WebSocketInbox&) = delete;

    uint64_t Generation() const { return generation_.load(); }
    // Starts a new generation and forgets everything queued for older ones.
    uint64_t NextGeneration();

    // Any thread. Dropped when the generation is no longer current.
    void Post(uint64_t generation, WebSocketEvent event);
    void PostLatest(uint64_t generation, std::string text);

    // Frame thread: the queued events in arrival order, then the newest latest-only message (if
    // any), so at most one of those is handled per drain and only after the others.
    std::vector<WebSocketEvent> Drain();

private:
    struct Latest {
        uint64_t generation;
        std::string text;
    };
    std::mutex mutex_;
    std::deque<WebSocketEvent> queue_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<Latest*> latest_{nullptr};
};

}  // namespace vex
