#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace vex {

// One GET of a key set: https with the system's certificate authorities and the host name
// checked, or plain http to this machine only (a local stand-in in tests and development).
struct KeyFetchResult {
    bool ok = false;  // a 200 answer arrived whole
    int status = 0;
    std::string body;
    std::string cacheControl;  // the Cache-Control header, for when to fetch again
    std::string error;         // why it failed, for the log
};

struct KeyFetchOptions {
    int timeoutMs = 10000;
    size_t maxBytes = 1 << 20;
    std::string caFile;  // added to the system's authorities (a private test CA)
};

KeyFetchResult FetchKeySet(const std::string& url, const KeyFetchOptions& options);

using KeyFetcher = std::function<KeyFetchResult(const std::string& url)>;

}  // namespace vex
