#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vex {

// How the update and analytics endpoints are run: part of the game server's settings, read
// from its config file, VEX_SERVER_* variables and flags like the rest (server/ServerSettings).

struct UpdatesSettings {
    std::string folder;       // --updates DIR: where the operator drops "vexmora-<code>.apk"; empty: off
    // --updates-url BASE: how phones reach this server ("https://vexmora.example"); the
    // manifest's apkUrl is BASE + "/updates/" + the file name. Never taken from the request's
    // Host header, which the caller chooses.
    std::string publicUrl;
    std::string packageName;  // --updates-package ID; empty = the game's own identifier
};

struct AnalyticsSettings {
    bool on = true;                    // --analytics-db off: no endpoint at all
    std::string database;              // --analytics-db: "" (SQLite in dataDir), "sqlite:PATH" or a PostgreSQL URI
    std::string dataDir;               // the server's data folder
    uint32_t perVisitorPerMinute = 60;   // --analytics-rate: records a minute from one installation
    uint32_t perAddressPerMinute = 600;  // records a minute from one address (a visitor id is the sender's choice)
    size_t maxBodyBytes = 4096;          // a record is a few hundred bytes
    size_t connections = 4;
};

}  // namespace vex
