#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vex::test {

// The account test server (account-test-server) as a process of its own: started on a free
// loopback port, ended with SIGTERM when the object goes.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Start(const std::string& program, const std::string& dataDir, std::string& error);
    void Stop();
    uint16_t Port() const { return port_; }
    std::string WebSocketUrl() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/vex-ws"; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace vex::test
