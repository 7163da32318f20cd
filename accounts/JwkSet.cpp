/*
 * Converts between key set JSON and usable RSA keys: ParseJwks reads a set and JwksText writes one
 * that ParseJwks takes back.
 */
#include "accounts/JwkSet.h"

#include "engine/json/JsonCodec.h"

namespace vex {

bool ParseJwks(std::string_view text, JwkKeys& out, std::string& error) {
    JwksRecord set;
    if (!FromJson(text, set, &error)) return error = "key set: " + error, false;
    JwkKeys keys;
    for (const JwkRecord& k : set.keys) {
        if (k.kty != "RSA" || k.kid.empty()) continue;
        // use and alg are optional in a JWK, so only a value that contradicts RS256 signing skips
        // the key.
        if (!k.use.empty() && k.use != "sig") continue;
        if (!k.alg.empty() && k.alg != "RS256") continue;
        std::string why;
        auto key = RsaKey::FromJwk(k.n, k.e, why);
        if (!key) return error = "key set: key '" + k.kid + "': " + why, false;
        if (!keys.emplace(k.kid, std::make_shared<const RsaKey>(std::move(*key))).second)
            return error = "key set: key id '" + k.kid + "' appears twice", false;
    }
    if (keys.empty()) return error = "key set: no RS256 signing key", false;
    // Assigned only once the whole set has passed, so a failure leaves the caller's keys
    // untouched.
    out = std::move(keys);
    return true;
}

std::string JwksText(const std::string& kid, const RsaKey& key) {
    JwksRecord set;
    set.keys.push_back({"RSA", kid, "sig", "RS256", key.JwkModulus(), key.JwkExponent()});
    return ToJson(set);
}

}  // namespace vex
