#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files/IoResult.h"

namespace vex {

// The account session kept on this computer: one small JSON file in the user data directory
// that only the user can read (0600), replaced atomically (a temporary file in the same folder,
// flushed, renamed over the old one), so a crash leaves the old session or the new one, never
// half of either, and never a moment where others could read it.
class SessionFile {
public:
    explicit SessionFile(std::filesystem::path path = DefaultPath());

    // account-session.json in the user data directory (VEX_DATA_DIR, else the XDG data home).
    static std::filesystem::path DefaultPath();

    // An empty session removes the file.
    IoStatus Store(const std::string& session);
    // Nothing when there is no file or it cannot be trusted (not a regular file, another
    // owner, unreadable, not our format); *problem says why when it is not simply missing.
    std::optional<std::string> Load(std::string* problem = nullptr);

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vex
