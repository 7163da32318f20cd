#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/NetMessage.h"

namespace vex::test {

// A small WebSocket client for the server tests: connects on loopback, sends texts, and reads
// with a time limit so a silent server fails a test instead of hanging it.
class TestClient {
public:
    TestClient();
    ~TestClient();

    // Opens ws://127.0.0.1:port + path with the given Origin header (none when empty).
    bool Connect(uint16_t port, const std::string& path = "/vex-ws", const std::string& origin = "");
    void Send(const std::string& text);
    // The next text message, or nothing after timeout seconds or when the connection ended.
    std::optional<std::string> Read(double timeout);
    // Reads messages until one of the given type (and passing match, when given) arrives.
    std::optional<NetMessage> Await(const std::string& type, double timeout,
                                    const std::function<bool(const NetMessage&, const std::string&)>& match = {});
    bool Closed() const { return closed_; }
    // The server's close frame, once the connection has ended with one (code 0: none came).
    int CloseCode() const;
    std::string CloseReason() const;
    void Drop();  // closes the socket without a goodbye, as a lost connection would
    std::string lastText;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
};

}  // namespace vex::test
