/*
 * Turns a token string into checked claims, or into one fault naming the check that refused it.
 * Trust has to come first: Verify asks the registered key sources in the order they were added,
 * and with none registered no token passes. Verify splits and decodes the text, picks a key by the
 * header's kid, checks the signature over the raw text and only then parses the payload.
 * SignIdToken builds the same three-part form, so its output can go back through Verify.
 */
#include "accounts/IdToken.h"

#include <algorithm>

#include "accounts/Base64Url.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/json/JsonCodec.h"

namespace vex {

const char* TokenFaultText(TokenFault fault) {
    switch (fault) {
        case TokenFault::None: return "valid";
        case TokenFault::Malformed: return "malformed token";
        case TokenFault::Algorithm: return "algorithm not accepted";
        case TokenFault::UnknownKey: return "unknown signing key";
        case TokenFault::KeysUnavailable: return "signing keys unavailable";
        case TokenFault::Signature: return "bad signature";
        case TokenFault::Issuer: return "wrong issuer";
        case TokenFault::Audience: return "wrong audience";
        case TokenFault::Expired: return "expired";
        case TokenFault::IssuedInFuture: return "issued in the future";
        case TokenFault::Nonce: return "nonce mismatch";
        case TokenFault::Subject: return "no subject";
    }
    return "unknown";
}

int IdTokenVerifier::Trust(KeySource& source, std::vector<std::string> issuers, std::string audience) {
    trusted_.push_back({&source, std::move(issuers), std::move(audience)});
    return static_cast<int>(trusted_.size()) - 1;
}

TokenCheck IdTokenVerifier::Verify(std::string_view token, std::string_view expectedNonce, int64_t nowMs) const {
    TokenCheck check;
    // Clears the claims and index along with setting the fault, so a refused token leaves nothing
    // to use by mistake.
    auto fail = [&](TokenFault f) {
        check.fault = f;
        check.claims = {};
        check.trustIndex = -1;
        return check;
    };
    if (token.empty() || token.size() > kMaxTokenBytes) return fail(TokenFault::Malformed);
    const size_t dot1 = token.find('.');
    // With no first dot, dot2 stays npos too, so the next test catches zero or one dot as well as
    // a third. For "a.b.c" the dots are at 1 and 3.
    const size_t dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
        return fail(TokenFault::Malformed);
    const auto headerText = Base64UrlDecode(token.substr(0, dot1));
    const auto payloadText = Base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1));
    const auto signature = Base64UrlDecode(token.substr(dot2 + 1));
    if (!headerText || !payloadText || !signature) return fail(TokenFault::Malformed);

    JwtHeader header;
    if (!FromJson(*headerText, header)) return fail(TokenFault::Malformed);
    // The algorithm is ours to choose, never the token's.
    if (header.alg != "RS256" || header.crit) return fail(TokenFault::Algorithm);
    if (header.kid.empty()) return fail(TokenFault::UnknownKey);

    // Remembered across all sources asked: if one could not be read and the others lack the kid,
    // the key may be in the unread one, so the answer is KeysUnavailable, not UnknownKey.
    bool unavailable = false;
    int index = -1;
    std::shared_ptr<const RsaKey> key;
    for (size_t i = 0; i < trusted_.size() && !key; ++i) {
        KeyLookup found = trusted_[i].source->Find(header.kid, nowMs);
        unavailable = unavailable || found.unavailable;
        if (found.key) key = std::move(found.key), index = static_cast<int>(i);
    }
    if (!key) return fail(unavailable ? TokenFault::KeysUnavailable : TokenFault::UnknownKey);
    // The signature covers the encoded text before the second dot, so that text is checked as
    // received, never re-encoded.
    if (!key->VerifyRs256(token.substr(0, dot2), *signature)) return fail(TokenFault::Signature);

    IdTokenClaims claims;
    if (!FromJson(*payloadText, claims)) return fail(TokenFault::Malformed);
    const Trusted& trusted = trusted_[static_cast<size_t>(index)];
    if (std::find(trusted.issuers.begin(), trusted.issuers.end(), claims.iss) == trusted.issuers.end())
        return fail(TokenFault::Issuer);
    if (trusted.audience.empty() || claims.aud != trusted.audience) return fail(TokenFault::Audience);
    const int64_t now = nowMs / 1000;
    // With exp 1000 the token still passes at second 1059 and is refused from 1060.
    if (claims.exp + kSkewSeconds <= now) return fail(TokenFault::Expired);
    if (claims.iat > now + kSkewSeconds || claims.iat > claims.exp) return fail(TokenFault::IssuedInFuture);
    // An empty nonce on either side fails, so two missing nonces never count as a match.
    if (claims.nonce.empty() || expectedNonce.empty() || !ConstantTimeEquals(claims.nonce, expectedNonce))
        return fail(TokenFault::Nonce);
    if (claims.sub.empty() || claims.sub.size() > 255) return fail(TokenFault::Subject);
    check.claims = std::move(claims);
    check.trustIndex = index;
    return check;
}

std::optional<std::string> SignIdToken(const RsaKey& key, const std::string& kid, const IdTokenClaims& claims) {
    JwtHeader header{"RS256", kid, "JWT", std::nullopt};
    const std::string signedPart = Base64UrlEncode(ToJson(header)) + "." + Base64UrlEncode(ToJson(claims));
    const auto signature = key.SignRs256(signedPart);
    if (!signature) return std::nullopt;
    return signedPart + "." + Base64UrlEncode(*signature);
}

}  // namespace vex
