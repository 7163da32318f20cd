/*
 * Computes SHA-256 digests through OpenSSL, for data in pieces, in memory or in a file. The Sha256
 * object owns one digest context, fed by Update and closed by Finish. Sha256FileHex drives such an
 * object block by block, while Sha256Of hashes a whole buffer in one call.
 */
#include "engine/crypto/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/crypto/Hex.h"

namespace vex {

// A null ctx_ records a failed set-up; Update and Finish test for it and refuse, since a
// constructor has no result to return.
Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx_);
        ctx_ = nullptr;
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

bool Sha256::Update(const void* data, size_t size) {
    if (!ctx_ || finished_) return false;
    // An empty piece succeeds without reaching OpenSSL, so its data pointer may be null.
    return size == 0 || EVP_DigestUpdate(ctx_, data, size) == 1;
}

std::optional<Sha256Digest> Sha256::Finish() {
    if (!ctx_ || finished_) return std::nullopt;
    // Set before the final call, so a finish that fails cannot be tried again either.
    finished_ = true;
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_, digest.data(), &length) != 1 || length != digest.size()) return std::nullopt;
    return digest;
}

std::string Sha256::FinishHex() {
    const auto digest = Finish();
    return digest ? HexEncode(digest->data(), digest->size()) : std::string();
}

Sha256Digest Sha256Of(std::string_view bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // The one-shot form cannot fail for an in-memory buffer short of an allocation failure;
    // then the digest stays zero, which never matches a real one.
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

std::string Sha256Hex(std::string_view bytes) {
    const Sha256Digest digest = Sha256Of(bytes);
    return HexEncode(digest.data(), digest.size());
}

std::optional<std::string> Sha256FileHex(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail("cannot open " + path + ": " + std::strerror(errno));
    Sha256 hasher;
    std::vector<char> block(1 << 16);
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(block.data(), 1, block.size(), file);
        if (n > 0 && !hasher.Update(block.data(), n)) ok = false;
        // A short read means end of file or an error. A file of exactly 65536 bytes needs a second
        // read, which returns 0.
        if (n < block.size()) break;
    }
    // The error flag belongs to the stream, so it must be read before fclose.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return fail("cannot read " + path);
    std::string hex = ok ? hasher.FinishHex() : std::string();
    if (hex.empty()) return fail("digest failed for " + path);
    return hex;
}

}  // namespace vex
