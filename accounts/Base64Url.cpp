/*
 * Translates between raw bytes and unpadded URL-safe Base64 by converting to and from the standard
 * alphabet around OpenSSL's block functions.
 */
#include "accounts/Base64Url.h"

#include <openssl/evp.h>

#include <vector>

namespace vex {

std::string Base64UrlEncode(std::string_view bytes) {
    // Four characters for three bytes, rounded up, plus the terminating zero EVP_EncodeBlock
    // writes: 32 bytes need 44 + 1.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n < 0 ? 0 : n));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // A single left-over character holds six bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string standard;
    standard.reserve(text.size() + 3);
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain) {
            standard.push_back(c);
        } else if (c == '-') {
            standard.push_back('+');
        } else if (c == '_') {
            standard.push_back('/');
        } else {
            return std::nullopt;
        }
    }
    // Restores the stripped padding: 43 characters leave remainder 3, so one sign is added.
    const size_t padding = (4 - standard.size() % 4) % 4;
    standard.append(padding, '=');
    if (standard.empty()) return std::string();
    std::vector<unsigned char> out(standard.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                  static_cast<int>(standard.size()));
    // EVP_DecodeBlock counts padding as zero bytes: 44 characters give 33, less one padding makes
    // 32.
    if (n < 0 || static_cast<size_t>(n) < padding) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n) - padding);
}

}  // namespace vex
