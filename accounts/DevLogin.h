#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "accounts/AccountClock.h"
#include "accounts/KeySource.h"
#include "accounts/RsaKey.h"
#include "server/HttpEndpoint.h"

namespace vex {

// A stand-in for Google, for local play and tests: exists only when switched on, and answers
// only this machine. It speaks the authorization-code flow with PKCE the way a desktop or test
// client signs in with Google:
//   GET  /dev-login/authorize?response_type=code&client_id=…&redirect_uri=…&state=…&nonce=…
//        &code_challenge=…&code_challenge_method=S256   a sign-in page: a name and a button
//   POST /dev-login/authorize   (the page's form) redirects to redirect_uri?code=…&state=…
//   POST /dev-login/token       grant_type=authorization_code&code=…&redirect_uri=…&client_id=…
//        &code_verifier=…       {"id_token": …} signed RS256 by a key made at start
// The redirect URI must be http://127.0.0.1:PORT/… or http://localhost:PORT/…; a code is used
// once and lives a minute. The same name always gives the same identity. The account service
// trusts the key (Keys()) for the issuer kIssuer only.
class DevLogin {
public:
    static constexpr const char* kIssuer = "vexmora-dev-login";
    static constexpr const char* kPrefix = "/dev-login/";
    static constexpr int64_t kCodeLifeMs = 60 * 1000;
    static constexpr int64_t kTokenLifeSeconds = 3600;
    static constexpr size_t kMaxPendingCodes = 256;

    static std::unique_ptr<DevLogin> Create(std::string clientId, AccountClock clock, std::string& error);

    KeySource& Keys() { return *keys_; }
    HttpReply Handle(const ServiceRequest& request);
    HttpRoute Route();

private:
    struct Grant {
        std::string redirectUri;
        std::string challenge;
        std::string nonce;
        std::string name;
        int64_t expiresMs = 0;
    };
    DevLogin(std::string clientId, AccountClock clock, RsaKey key);
    HttpReply Page(const ServiceRequest& request);
    HttpReply Submit(const ServiceRequest& request);
    HttpReply Token(const ServiceRequest& request);
    // Empty when the authorization parameters are sound; otherwise why not.
    std::string CheckAuthorization(const std::vector<std::pair<std::string, std::string>>& fields) const;

    std::string clientId_;
    AccountClock clock_;
    RsaKey key_;
    std::string kid_;
    std::unique_ptr<FixedKeySource> keys_;
    std::mutex mutex_;
    std::map<std::string, Grant> grants_;  // by the code's hash
};

// http://127.0.0.1:PORT/… or http://localhost:PORT/… with nothing that could end the Location
// header or hide another host (no user part, no fragment, no spaces or control characters).
bool IsLoopbackRedirect(std::string_view uri);

// The PKCE S256 check: base64url(SHA-256(verifier)) equals the challenge, for a verifier of 43
// to 128 unreserved characters.
bool PkceMatches(std::string_view verifier, std::string_view challenge);

}  // namespace vex
