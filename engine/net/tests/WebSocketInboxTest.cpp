#include <gtest/gtest.h>

#include <thread>

#include "engine/net/WebSocketInbox.h"

namespace vex {
namespace {

using Kind = WebSocketEvent::Kind;

WebSocketEvent Message(std::string text) {
    WebSocketEvent e;
    e.kind = Kind::Message;
    e.text = std::move(text);
    return e;
}

std::vector<std::string> Texts(const std::vector<WebSocketEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.text);
    return out;
}

// Two snapshots and a lobby text in one frame: the lobby text is handled first, then only the
// newer snapshot; the older one is never seen.
TEST(WebSocketInbox, NewestLatestOnlyMessageComesLastAndAlone) {
    WebSocketInbox inbox;
    const uint64_t g = inbox.NextGeneration();
    inbox.PostLatest(g, "state 1");
    inbox.Post(g, Message("lobby"));
    inbox.PostLatest(g, "state 2");
    EXPECT_EQ(Texts(inbox.Drain()), (std::vector<std::string>{"lobby", "state 2"}));
    EXPECT_TRUE(inbox.Drain().empty());
    inbox.PostLatest(g, "state 3");
    EXPECT_EQ(Texts(inbox.Drain()), (std::vector<std::string>{"state 3"}));
}

TEST(WebSocketInbox, OlderGenerationsPostNothing) {
    WebSocketInbox inbox;
    const uint64_t first = inbox.NextGeneration();
    inbox.Post(first, Message("queued before the switch"));
    inbox.PostLatest(first, "state before the switch");
    const uint64_t second = inbox.NextGeneration();
    inbox.Post(first, Message("late"));
    inbox.PostLatest(first, "late state");
    inbox.Post(second, Message("current"));
    EXPECT_EQ(Texts(inbox.Drain()), (std::vector<std::string>{"current"}));
}

// A late snapshot that lands in the slot after the generation moved on is ignored at drain,
// even though it was stored.
TEST(WebSocketInbox, StaleSlotIsIgnoredAtDrain) {
    WebSocketInbox inbox;
    const uint64_t first = inbox.NextGeneration();
    inbox.NextGeneration();
    inbox.PostLatest(first, "stale");  // refused outright
    EXPECT_TRUE(inbox.Drain().empty());
}

TEST(WebSocketInbox, ProducersOnOtherThreadsKeepTheirOrder) {
    WebSocketInbox inbox;
    const uint64_t g = inbox.NextGeneration();
    constexpr int kCount = 20000;
    std::thread a([&] {
        for (int i = 0; i < kCount; ++i) inbox.Post(g, Message("a" + std::to_string(i)));
    });
    std::thread b([&] {
        for (int i = 0; i < kCount; ++i) inbox.PostLatest(g, std::to_string(i));
    });
    int nextA = 0, lastState = -1;
    bool stateOrderOk = true;
    while (nextA < kCount || lastState < kCount - 1) {
        for (const WebSocketEvent& e : inbox.Drain()) {
            if (e.text[0] == 'a') {
                ASSERT_EQ(e.text, "a" + std::to_string(nextA));
                ++nextA;
            } else {
                const int n = std::stoi(e.text);
                stateOrderOk &= n > lastState;
                lastState = n;
            }
        }
    }
    a.join();
    b.join();
    EXPECT_TRUE(stateOrderOk);
    EXPECT_EQ(lastState, kCount - 1);
}

}  // namespace
}  // namespace vex
