#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vex {

// How the account service is run: part of the game server's settings, read from its config
// file, VEX_SERVER_* variables and flags like the rest. Nothing secret has a built-in value; a
// PostgreSQL password belongs in PGPASSWORD or ~/.pgpass (libpq reads both), not on a command
// line where every user of the machine can read it.
struct AccountSettings {
    // The OAuth web client id Google issues ID tokens for (their audience). Empty: Google
    // sign-in is refused.
    std::string oauthClientId;
    // Google's signing keys: a JWKS file, or an https address to fetch it from.
    std::string googleKeys = "https://www.googleapis.com/oauth2/v3/certs";
    // "" (SQLite in the data directory), "sqlite:PATH", or a postgresql:// URI.
    std::string database;
    uint32_t databaseConnections = 4;
    // Development only: a stand-in for Google on loopback (/dev-login/).
    bool devLogin = false;
    // Requests a minute per client address; 0 switches a limit off.
    uint32_t challengePerMinute = 20;
    uint32_t googlePerMinute = 10;
    uint32_t ticketPerMinute = 30;
    // Development only (with dev-login): every weekly quest's goal at most this, so a scripted
    // run can finish a quest in a match or two. 0: the real goals.
    uint32_t questGoal = 0;
};

// True when name is one of the account settings ("oauth-client-id", "google-keys", "database",
// "database-connections", "dev-login", "rate-challenge", "rate-google", "rate-ticket",
// "collection-quest-goal").
bool IsAccountSetting(const std::string& name);
// Applies one of them; false with error set for a bad value.
bool ApplyAccountSetting(AccountSettings& s, const std::string& name, const std::string& value, std::string& error);
// The environment variables of the account settings, with the setting each one sets.
const std::vector<std::pair<const char*, const char*>>& AccountSettingVariables();

}  // namespace vex
