/*
 * Computes keyed SHA-256 tags with OpenSSL, raw or as hex, and compares texts without stopping at
 * the first difference.
 */
#include "engine/crypto/HmacSha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/crypto/Hex.h"

namespace vex {

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char kEmpty = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
    HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
    return digest;
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    const Sha256Digest digest = HmacSha256(key, message);
    return HexEncode(digest.data(), digest.size());
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads a.size() bytes from both buffers, so unequal lengths must be turned away
    // first.
    if (a.size() != b.size()) return false;
    // Empty views may hold null pointers, so they are settled before any data is touched.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vex
