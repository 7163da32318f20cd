#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/IoResult.h"

namespace vex {

// File and directory operations for the engine and the game. Every failure comes back as an
// error text naming the path and the system's reason; nothing throws.

IoResult<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);
IoResult<std::string> ReadFileText(const std::filesystem::path& path);

// Writes the whole file or nothing: the data goes to a temporary file in the same directory,
// is flushed to the disk and then renamed over the target, so a crash or a full disk never
// leaves a half-written settings file behind. The directory must exist.
IoStatus WriteFileAtomic(const std::filesystem::path& path, std::string_view data);
IoStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> data);

bool FileExists(const std::filesystem::path& path);  // any kind of entry
bool IsDirectory(const std::filesystem::path& path);
IoStatus CreateDirectories(const std::filesystem::path& path);  // existing ones are fine

// Names of the regular files directly inside a folder, sorted bytewise.
IoResult<std::vector<std::string>> ListFiles(const std::filesystem::path& folder);

// Removes a file or an empty directory. A path that does not exist counts as removed.
IoStatus RemoveFile(const std::filesystem::path& path);
IoStatus RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Where the game keeps what it stores for the user: VEX_DATA_DIR when set, else
// $XDG_DATA_HOME/vexmora, else ~/.local/share/vexmora. The directory is not created here.
std::filesystem::path UserDataDirectory();
// Where the game keeps what it may lose (downloads): "cache" in VEX_DATA_DIR when that is set,
// else $XDG_CACHE_HOME/vexmora, else ~/.cache/vexmora. Not created here.
std::filesystem::path UserCacheDirectory();

}  // namespace vex
