#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vex::test {

// A plain TCP client for the transport's tests: sends whatever bytes a test gives it (half a
// request, a head far too long) and reads with a time limit, so a server that hangs fails the
// test instead of hanging it. It can speak from any loopback address (127.x.y.z) to stand for
// many clients.
class RawClient {
public:
    RawClient();
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Connects to 127.0.0.1:port from the given local address; false when refused.
    bool Connect(uint16_t port, const std::string& from = "127.0.0.1");
    // Makes the socket's receive buffer small (before Connect): a client that stops reading
    // then stops the server's writes within a few kilobytes.
    void SmallReceiveBuffer();
    bool Write(std::string_view bytes);
    // What arrives until the server ends the connection or timeout seconds pass.
    std::string ReadUntilClosed(double timeout);
    // Whether the server has ended the connection (seen by a read).
    bool Closed() const { return closed_; }

    // One HTTP/1.1 request on the connection (kept open unless the reply says otherwise).
    struct Reply {
        int status = 0;
        std::map<std::string, std::string> headers;  // names lower-cased
        std::string body;
        bool keepAlive = false;
    };
    std::optional<Reply> Request(const std::string& method, const std::string& target, const std::string& body = {},
                                 double timeout = 10, const std::map<std::string, std::string>& headers = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
};

}  // namespace vex::test
