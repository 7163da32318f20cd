#pragma once
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "server/WebSocketServer.h"

namespace vex::test {

// The real server on a loopback port, serving on its own thread for the life of a test.
class LoopbackServer {
public:
    explicit LoopbackServer(ServerSettings s) : server_(s, tickets_) {
        std::string error;
        started_ = server_.Start(error);
        EXPECT_TRUE(started_) << error;
        if (started_) thread_ = std::thread([this] { server_.Run(); });
    }
    ~LoopbackServer() {
        server_.Stop();
        if (thread_.joinable()) thread_.join();
    }
    uint16_t Port() const { return server_.Port(); }

private:
    NoAccountTickets tickets_;
    WebSocketServer server_;
    std::thread thread_;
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
