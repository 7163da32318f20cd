/*
 * Passes events from the worker to the owner through a locked queue plus a one-place slot that
 * keeps just the newest message put there; events from an outdated generation are refused on entry
 * or ignored on the way out.
 */
#include "engine/net/WebSocketInbox.h"

namespace vex {

WebSocketInbox::~WebSocketInbox() { delete latest_.exchange(nullptr); }

uint64_t WebSocketInbox::NextGeneration() {
    std::lock_guard lock(mutex_);
    const uint64_t next = generation_.fetch_add(1) + 1;
    queue_.clear();
    delete latest_.exchange(nullptr);
    return next;
}

void WebSocketInbox::Post(uint64_t generation, WebSocketEvent event) {
    // The check and the push share the lock with NextGeneration, so an old event cannot slip in
    // after that call has emptied the queue.
    std::lock_guard lock(mutex_);
    if (generation != generation_.load()) return;
    queue_.push_back(std::move(event));
}

void WebSocketInbox::PostLatest(uint64_t generation, std::string text) {
    if (generation != generation_.load()) return;
    // A slot written just after a generation change still carries its old generation; Drain
    // ignores it, so no lock is needed here.
    delete latest_.exchange(new Latest{generation, std::move(text)});
}

std::vector<WebSocketEvent> WebSocketInbox::Drain() {
    std::vector<WebSocketEvent> out;
    {
        std::lock_guard lock(mutex_);
        out.reserve(queue_.size() + 1);
        for (WebSocketEvent& e : queue_) out.push_back(std::move(e));
        queue_.clear();
    }
    // Whoever exchanges the pointer out owns it, so replaced, drained and cleared messages are
    // each deleted once.
    Latest* latest = latest_.exchange(nullptr);
    if (latest && latest->generation == generation_.load()) {
        WebSocketEvent e;
        e.kind = WebSocketEvent::Kind::Message;
        e.text = std::move(latest->text);
        out.push_back(std::move(e));
    }
    delete latest;
    return out;
}

}  // namespace vex
