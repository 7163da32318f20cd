#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vex::test {

// A loopback TCP relay in front of the game server, so a test can do to one player's line what
// a tunnel or a lift does to a phone's: cut every connection through it at once, and for a while
// refuse new ones. The player's program is pointed at Url() and never knows the relay is there.
class TcpRelay {
public:
    TcpRelay() = default;
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // Listens on a free loopback port and forwards to the server of `serverUrl`
    // ("ws://127.0.0.1:PORT/path"). False with the reason.
    bool Start(const std::string& serverUrl, std::string& error);
    // The same URL with the relay's port.
    const std::string& Url() const { return url_; }
    // Closes every relayed connection, both sides, as a dead line would.
    void Cut();
    // While refusing, a new connection is closed as soon as it is accepted.
    void Refuse(bool refusing) { refusing_ = refusing; }
    // Connections accepted and relayed so far.
    int Relayed() const { return relayed_; }

private:
    void Serve();

    std::string url_;
    uint16_t serverPort_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stop_{false}, cut_{false}, refusing_{false};
    std::atomic<int> relayed_{0};
};

}  // namespace vex::test
