#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vex::test {

// Test support: an HTTPS server on 127.0.0.1 (a free port) whose every answer a test decides.
// Its records are its own (not the engine's HttpRequest or the server's ServiceRequest), so a
// test binary can hold it beside either side of the game.
struct ScriptedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;
    std::string peer;  // the client's address
    std::string Header(const std::string& lowerName) const {
        for (const auto& [k, v] : headers)
            if (k == lowerName) return v;
        return {};
    }
};

// Tests write replies as {status, headers, body}; the fields after those keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
struct ScriptedReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, the body is this file's bytes from fileOffset, fileLength of them.
    std::string filePath;
    uint64_t fileOffset = 0;
    uint64_t fileLength = 0;
    // No Content-Length: the body ends when the connection closes, so it can run past any size.
    bool unframed = false;
    // The body stops after this many bytes until `resume` says go on (asked every 10 ms on the
    // server's thread), so a test can look at a download halfway; 0: no stop.
    uint64_t pauseAfter = 0;
    std::function<bool()> resume;
};

using ScriptedHandler = std::function<ScriptedReply(const ScriptedRequest&)>;

class ScriptedHttpsServer {
public:
    // TLS with this certificate chain and key (PEM files). The handler runs on the server's
    // thread, one request at a time.
    ScriptedHttpsServer(const std::string& certFile, const std::string& keyFile, ScriptedHandler handler);
    ~ScriptedHttpsServer();
    ScriptedHttpsServer(const ScriptedHttpsServer&) = delete;
    ScriptedHttpsServer& operator=(const ScriptedHttpsServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    int Requests() const { return requests_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    uint16_t port_ = 0;

public:
    std::atomic<int> requests_{0};
};

// A program started for a test, stopped (SIGTERM, then waited for) when the object goes. Its
// first stdout line is read as "port N".
class HostProcess {
public:
    HostProcess(const std::string& program, const std::vector<std::string>& args);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    bool Ok() const { return port_ != 0; }
    const std::string& Error() const { return error_; }
    uint16_t Port() const { return port_; }

private:
    int pid_ = -1;
    int out_ = -1;
    uint16_t port_ = 0;
    std::string error_;
};

}  // namespace vex::test
