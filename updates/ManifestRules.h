#pragma once
#include <filesystem>
#include <string>

#include "updates/VexUpdateManifest.h"

namespace vex {

// Where the manifest must point: the game server the updater asked.
struct UpdateOrigin {
    std::string host;   // lower case
    uint16_t port = 443;
    std::string packageName = kVexPackageName;
};

// The origin of a server address ("https://vexmora.example", a port only for development);
// false for anything but an https address without a path.
bool ParseUpdateOrigin(const std::string& serverUrl, const std::string& packageName, UpdateOrigin& out);

// Every rule a manifest must pass before anything is downloaded: the right package, a version,
// an https address on the same host and port under "/updates/" ending ".apk" (no user
// information, no ".." or encoded separators), a plausible size and a 64-digit digest.
bool ValidManifest(const VexUpdateManifest& manifest, const UpdateOrigin& origin);

// The manifest is valid and the file is a regular file of exactly its size whose SHA-256
// equals its digest (in either case).
bool VerifyFile(const std::filesystem::path& path, const VexUpdateManifest& manifest, const UpdateOrigin& origin);

}  // namespace vex
