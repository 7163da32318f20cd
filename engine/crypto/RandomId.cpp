/*
 * Draws random bytes from OpenSSL and offers them raw or as hex text.
 */
#include "engine/crypto/RandomId.h"

#include <openssl/rand.h>

#include <climits>
#include <vector>

#include "engine/crypto/Hex.h"

namespace vex {

bool RandomBytes(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        // RAND_bytes takes an int count, so larger requests are filled in several chunks; size 0
        // skips the loop and succeeds.
        const int chunk = size > INT_MAX ? INT_MAX : static_cast<int>(size);
        if (RAND_bytes(bytes, chunk) != 1) return false;
        bytes += chunk;
        size -= static_cast<size_t>(chunk);
    }
    return true;
}

std::string RandomHex(size_t byteCount) {
    std::vector<unsigned char> bytes(byteCount);
    if (!RandomBytes(bytes.data(), bytes.size())) return {};
    return HexEncode(bytes.data(), bytes.size());
}

}  // namespace vex
