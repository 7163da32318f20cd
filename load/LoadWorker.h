#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "load/LoadStats.h"

namespace vex {

struct LoadOptions {
    std::string host = "127.0.0.1";  // loopback only: the generator never loads someone else's server
    uint16_t port = 8765;
    std::string path = "/vex-ws";
    std::string origin;              // sent as "Origin" when set
    std::string gameMode = "ffa";
    double orderPeriod = 2.0;        // seconds between one client's orders, like a bot's thinking
};

// Seconds on the steady clock every part of the generator shares.
double LoadNow();

// One network thread and the clients it runs. Every client is a WebSocket that joins a quick
// match, readies in each lobby, plays orders like a bot, asks for a rematch at the end and
// measures each snapshot's delay. The clients of one worker share its parser and record, so a
// snapshot costs no allocation once the buffers have grown.
class LoadWorker {
public:
    LoadWorker(const LoadOptions& options, const std::atomic<bool>& measuring);
    ~LoadWorker();
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;

    // Opens one more client (any thread).
    void AddClient(int32_t index);
    // Serves on the calling thread until Stop.
    void Run();
    // Closes the clients and ends Run (any thread).
    void Stop();
    // Clients that received a snapshot within the last second (any thread; waits for the worker).
    int32_t Held();
    // Read after Run has returned.
    const LoadStats& Stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vex
