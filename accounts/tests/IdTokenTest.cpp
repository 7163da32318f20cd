// ID token checks: every way a token can be wrong is refused, with its own reason.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/AccountSystem.h"
#include "accounts/Base64Url.h"
#include "accounts/IdToken.h"
#include "accounts/JwkSet.h"
#include "accounts/tests/AccountTestSupport.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {
namespace {

constexpr int64_t kNowMs = 1750000000000;
constexpr int64_t kNow = kNowMs / 1000;
const std::string kNonce = "nonce-1";

struct Verifiers {
    FixedKeySource google{JwkKeys{{kTestKid, std::make_shared<const RsaKey>(TestKey())}}};
    FixedKeySource dev{JwkKeys{{"dev-key", std::make_shared<const RsaKey>(OtherKey())}}};
    IdTokenVerifier verifier;
    Verifiers() {
        verifier.Trust(google, GoogleIssuers(), kClientId);
        verifier.Trust(dev, {"vexmora-dev-login"}, "vexmora-dev-client");
    }
};

std::string Signed(const std::string& header, const std::string& payload, const RsaKey& key) {
    const std::string part = Base64UrlEncode(header) + "." + Base64UrlEncode(payload);
    return part + "." + Base64UrlEncode(*key.SignRs256(part));
}

std::string Hs256(const std::string& payload, const std::string& secret) {
    const std::string header = R"({"alg":"HS256","kid":"test-key-1","typ":"JWT"})";
    const std::string part = Base64UrlEncode(header) + "." + Base64UrlEncode(payload);
    const Sha256Digest mac = HmacSha256(secret, part);
    return part + "." + Base64UrlEncode(std::string(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

TEST(IdTokenTest, AGoodTokenPasses) {
    Verifiers v;
    for (const char* issuer : {"accounts.google.com", "https://accounts.google.com"}) {
        IdTokenClaims c = GoogleClaims(kNonce, kNow);
        c.iss = issuer;
        const TokenCheck check = v.verifier.Verify(Mint(c), kNonce, kNowMs);
        ASSERT_TRUE(check.ok()) << issuer << ": " << TokenFaultText(check.fault);
        EXPECT_EQ(check.claims.sub, "1000001");
        EXPECT_EQ(check.trustIndex, 0);
    }
    // Clocks a little apart still agree.
    IdTokenClaims early = GoogleClaims(kNonce, kNow);
    early.iat = kNow + 30;
    EXPECT_TRUE(v.verifier.Verify(Mint(early), kNonce, kNowMs).ok());
    IdTokenClaims late = GoogleClaims(kNonce, kNow);
    late.iat = kNow - 3630;
    late.exp = kNow - 30;
    EXPECT_TRUE(v.verifier.Verify(Mint(late), kNonce, kNowMs).ok());
}

TEST(IdTokenTest, EveryForgeryAndMismatchIsRefused) {
    Verifiers v;
    const std::string payload = ToJson(GoogleClaims(kNonce, kNow));
    const std::string good = Mint(GoogleClaims(kNonce, kNow));
    auto with = [](std::function<void(IdTokenClaims&)> change) {
        IdTokenClaims c = GoogleClaims(kNonce, kNow);
        change(c);
        return Mint(c);
    };
    // The signature of one token on the claims of another.
    const std::string forged = [&] {
        const std::string other = with([](IdTokenClaims& c) { c.sub = "999"; });
        return good.substr(0, good.rfind('.')) + other.substr(other.rfind('.'));
    }();
    const std::string tampered = [&] {
        std::string t = good;
        const size_t dot = t.find('.');
        IdTokenClaims c = GoogleClaims(kNonce, kNow);
        c.sub = "999";
        return t.substr(0, dot + 1) + Base64UrlEncode(ToJson(c)) + t.substr(t.rfind('.'));
    }();
    struct Case {
        const char* what;
        std::string token;
        std::string nonce;
        TokenFault fault;
    };
    const std::vector<Case> cases = {
        {"forged signature", forged, kNonce, TokenFault::Signature},
        {"claims changed after signing", tampered, kNonce, TokenFault::Signature},
        {"signed with another key under our key id", Mint(GoogleClaims(kNonce, kNow), kTestKid, OtherKey()), kNonce,
         TokenFault::Signature},
        {"signed with a key we do not know", Mint(GoogleClaims(kNonce, kNow), "stranger", OtherKey()), kNonce,
         TokenFault::UnknownKey},
        {"no key id", Signed(R"({"alg":"RS256"})", payload, TestKey()), kNonce, TokenFault::UnknownKey},
        {"alg none", RawToken(R"({"alg":"none","kid":"test-key-1"})", payload, ""), kNonce, TokenFault::Algorithm},
        {"alg None", RawToken(R"({"alg":"None","kid":"test-key-1"})", payload, ""), kNonce, TokenFault::Algorithm},
        {"HS256 keyed with the public key PEM", Hs256(payload, TestKey().PublicPem()), kNonce, TokenFault::Algorithm},
        {"HS256 keyed with the JWK modulus", Hs256(payload, *Base64UrlDecode(TestKey().JwkModulus())), kNonce,
         TokenFault::Algorithm},
        {"RS512", Signed(R"({"alg":"RS512","kid":"test-key-1"})", payload, TestKey()), kNonce, TokenFault::Algorithm},
        {"critical extension", Signed(R"({"alg":"RS256","kid":"test-key-1","crit":["b64"]})", payload, TestKey()),
         kNonce, TokenFault::Algorithm},
        {"wrong audience", with([](IdTokenClaims& c) { c.aud = "someone-else.apps.googleusercontent.com"; }), kNonce,
         TokenFault::Audience},
        {"wrong issuer", with([](IdTokenClaims& c) { c.iss = "https://evil.example"; }), kNonce, TokenFault::Issuer},
        {"Google key, development issuer", with([](IdTokenClaims& c) { c.iss = "vexmora-dev-login"; }), kNonce,
         TokenFault::Issuer},
        {"development key, Google issuer", Mint(GoogleClaims(kNonce, kNow), "dev-key", OtherKey()), kNonce,
         TokenFault::Issuer},
        {"development key, Google's audience",
         [] {
             IdTokenClaims c = GoogleClaims(kNonce, kNow);
             c.iss = "vexmora-dev-login";
             return Mint(c, "dev-key", OtherKey());
         }(),
         kNonce, TokenFault::Audience},
        {"expired", with([](IdTokenClaims& c) { c.iat = kNow - 7200, c.exp = kNow - 3600; }), kNonce,
         TokenFault::Expired},
        {"expired beyond the skew", with([](IdTokenClaims& c) { c.iat = kNow - 7200, c.exp = kNow - 61; }), kNonce,
         TokenFault::Expired},
        {"issued in the future", with([](IdTokenClaims& c) { c.iat = kNow + 600, c.exp = kNow + 4200; }), kNonce,
         TokenFault::IssuedInFuture},
        {"missing nonce", with([](IdTokenClaims& c) { c.nonce.clear(); }), kNonce, TokenFault::Nonce},
        {"another client's nonce", good, "nonce-2", TokenFault::Nonce},
        {"no nonce expected", good, "", TokenFault::Nonce},
        {"no subject", with([](IdTokenClaims& c) { c.sub.clear(); }), kNonce, TokenFault::Subject},
        {"two parts", good.substr(0, good.rfind('.')), kNonce, TokenFault::Malformed},
        {"four parts", good + ".x", kNonce, TokenFault::Malformed},
        {"not base64url", good.substr(0, good.size() - 2) + "+/", kNonce, TokenFault::Malformed},
        {"header not JSON", RawToken("alg RS256", payload, "x"), kNonce, TokenFault::Malformed},
        {"exp as text", Signed(R"({"alg":"RS256","kid":"test-key-1"})",
                               R"({"iss":"accounts.google.com","sub":"1","aud":")" + std::string(kClientId) +
                                   R"(","exp":"9999999999","iat":1,"nonce":"nonce-1"})",
                               TestKey()),
         kNonce, TokenFault::Malformed},
        {"empty", "", kNonce, TokenFault::Malformed},
        {"oversized", std::string(IdTokenVerifier::kMaxTokenBytes + 1, 'a'), kNonce, TokenFault::Malformed},
    };
    for (const Case& c : cases) {
        const TokenCheck check = v.verifier.Verify(c.token, c.nonce, kNowMs);
        EXPECT_EQ(check.fault, c.fault) << c.what << ": got " << TokenFaultText(check.fault);
        EXPECT_TRUE(check.claims.sub.empty()) << c.what;
    }
}

TEST(IdTokenTest, UnreadableKeysAreToldApartFromUnknownOnes) {
    struct Broken final : KeySource {
        KeyLookup Find(const std::string&, int64_t) override { return {nullptr, true}; }
    } broken;
    IdTokenVerifier verifier;
    verifier.Trust(broken, GoogleIssuers(), kClientId);
    EXPECT_EQ(verifier.Verify(Mint(GoogleClaims(kNonce, kNow)), kNonce, kNowMs).fault, TokenFault::KeysUnavailable);
    IdTokenVerifier noAudience;
    FixedKeySource keys(JwkKeys{{kTestKid, std::make_shared<const RsaKey>(TestKey())}});
    noAudience.Trust(keys, GoogleIssuers(), "");
    EXPECT_EQ(noAudience.Verify(Mint(GoogleClaims(kNonce, kNow)), kNonce, kNowMs).fault, TokenFault::Audience);
}

TEST(JwkSetTest, TakesRsaSigningKeysAndRefusesTheRest) {
    JwkKeys keys;
    std::string error;
    ASSERT_TRUE(ParseJwks(JwksText(kTestKid, TestKey()), keys, error)) << error;
    ASSERT_EQ(keys.count(kTestKid), 1u);
    EXPECT_EQ(keys[kTestKid]->JwkModulus(), TestKey().JwkModulus());

    const std::string n = TestKey().JwkModulus();
    const std::string e = TestKey().JwkExponent();
    auto key = [&](const std::string& fields) { return R"({"keys":[)" + fields + "]}"; };
    // Keys of other kinds are passed over; a set left with none is refused.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"empty set", R"({"keys":[]})"},
        {"not JSON", "keys"},
        {"EC key only", key(R"({"kty":"EC","kid":"a","crv":"P-256","x":"AA","y":"AA"})")},
        {"encryption key only", key(R"({"kty":"RSA","kid":"a","use":"enc","n":")" + n + R"(","e":")" + e + "\"}")},
        {"RS384 key only", key(R"({"kty":"RSA","kid":"a","alg":"RS384","n":")" + n + R"(","e":")" + e + "\"}")},
        {"short modulus", key(R"({"kty":"RSA","kid":"a","n":")" + n.substr(0, 100) + R"(","e":")" + e + "\"}")},
        {"even exponent", key(R"({"kty":"RSA","kid":"a","n":")" + n + R"(","e":"AAI"})")},
        {"broken base64", key(R"({"kty":"RSA","kid":"a","n":"***","e":")" + e + "\"}")},
        {"same id twice", key(R"({"kty":"RSA","kid":"a","n":")" + n + R"(","e":")" + e + R"("},{"kty":"RSA","kid":"a","n":")" +
                              n + R"(","e":")" + e + "\"}")},
    };
    for (const auto& [what, text] : refused) {
        JwkKeys out;
        EXPECT_FALSE(ParseJwks(text, out, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

}  // namespace
}  // namespace vex::test
