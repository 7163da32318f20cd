/*
 * Caches a fetched key set and answers lookups by key id from it. Find decides when to call
 * Refresh, which replaces the keys only after a good fetch and parse and sets the next due time
 * either way. All of this state is guarded by the mutex Find takes, so Refresh must run with it
 * held.
 */
#include "accounts/JwksUrlSource.h"

#include <algorithm>
#include <cctype>

namespace vex {

int64_t CacheMaxAgeMs(const std::string& cacheControl) {
    constexpr int64_t kLongestLifeSeconds = JwksUrlSource::kLongestLifeMs / 1000;
    std::string lower = cacheControl;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("max-age=");
    if (at == std::string::npos) return -1;
    int64_t seconds = 0;
    size_t i = at + 8;
    if (i >= lower.size() || !std::isdigit(static_cast<unsigned char>(lower[i]))) return -1;
    for (; i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i])); ++i) {
        seconds = seconds * 10 + (lower[i] - '0');
        // Stops as soon as the cap is passed, so a long run of digits cannot overflow.
        if (seconds > kLongestLifeSeconds) break;
    }
    return std::min<int64_t>(seconds, kLongestLifeSeconds) * 1000;
}

JwksUrlSource::JwksUrlSource(std::string url, KeyFetcher fetch, Log log)
    : url_(std::move(url)), fetch_(std::move(fetch)), log_(std::move(log)) {}

void JwksUrlSource::Refresh(int64_t nowMs) {
    attempted_ = true;
    lastAttemptMs_ = nowMs;
    const KeyFetchResult got = fetch_(url_);
    std::string error = got.error;
    JwkKeys keys;
    if (got.ok && ParseJwks(got.body, keys, error)) {
        keys_ = std::move(keys);
        const int64_t maxAge = CacheMaxAgeMs(got.cacheControl);
        // A max-age of 0 becomes one minute, so the server cannot ask for a fetch per lookup.
        const int64_t life = maxAge < 0 ? kDefaultLifeMs : std::clamp(maxAge, kRetryMs, kLongestLifeMs);
        freshUntilMs_ = nowMs + life;
        return;
    }
    // Try again after the retry pause, not at every request.
    freshUntilMs_ = nowMs + kRetryMs;
    if (log_) log_("Accounts: cannot fetch the key set " + url_ + ": " + error);
}

KeyLookup JwksUrlSource::Find(const std::string& kid, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!attempted_ || nowMs >= freshUntilMs_) Refresh(nowMs);
    auto it = keys_.find(kid);
    // A Refresh just above set lastAttemptMs_ to nowMs, so this cannot fetch twice in one call.
    if (it == keys_.end() && !keys_.empty() && nowMs - lastAttemptMs_ >= kRetryMs) {
        Refresh(nowMs);
        it = keys_.find(kid);
    }
    if (keys_.empty()) return {nullptr, true};
    return {it == keys_.end() ? nullptr : it->second, false};
}

}  // namespace vex
