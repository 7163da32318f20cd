/*
 * Wraps an OpenSSL RSA key: it is built from a base64url modulus and exponent or freshly
 * generated, then signs or verifies with SHA-256 and exports its public half. FromJwk makes a
 * public-only key, so SignRs256 fails on it and needs one from Generate. OpenSSL objects are held
 * in unique_ptrs, so an early return frees whatever was made before it.
 */
#include "accounts/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <vector>

#include "accounts/Base64Url.h"

namespace vex {
namespace {

// These deleters let unique_ptr release each OpenSSL type with its own free function.
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

// Reads the bytes as an unsigned big-endian number: 01 00 01 gives 65537. The result is null if
// OpenSSL cannot allocate it.
std::unique_ptr<BIGNUM, BnFree> Number(const std::string& bytes) {
    return std::unique_ptr<BIGNUM, BnFree>(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
}

}  // namespace

void RsaKey::Free::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

std::optional<RsaKey> RsaKey::FromJwk(std::string_view n, std::string_view e, std::string& error) {
    const auto modulus = Base64UrlDecode(n);
    const auto exponent = Base64UrlDecode(e);
    // Empty input is refused here because it would otherwise be read as the number 0.
    if (!modulus || !exponent || modulus->empty() || exponent->empty())
        return error = "n and e must be base64url numbers", std::nullopt;
    auto bn = Number(*modulus);
    auto be = Number(*exponent);
    if (!bn || !be) return error = "cannot read n and e", std::nullopt;
    // Counts significant bits, so leading zero bytes cannot lift a short modulus over the limit.
    if (BN_num_bits(bn.get()) < kMinimumBits)
        return error = "RSA key shorter than " + std::to_string(kMinimumBits) + " bits", std::nullopt;
    // An even exponent, 0 included, has no matching private exponent. With 1, a signature would be
    // just the padded hash, which needs no private key to produce.
    if (!BN_is_odd(be.get()) || BN_is_one(be.get())) return error = "unusable RSA exponent", std::nullopt;

    // The builder keeps references to bn and be until OSSL_PARAM_BLD_to_param copies them, so both
    // must stay alive until then.
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> build(OSSL_PARAM_BLD_new());
    if (!build || OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, bn.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, be.get()) != 1)
        return error = "OpenSSL could not take the key", std::nullopt;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // Owned by nobody until it is handed to RsaKey on the last line.
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || !key)
        return error = "OpenSSL refused the key", std::nullopt;
    return RsaKey(key);
}

// Makes a full pair, private part included. Ask for at least kMinimumBits if FromJwk is to accept
// the exported numbers.
std::optional<RsaKey> RsaKey::Generate(int bits) {
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1 || EVP_PKEY_generate(ctx.get(), &key) != 1 || !key)
        return std::nullopt;
    return RsaKey(key);
}

int RsaKey::Bits() const { return EVP_PKEY_get_bits(key_.get()); }

// A 2048-bit key needs a signature of 256 bytes; another length is refused before any hashing.
// OpenSSL errors also end as false.
bool RsaKey::VerifyRs256(std::string_view signedPart, std::string_view signature) const {
    // A PKCS #1 signature is exactly as long as the modulus.
    if (signature.size() != static_cast<size_t>(EVP_PKEY_get_size(key_.get()))) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Belongs to ctx and is freed with it, so it gets no unique_ptr.
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key_.get()) != 1) return false;
    if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) return false;
    // The result is 1 for a match, 0 for a mismatch and possibly negative for an error, so it is
    // compared with 1 and not used as a truth value.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size()) == 1;
}

std::optional<std::string> RsaKey::SignRs256(std::string_view signedPart) const {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key_.get()) != 1) return std::nullopt;
    if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) return std::nullopt;
    size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(signedPart.data());
    // The first call, without a buffer, only asks for the largest size; the second signs and sets
    // size to the length written, to which the string is then cut.
    if (EVP_DigestSign(ctx.get(), nullptr, &size, data, signedPart.size()) != 1) return std::nullopt;
    std::string signature(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, data,
                       signedPart.size()) != 1)
        return std::nullopt;
    signature.resize(size);
    return signature;
}

// OpenSSL allocates the number for the caller, hence the unique_ptr. The bytes come out big-endian
// without leading zeros, the form a JWK uses and FromJwk reads back.
std::string RsaKey::PublicNumber(const char* name) const {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key_.get(), name, &raw) != 1 || !raw) return {};
    std::unique_ptr<BIGNUM, BnFree> number(raw);
    std::string bytes(static_cast<size_t>(BN_num_bytes(number.get())), '\0');
    BN_bn2bin(number.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    return Base64UrlEncode(bytes);
}

std::string RsaKey::JwkModulus() const { return PublicNumber(OSSL_PKEY_PARAM_RSA_N); }
std::string RsaKey::JwkExponent() const { return PublicNumber(OSSL_PKEY_PARAM_RSA_E); }

std::string RsaKey::PublicPem() const {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) return {};
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied out by length before bio is
    // freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace vex
