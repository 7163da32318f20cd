#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/files/IoResult.h"

namespace vex {

// The player's stored settings: integers, floats and texts by key. They live in memory and
// reach the disk on Save(), always written atomically. A file that cannot be read or parsed
// is moved aside as "<file>.corrupt" (then ".corrupt.1", ".corrupt.2", ...: an older one is
// never overwritten) and the settings start from their defaults, so nothing the player had is
// ever lost silently.
//
// File format (UTF-8 JSON, keys sorted):
//   {"version":1,"ints":{"VexSound":1},"floats":{"VexMusicLevel":0.7},"texts":{"VexCommanderNick":"Kelda"}}
// A key holds one type at a time; asking for it as another type gives the default.
class Settings {
public:
    // Loads from the file; a missing file simply means defaults.
    explicit Settings(std::filesystem::path file);

    // settings.json in the user data directory.
    static std::filesystem::path DefaultPath();

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Refused (false, nothing changes) for an empty key, text that is not valid UTF-8, or a
    // float that is not finite: none of those could be written and read back.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every setting; creates the directory when needed.
    IoStatus Save();

    const std::filesystem::path& Path() const { return file_; }
    // Empty after a clean load; otherwise what went wrong and where the old file was kept.
    const std::string& LoadProblem() const { return loadProblem_; }
    size_t Count() const { return values_.size(); }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    bool Parse(std::string_view json, std::string& error);
    void KeepAside(const std::string& reason);
    std::string Serialize() const;
    bool Store(std::string_view key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;  // sorted: the file is deterministic
    std::string loadProblem_;
};

}  // namespace vex
