#pragma once
#include <string>
#include <vector>

#include "game/testing/ChildProcess.h"

namespace vex::test {

// The built game server on a free loopback port, its rooms and matches sped up, its data in a
// folder of its own; stopped in the destructor.
class ServerProcess {
public:
    ServerProcess() = default;
    // More switches for the server ("--resume-window", "4"), set before Start.
    std::vector<std::string> flags;
    // Starts `program` and waits (at most `seconds`) for the line that names its address; its
    // output goes to `dataDir` + "-out.txt".
    // False with the reason and the server's output.
    bool Start(const std::string& program, const std::string& dataDir, double timeScale, std::string& error,
               double seconds = 15);
    // "ws://127.0.0.1:PORT/vex-ws"
    const std::string& Url() const { return url_; }
    ChildProcess& Process() { return process_; }

private:
    ChildProcess process_;
    std::string url_;
};

}  // namespace vex::test
