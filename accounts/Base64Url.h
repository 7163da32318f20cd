#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Base64 with the URL alphabet and no padding, the encoding of every part of a JWT, of JWK
// numbers and of PKCE challenges. The transform itself is OpenSSL's.
std::string Base64UrlEncode(std::string_view bytes);
// Nothing for a character outside the alphabet, padding, or an impossible length.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace vex
