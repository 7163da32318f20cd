#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vex::test {

struct TestServerOptions {
    // Serve TLS with this certificate chain and key (PEM files); plain TCP when empty.
    std::string certFile;
    std::string keyFile;
    // WebSocket upgrades with another "Origin" are refused with 403; empty = accept any.
    std::string expectedOrigin;
};

// The bytes /download serves: position-dependent so a shifted or repeated block shows.
std::string TestContent(size_t size);

// A small HTTP and WebSocket server on 127.0.0.1 (a free port), run on its own thread for the
// life of the object.
//
// HTTP: /echo (method, selected headers and body back), /status/N, /redirect/N?code=C (N
// redirects by absolute path, then the echo), /relative/N (relative Locations), /goto?url=U&code=C,
// /nolocation (302 without Location), /hang (never answers), /download?size=N with &chunked=1,
// &stall=M (M bytes, then silence) or &drop=M (M bytes, then the socket closes).
// WebSocket at /ws: echo, except "drop", "close" (code 4000 "bye"), "auth" (the Authorization
// header of the upgrade), "burst N", "later" (answers after 300 ms) and "big N"; an upgrade
// to /hang is never answered.
class TestServer {
public:
    explicit TestServer(TestServerOptions options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    uint16_t Port() const { return port_; }
    bool Tls() const { return !options_.certFile.empty(); }
    std::string HttpBase() const;  // "http(s)://127.0.0.1:port"
    std::string WsBase() const;    // "ws(s)://127.0.0.1:port"

    // Close code of the last WebSocket client that closed properly; 0 while none did.
    int LastCloseCode() const { return lastCloseCode_; }
    int Upgrades() const { return upgrades_; }
    int Requests() const { return requests_; }

    struct Impl;

private:
    TestServerOptions options_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    uint16_t port_ = 0;

public:
    std::atomic<int> lastCloseCode_{0};
    std::atomic<int> upgrades_{0};
    std::atomic<int> requests_{0};
};

// A port on 127.0.0.1 with nobody listening (bound once to find it, then released).
uint16_t ClosedPort();

}  // namespace vex::test
