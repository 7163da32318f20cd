#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "accounts/KeyFetch.h"
#include "accounts/KeySource.h"

namespace vex {

// A JWKS published at an address (Google's certificates). Fetched on first use, again when the
// answer's Cache-Control max-age runs out (kept between a minute and a day), and early when a
// token names a key id not seen yet, since Google rotates keys, but never more than once a
// minute: a stream of made-up key ids must not turn into a stream of fetches. A failed fetch
// keeps the keys that were good.
class JwksUrlSource final : public KeySource {
public:
    using Log = std::function<void(const std::string&)>;
    static constexpr int64_t kRetryMs = 60 * 1000;
    static constexpr int64_t kDefaultLifeMs = 60 * 60 * 1000;
    static constexpr int64_t kLongestLifeMs = 24 * 60 * 60 * 1000;

    JwksUrlSource(std::string url, KeyFetcher fetch, Log log);
    KeyLookup Find(const std::string& kid, int64_t nowMs) override;

private:
    void Refresh(int64_t nowMs);

    const std::string url_;
    KeyFetcher fetch_;
    Log log_;
    std::mutex mutex_;
    JwkKeys keys_;
    int64_t freshUntilMs_ = 0;
    int64_t lastAttemptMs_ = 0;
    bool attempted_ = false;
};

// The max-age of a Cache-Control header in milliseconds; -1 when it has none.
int64_t CacheMaxAgeMs(const std::string& cacheControl);

}  // namespace vex
