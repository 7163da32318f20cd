/*
 * Makes the PKCE pair and other random URL tokens by passing random bytes or a SHA-256 digest
 * through one unpadded base64url encoder.
 */
#include "accountclient/Pkce.h"

#include <openssl/evp.h>

#include <vector>

#include "engine/crypto/RandomId.h"
#include "engine/crypto/Sha256.h"

namespace vex::oauth {

std::string Base64UrlEncode(std::string_view bytes) {
    // Four characters per started group of three bytes, plus the terminating NUL: 32 bytes need 4
    // * 11 + 1 = 45.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return text;
}

std::string RandomUrlToken(size_t bytes) {
    std::string raw(bytes, '\0');
    if (bytes == 0 || !RandomBytes(raw.data(), raw.size())) return {};
    return Base64UrlEncode(raw);
}

// The digest covers the verifier's text, not the random bytes behind it.
std::string PkceChallenge(std::string_view verifier) {
    const Sha256Digest digest = Sha256Of(verifier);
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::optional<Pkce> MakePkce() {
    Pkce p;
    p.verifier = RandomUrlToken(32);
    // 32 bytes encode to 44 characters, 43 without the one '='; a failed generator gives an empty
    // text and ends here.
    if (p.verifier.size() != 43) return std::nullopt;
    p.challenge = PkceChallenge(p.verifier);
    return p;
}

}  // namespace vex::oauth
