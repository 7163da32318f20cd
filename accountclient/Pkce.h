#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vex::oauth {

// Proof Key for Code Exchange (RFC 7636), S256: the verifier stays in the game, its digest
// travels with the authorization request, and only the holder of the verifier can turn the
// code into a token.
struct Pkce {
    std::string verifier;   // 43 characters of base64url over 32 random bytes
    std::string challenge;  // base64url(SHA-256(verifier)), no padding
};

// Nothing when the system's random generator cannot deliver.
std::optional<Pkce> MakePkce();
std::string PkceChallenge(std::string_view verifier);

// base64url without padding (RFC 4648 §5), over OpenSSL's base64.
std::string Base64UrlEncode(std::string_view bytes);

// An unguessable text for the "state" parameter: base64url of `bytes` random bytes; empty when
// the generator fails.
std::string RandomUrlToken(size_t bytes = 32);

}  // namespace vex::oauth
