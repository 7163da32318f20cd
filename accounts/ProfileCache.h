#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vex {

// Profiles as JSON, kept by account and the version the store read them at. "me" asks the
// store only for the current version and answers from here while it is unchanged; any change
// (by this process or another on the same database) moves the version on, so a stale copy is
// never served. Bounded: when full, room is made by dropping older entries.
class ProfileCache {
public:
    explicit ProfileCache(size_t capacity) : capacity_(capacity) {}

    std::shared_ptr<const std::string> Find(const std::string& account, int64_t version);
    void Put(const std::string& account, int64_t version, std::shared_ptr<const std::string> json);

private:
    struct Entry {
        int64_t version = 0;
        uint64_t used = 0;
        std::shared_ptr<const std::string> json;
    };
    size_t capacity_;
    std::mutex mutex_;
    uint64_t clock_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace vex
