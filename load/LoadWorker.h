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
    // Loopback source addresses the clients are spread over (127.1.x.y), so a server's limits
    // per address see them as the many players they stand for; 0 leaves the choice to the
    // system (every client from the server's own loopback address). IPv4 only.
    int32_t addresses = 0;
    // The network threads poll instead of sleeping between messages. On loopback a sleeping
    // receiver costs the sender a wake-up per message, a cost no remote player puts on a real
    // server; polling takes it out of the server's figures (and costs the generator its cores).
    bool busyPoll = false;
};

// The source address of client index (1-based) when spread over that many addresses; empty
// when not spread.
std::string LoadSourceAddress(int32_t index, int32_t addresses);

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
