#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/AccountSettings.h"
#include "releases/ReleaseSettings.h"

namespace vex {

// How the game server is run. Read from a config file, then the environment, then the command
// line, each overriding the one before; nothing secret has a built-in value.
struct ServerSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 8765;
    std::string dataDir = "server-data";
    std::string tlsCert;  // both set: TLS on every connection
    std::string tlsKey;
    std::vector<std::string> allowedOrigins;  // empty: any Origin, on loopback only
    double snapshotRate = 10;                 // snapshots a second per player
    double resumeWindow = 60;                 // seconds a dropped player keeps his seat
    double timeScale = 1;                     // development: match and lobby clocks run faster
    uint32_t matchSeed = 0;                   // development: every map from this seed; 0 = random

    // What an anonymous client can make the server hold. Real players share addresses (homes,
    // schools, mobile carriers), so the per-address figures are generous; they stop a script,
    // not a family. 0 turns a count limit off.
    int32_t maxConnections = 10000;           // open sockets, kept below the descriptor limit
    int32_t maxConnectionsPerAddress = 64;
    int32_t maxRoomsPerAddress = 8;           // rooms an address opened that are still open
    int32_t joinsPerMinute = 120;             // "join" commands per address (resumes too)
    double joinDeadline = 10;                 // seconds from the upgrade to a seat
    double lobbyGrace = 10;                   // a dropped seat in a waiting room is freed after this
    double emptyMatchGrace = 10;              // a match with no connected human ends after this
    double writeDeadline = 5;                 // a socket that takes no message for this long is closed
    int32_t sendBuffer = 256 * 1024;          // kernel send buffer of a match socket (0: the system's)
    int32_t httpHeaderLimit = 8192;           // bytes of an HTTP request's head
    int32_t httpBodyLimit = 16384;            // bytes of an HTTP request's body
    double httpDeadline = 10;                 // seconds to send one whole request (and between requests)
    int32_t httpWorkers = 4;                  // threads that run the HTTP services
    double drainLimit = 600;                  // seconds running matches may play on after SIGTERM

    // The services on the same port: accounts always (Google sign-in needs its client id, the
    // development sign-in its switch), updates when a folder is given, analytics unless off.
    AccountSettings accounts;
    UpdatesSettings updates;
    AnalyticsSettings analytics;

    bool Tls() const { return !tlsCert.empty() && !tlsKey.empty(); }
    bool Loopback() const;
    // Whether a browser page from this origin may open a match connection.
    bool OriginAllowed(const std::string& origin) const;
};

// Applies one setting by its name ("listen", "data", "tls-cert", "tls-key", "allow-origin",
// "snapshot-rate", "resume-window", "time-scale", "match-seed", and the limits: "max-connections",
// "max-connections-per-address", "max-rooms-per-address", "joins-per-minute", "join-deadline",
// "lobby-grace", "empty-match-grace", "write-deadline", "send-buffer", "http-header-limit", "http-body-limit",
// "http-deadline", "http-workers", "drain-limit"), the account service's (AccountSettings.h:
// "oauth-client-id", "google-keys", "database", "database-connections", "dev-login",
// "rate-challenge", "rate-google", "rate-ticket"), the updates' ("updates", "updates-url",
// "updates-package") and the analytics' ("analytics-db", "analytics-rate"). False with error set
// for an unknown name or a bad value.
bool ApplySetting(ServerSettings& s, const std::string& name, const std::string& value, std::string& error);

// The whole chain: the config file named by --config or VEX_SERVER_CONFIG, the VEX_SERVER_*
// variables, then the flags. getenv is passed in so tests control the environment. A switch
// ("dev-login") may be given as a flag without a value: "--dev-login" is "--dev-login on".
bool LoadServerSettings(int argc, const char* const* argv, const char* (*getenv)(const char*), ServerSettings& out,
                        std::string& error);

std::string ServerUsage();

}  // namespace vex
