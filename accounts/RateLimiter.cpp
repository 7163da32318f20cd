/*
 * Keeps a token bucket per client key and refuses a request when less than one token is left.
 * Allow derives the key before locking, then refills the bucket from the time since its last use,
 * so no timer is needed. The caller supplies the clock, and one mutex guards the table.
 */
#include "accounts/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vex {

std::string RateLimitKey(const std::string& clientAddress) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, clientAddress.c_str(), &v6) != 1) return clientAddress;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char text[INET6_ADDRSTRLEN] = {};
    if (std::memcmp(v6.s6_addr, mapped, sizeof mapped) == 0) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, 4);
        inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    std::memset(v6.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

RateLimiter::RateLimiter(uint32_t perMinute, size_t maxClients)
    : perMinute_(perMinute), maxClients_(std::max<size_t>(maxClients, 1)) {}

// At 30 a minute, 2000 ms adds one token; a clock that stepped back adds none.
double RateLimiter::Refilled(const Bucket& b, int64_t nowMs) const {
    const double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - b.updatedMs)) / 60000.0;
    return std::min<double>(perMinute_, b.tokens + elapsed * perMinute_);
}

// A full bucket equals a new client's, so erasing it forgets nothing.
void RateLimiter::DropFullBuckets(int64_t nowMs) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (Refilled(it->second, nowMs) >= perMinute_) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RateLimiter::Allow(const std::string& clientAddress, int64_t nowMs, int& retryAfterSeconds) {
    retryAfterSeconds = 0;
    if (perMinute_ == 0) return true;
    const std::string key = RateLimitKey(clientAddress);
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxClients_) DropFullBuckets(nowMs);
        if (buckets_.size() >= maxClients_) {
            retryAfterSeconds = static_cast<int>(std::ceil(60.0 / perMinute_));
            return false;
        }
        it = buckets_.emplace(key, Bucket{static_cast<double>(perMinute_), nowMs}).first;
    }
    Bucket& b = it->second;
    b.tokens = Refilled(b, nowMs);
    // Never moves back, or the same stretch of time would be credited twice.
    b.updatedMs = std::max(b.updatedMs, nowMs);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // With 0.25 tokens at 30 a minute, 0.75 is lacking, which takes 1.5 seconds and is rounded up
    // to 2.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) * 60.0 / perMinute_)));
    return false;
}

}  // namespace vex
