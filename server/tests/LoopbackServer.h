#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/WebSocketServer.h"

namespace vex::test {

// The real server on a loopback port, serving on its own thread for the life of a test.
class LoopbackServer {
public:
    explicit LoopbackServer(ServerSettings s, std::vector<HttpRoute> routes = {}) : server_(s, tickets_, std::move(routes)) {
        std::string error;
        started_ = server_.Start(error);
        EXPECT_TRUE(started_) << error;
        if (started_)
            thread_ = std::thread([this] {
                server_.Run();
                finished_ = true;
            });
    }
    ~LoopbackServer() {
        server_.Stop();
        if (thread_.joinable()) thread_.join();
    }
    uint16_t Port() const { return server_.Port(); }
    WebSocketServer& Server() { return server_; }
    std::thread::id ThreadId() const { return thread_.get_id(); }
    // Whether Run has returned (after a drain), waiting up to timeout seconds for it.
    bool Finished(double timeout) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (!finished_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return finished_;
    }

private:
    NoAccountTickets tickets_;
    WebSocketServer server_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    bool started_ = false;
};

inline ServerSettings Loopback(double timeScale = 1, double resumeWindow = 60) {
    ServerSettings s;
    s.host = "127.0.0.1";
    s.port = 0;
    s.timeScale = timeScale;
    s.resumeWindow = resumeWindow;
    return s;
}

}  // namespace vex::test
