#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/KeySource.h"
#include "accounts/RsaKey.h"

namespace vex {

// The parts of a signed JWT header we look at. "crit" names extensions a reader must
// understand; we understand none, so a token that has any is refused.
struct JwtHeader {
    std::string alg;
    std::string kid;
    std::string typ;
    std::optional<std::vector<std::string>> crit;

    template <class V>
    void Fields(V& v) {
        v("alg", alg);
        v("kid", kid);
        v("typ", typ);
        v("crit", crit);
    }
};

// The claims of an OpenID Connect ID token that the service reads.
struct IdTokenClaims {
    std::string iss;
    std::string sub;
    std::string aud;
    int64_t exp = 0;
    int64_t iat = 0;
    std::string nonce;
    std::string name;

    template <class V>
    void Fields(V& v) {
        v("iss", iss);
        v("sub", sub);
        v("aud", aud);
        v("exp", exp);
        v("iat", iat);
        v("nonce", nonce);
        v("name", name);
    }
};

enum class TokenFault {
    None,
    Malformed,        // not three base64url parts of JSON
    Algorithm,        // anything but RS256, or extensions we do not know
    UnknownKey,       // no trusted key has this id
    KeysUnavailable,  // the trusted keys could not be read: nothing can be checked now
    Signature,
    Issuer,
    Audience,
    Expired,
    IssuedInFuture,
    Nonce,  // missing, or not the one the caller was given
    Subject,
};

const char* TokenFaultText(TokenFault fault);

struct TokenCheck {
    TokenFault fault = TokenFault::None;
    IdTokenClaims claims;  // valid only when fault is None
    int trustIndex = -1;   // which trusted source signed it
    bool ok() const { return fault == TokenFault::None; }
};

// Checks ID tokens: RS256 only, whatever the header asks for (so neither "none" nor an HMAC
// keyed with a public key can pass), the key chosen by kid among the trusted sources, then
// issuer, audience, expiry and issue time (with a small allowance for clocks that disagree) and
// the nonce. The signature is checked before any claim is believed.
class IdTokenVerifier {
public:
    static constexpr int64_t kSkewSeconds = 60;
    static constexpr size_t kMaxTokenBytes = 8192;

    // Tokens signed by a key of this source are accepted from these issuers only, for this
    // audience (the OAuth client id they were issued to) only. The source must outlive the
    // verifier. Returns the source's index, reported in TokenCheck.
    int Trust(KeySource& source, std::vector<std::string> issuers, std::string audience);

    TokenCheck Verify(std::string_view token, std::string_view expectedNonce, int64_t nowMs) const;

private:
    struct Trusted {
        KeySource* source;
        std::vector<std::string> issuers;
        std::string audience;
    };
    std::vector<Trusted> trusted_;
};

// Signs claims as an RS256 JWT: the development sign-in's ID tokens, and the tests' own.
std::optional<std::string> SignIdToken(const RsaKey& key, const std::string& kid, const IdTokenClaims& claims);

}  // namespace vex
