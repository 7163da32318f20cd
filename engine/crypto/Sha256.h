#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace vex {

using Sha256Digest = std::array<uint8_t, 32>;

// Incremental SHA-256 for data that arrives in pieces (a download, a file read in blocks).
// Finish may be called once; afterwards Update and Finish are refused.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool Update(const void* data, size_t size);
    bool Update(std::string_view bytes) { return Update(bytes.data(), bytes.size()); }
    std::optional<Sha256Digest> Finish();
    // 64 lower-case hex digits; empty when the digest could not be finished.
    std::string FinishHex();

private:
    EVP_MD_CTX* ctx_ = nullptr;
    bool finished_ = false;
};

Sha256Digest Sha256Of(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// Streams the file in blocks so a package of any size costs a fixed amount of memory. Nothing
// (and the reason in *error) when the file cannot be opened or read.
std::optional<std::string> Sha256FileHex(const std::string& path, std::string* error = nullptr);

}  // namespace vex
