#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vex {

// Requests a minute per client address, as a token bucket: a client may spend a whole minute's
// allowance at once and then gets one more every 60 / perMinute seconds. IPv6 clients count
// per /64, the block one subscriber usually holds, so rotating addresses buys nothing. The table
// is bounded: when it is full of clients still paying off their allowance, a new client waits.
class RateLimiter {
public:
    // perMinute 0 lets everything through.
    explicit RateLimiter(uint32_t perMinute, size_t maxClients = 65536);

    // True when the client may go ahead; otherwise retryAfterSeconds says when to try again.
    bool Allow(const std::string& clientAddress, int64_t nowMs, int& retryAfterSeconds);

private:
    struct Bucket {
        double tokens = 0;
        int64_t updatedMs = 0;
    };
    double Refilled(const Bucket& b, int64_t nowMs) const;
    void DropFullBuckets(int64_t nowMs);

    uint32_t perMinute_;
    size_t maxClients_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The address a limit counts: IPv4 as it is (also when written as an IPv4-mapped IPv6
// address), IPv6 cut to its /64 network.
std::string RateLimitKey(const std::string& clientAddress);

}  // namespace vex
