/*
 * Makes the random tokens, hashes them for storage and pulls them out of Authorization headers,
 * where BearerToken accepts only what LooksLikeSecretToken passes.
 */
#include "accounts/SecretToken.h"

#include "engine/crypto/RandomId.h"
#include "engine/crypto/Sha256.h"

namespace vex {

// Each random byte becomes two hex digits, so 64 digits need 32 bytes.
std::string NewSecretToken() { return RandomHex(kSecretTokenLength / 2); }

std::string TokenHash(std::string_view token) { return Sha256Hex(token); }

bool LooksLikeSecretToken(std::string_view text) {
    if (text.size() != kSecretTokenLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> BearerToken(std::string_view authorization) {
    constexpr std::string_view scheme = "bearer ";
    if (authorization.size() <= scheme.size()) return std::nullopt;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = authorization[i];
        // Only the scheme is matched in any case; an upper-case digit in the token itself is still
        // refused.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return std::nullopt;
    }
    std::string_view token = authorization.substr(scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    if (!LooksLikeSecretToken(token)) return std::nullopt;
    return std::string(token);
}

}  // namespace vex
