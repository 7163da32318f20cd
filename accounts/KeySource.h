#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "accounts/JwkSet.h"
#include "accounts/RsaKey.h"

namespace vex {

struct KeyLookup {
    std::shared_ptr<const RsaKey> key;  // null: not found
    bool unavailable = false;           // the keys could not be read at all, so nothing can be checked
};

// Where the signing keys an ID token is checked against come from. Sources are used from many
// request threads at once.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The key with this id, re-reading the keys first when they may have changed.
    virtual KeyLookup Find(const std::string& kid, int64_t nowMs) = 0;
};

// A fixed set: the development sign-in's own key.
class FixedKeySource final : public KeySource {
public:
    explicit FixedKeySource(JwkKeys keys) : keys_(std::move(keys)) {}
    KeyLookup Find(const std::string& kid, int64_t) override;

private:
    const JwkKeys keys_;
};

// A JWKS file, read again whenever it changes on disk (a new file renamed over it, or the same
// one rewritten). A change that does not parse keeps the keys read before, and says so once.
class JwksFileSource final : public KeySource {
public:
    using Log = std::function<void(const std::string&)>;
    JwksFileSource(std::string path, Log log);
    KeyLookup Find(const std::string& kid, int64_t nowMs) override;

private:
    struct Stamp {
        int64_t mtimeNs = -1;
        int64_t size = -1;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    void ReloadIfChanged();

    const std::string path_;
    Log log_;
    std::mutex mutex_;
    Stamp stamp_;
    JwkKeys keys_;
};

}  // namespace vex
