#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

    bool Tls() const { return !tlsCert.empty() && !tlsKey.empty(); }
    bool Loopback() const;
    // Whether a browser page from this origin may open a match connection.
    bool OriginAllowed(const std::string& origin) const;
};

// Applies one setting by its name ("listen", "data", "tls-cert", "tls-key", "allow-origin",
// "snapshot-rate", "resume-window", "time-scale", "match-seed"). False with error set for an unknown name or a
// bad value.
bool ApplySetting(ServerSettings& s, const std::string& name, const std::string& value, std::string& error);

// The whole chain: the config file named by --config or VEX_SERVER_CONFIG, the VEX_SERVER_*
// variables, then the flags. getenv is passed in so tests control the environment.
bool LoadServerSettings(int argc, const char* const* argv, const char* (*getenv)(const char*), ServerSettings& out,
                        std::string& error);

std::string ServerUsage();

}  // namespace vex
