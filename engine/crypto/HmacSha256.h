#pragma once
#include <string>
#include <string_view>

#include "engine/crypto/Sha256.h"

namespace vex {

// HMAC-SHA256 (RFC 2104) for signed tokens and request signatures.
Sha256Digest HmacSha256(std::string_view key, std::string_view message);
std::string HmacSha256Hex(std::string_view key, std::string_view message);

// Comparison whose time does not depend on where the texts differ, for checking a presented
// signature or token against the expected one without leaking how much of it was right.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace vex
