/*
 * Resolves the sign-in provider in layers, each laid over the one before: build-time values with
 * Google's endpoints behind them, then the development sign-in for a loopback ws server, then the
 * environment.
 */
#include "accountclient/OAuthProvider.h"

#include "accountclient/AccountServerUrl.h"
#include "engine/net/Url.h"

#ifndef VEX_OAUTH_CLIENT_ID
#define VEX_OAUTH_CLIENT_ID ""
#endif
#ifndef VEX_OAUTH_AUTH_URL
#define VEX_OAUTH_AUTH_URL ""
#endif
#ifndef VEX_OAUTH_TOKEN_URL
#define VEX_OAUTH_TOKEN_URL ""
#endif

namespace vex {
namespace {

// An empty variable counts as unset, so the environment can replace a value but not blank it; a
// null getenv yields the fallback.
std::string Pick(const char* (*getenv)(const char*), const char* name, std::string fallback) {
    const char* value = getenv ? getenv(name) : nullptr;
    return value && *value ? std::string(value) : std::move(fallback);
}

std::string OrDefault(const char* built, const char* fallback) { return *built ? built : fallback; }

}  // namespace

OAuthProvider ResolveOAuthProvider(std::string_view gameServerUrl, const char* (*getenv)(const char*)) {
    OAuthProvider p;
    p.authorizationUrl = OrDefault(VEX_OAUTH_AUTH_URL, kGoogleAuthorizationUrl);
    p.tokenUrl = OrDefault(VEX_OAUTH_TOKEN_URL, kGoogleTokenUrl);
    p.clientId = VEX_OAUTH_CLIENT_ID;
    const std::optional<Url> server = ParseUrl(gameServerUrl);
    // A wss address or one that does not parse keeps the built-in values, even on loopback.
    if (server && server->scheme == "ws" && IsLoopbackServer(gameServerUrl)) {
        // Local play: the server's stand-in for Google, which answers this machine only.
        Url dev = *server;
        dev.scheme = "http";
        dev.target = "/dev-login/authorize";
        p.authorizationUrl = dev.ToString();
        dev.target = "/dev-login/token";
        p.tokenUrl = dev.ToString();
        p.clientId = kDevLoginClientId;
        p.development = true;
    }
    // These come last so they also win over the development values; development stays true even
    // then.
    p.authorizationUrl = Pick(getenv, "VEX_OAUTH_AUTH_URL", p.authorizationUrl);
    p.tokenUrl = Pick(getenv, "VEX_OAUTH_TOKEN_URL", p.tokenUrl);
    p.clientId = Pick(getenv, "VEX_OAUTH_CLIENT_ID", p.clientId);
    p.clientSecret = Pick(getenv, "VEX_OAUTH_CLIENT_SECRET", "");
    return p;
}

}  // namespace vex
