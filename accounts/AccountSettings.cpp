/*
 * Turns named text settings into fields of AccountSettings. A name is looked up in a fixed list,
 * and its value is trimmed, checked and stored by one chain of branches, which reports a bad value
 * through an error text and a false result. A separate table pairs environment variables with the
 * same names. The three lists are kept in step by hand, so a new setting needs an entry in each.
 */
#include "accounts/AccountSettings.h"

#include <charconv>

namespace vex {
namespace {

// Cuts from the first to the last non-blank character: " on " gives b = 1 and e = 2, so two
// characters are kept. All-blank text becomes empty.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Writes out only on success, so a rejected text leaves the caller's field as it was. from_chars
// skips no blanks and takes no sign for an unsigned type; "12x" fails because ptr stops before
// end, and 5000000000 because it overflows 32 bits.
bool ParseCount(const std::string& text, uint32_t max, uint32_t& out) {
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v > max) return false;
    out = v;
    return true;
}

}  // namespace

bool IsAccountSetting(const std::string& name) {
    for (const char* known : {"oauth-client-id", "google-keys", "database", "database-connections", "dev-login",
                              "rate-challenge", "rate-google", "rate-ticket", "collection-quest-goal"})
        if (name == known) return true;
    return false;
}

bool ApplyAccountSetting(AccountSettings& s, const std::string& name, const std::string& raw, std::string& error) {
    const std::string value = Trim(raw);
    if (name == "oauth-client-id") {
        s.oauthClientId = value;
    } else if (name == "google-keys") {
        // The comma expression sets error, then returns its last operand, false.
        if (value.empty()) return error = "google-keys: expected a JWKS file or an https:// address", false;
        s.googleKeys = value;
    } else if (name == "database") {
        s.database = value;
    } else if (name == "database-connections") {
        if (!ParseCount(value, 64, s.databaseConnections) || s.databaseConnections == 0)
            return error = "database-connections: expected 1..64", false;
    } else if (name == "dev-login") {
        if (value == "on" || value == "true" || value == "1") {
            s.devLogin = true;
        } else if (value == "off" || value == "false" || value == "0") {
            s.devLogin = false;
        } else {
            return error = "dev-login: expected on or off", false;
        }
    } else if (name == "rate-challenge" || name == "rate-google" || name == "rate-ticket") {
        // The reference picks the field that ParseCount fills. The last arm catches every
        // remaining name, so another rate added to the condition needs its own arm.
        uint32_t& limit = name == "rate-challenge" ? s.challengePerMinute
                          : name == "rate-google"  ? s.googlePerMinute
                                                   : s.ticketPerMinute;
        if (!ParseCount(value, 100000, limit)) return error = name + ": expected requests a minute, 0..100000", false;
    } else if (name == "collection-quest-goal") {
        if (!ParseCount(value, 1000, s.questGoal)) return error = name + ": expected 0..1000 (0: the real goals)", false;
    } else {
        return error = "unknown setting '" + name + "'", false;
    }
    return true;
}

const std::vector<std::pair<const char*, const char*>>& AccountSettingVariables() {
    static const std::vector<std::pair<const char*, const char*>> vars = {
        {"VEX_SERVER_OAUTH_CLIENT_ID", "oauth-client-id"},
        {"VEX_SERVER_GOOGLE_KEYS", "google-keys"},
        {"VEX_SERVER_DATABASE", "database"},
        {"VEX_SERVER_DATABASE_CONNECTIONS", "database-connections"},
        {"VEX_SERVER_DEV_LOGIN", "dev-login"},
        {"VEX_SERVER_RATE_CHALLENGE", "rate-challenge"},
        {"VEX_SERVER_RATE_GOOGLE", "rate-google"},
        {"VEX_SERVER_RATE_TICKET", "rate-ticket"},
        {"VEX_SERVER_COLLECTION_QUEST_GOAL", "collection-quest-goal"},
    };
    return vars;
}

}  // namespace vex
