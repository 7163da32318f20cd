#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/RsaKey.h"

namespace vex {

// One key of a JSON Web Key Set as Google publishes them.
struct JwkRecord {
    std::string kty;
    std::string kid;
    std::string use;
    std::string alg;
    std::string n;
    std::string e;

    template <class V>
    void Fields(V& v) {
        v("kty", kty);
        v("kid", kid);
        v("use", use);
        v("alg", alg);
        v("n", n);
        v("e", e);
    }
};

struct JwksRecord {
    std::vector<JwkRecord> keys;

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
    }
};

// The signing keys of a set, by key id. Only RSA signing keys meant for RS256 are taken; a set
// that offers none is refused as a whole, since trusting nothing would look like a working
// configuration.
using JwkKeys = std::map<std::string, std::shared_ptr<const RsaKey>>;

bool ParseJwks(std::string_view text, JwkKeys& out, std::string& error);

// A set of one key, as the development sign-in publishes its own.
std::string JwksText(const std::string& kid, const RsaKey& key);

}  // namespace vex
