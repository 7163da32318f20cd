#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace vex {

// An RSA key held by OpenSSL: the public half of a Google signing key (built from a JWK's n and
// e), or a key pair made here for the development sign-in. Only RS256 (PKCS #1 v1.5 with
// SHA-256) is offered, the one algorithm ID tokens are accepted in. The key is shared between
// threads read-only.
class RsaKey {
public:
    // Keys weaker than this are refused: a JWKS that offers one is not to be trusted.
    static constexpr int kMinimumBits = 2048;

    // From a JWK's base64url modulus and exponent; nothing (and why) when they are not a usable
    // public key.
    static std::optional<RsaKey> FromJwk(std::string_view n, std::string_view e, std::string& error);
    // A new key pair from OpenSSL's generator.
    static std::optional<RsaKey> Generate(int bits = kMinimumBits);

    int Bits() const;
    // The signature is checked in full by OpenSSL; false for any mismatch or malformed input.
    bool VerifyRs256(std::string_view signedPart, std::string_view signature) const;
    // Private keys only; nothing when the key cannot sign.
    std::optional<std::string> SignRs256(std::string_view signedPart) const;
    // The public numbers as a JWK carries them (base64url).
    std::string JwkModulus() const;
    std::string JwkExponent() const;
    // The public key as PEM (SubjectPublicKeyInfo).
    std::string PublicPem() const;

private:
    struct Free {
        void operator()(EVP_PKEY* key) const;
    };
    explicit RsaKey(EVP_PKEY* key) : key_(key, Free{}) {}
    std::string PublicNumber(const char* name) const;

    std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace vex
