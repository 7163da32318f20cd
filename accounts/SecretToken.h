#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Sessions, match tickets, nonces and sign-in codes are 256 random bits from OpenSSL, handed out
// as 64 lower-case hex digits. Only their SHA-256 is stored: a copy of the database gives no one
// a way in.
inline constexpr size_t kSecretTokenLength = 64;

// Empty when the generator fails, so no caller can hand out a predictable token.
std::string NewSecretToken();
// The stored form of a token.
std::string TokenHash(std::string_view token);
// True for exactly 64 lower-case hex digits: anything else is refused before it costs a lookup.
bool LooksLikeSecretToken(std::string_view text);
// The token of an "Authorization: Bearer <token>" header; nothing when absent or malformed.
std::optional<std::string> BearerToken(std::string_view authorization);

}  // namespace vex
