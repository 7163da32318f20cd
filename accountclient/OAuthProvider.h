#pragma once
#include <string>
#include <string_view>

namespace vex {

// Where the desktop sign-in sends the player and trades the code for an ID token, and the
// OAuth client it signs in as. Built in: Google's endpoints and the build's client id
// (-DVEX_OAUTH_CLIENT_ID=…). Against a game server on this machine (ws://127.0.0.1:…) the
// server's development sign-in stands in for Google, with its own client id. The environment
// overrides each piece: VEX_OAUTH_AUTH_URL, VEX_OAUTH_TOKEN_URL, VEX_OAUTH_CLIENT_ID, and
// VEX_OAUTH_CLIENT_SECRET for providers that want one from installed apps (never built in).
struct OAuthProvider {
    std::string authorizationUrl;
    std::string tokenUrl;
    std::string clientId;
    std::string clientSecret;
    bool development = false;  // the game server's development sign-in
};

OAuthProvider ResolveOAuthProvider(std::string_view gameServerUrl, const char* (*getenv)(const char*));

inline constexpr const char* kGoogleAuthorizationUrl = "https://accounts.google.com/o/oauth2/v2/auth";
inline constexpr const char* kGoogleTokenUrl = "https://oauth2.googleapis.com/token";
// The development sign-in's audience when the server has no OAuth client of its own.
inline constexpr const char* kDevLoginClientId = "vexmora-dev-client";

}  // namespace vex
