#pragma once
// Test support: a scratch folder for tests that write files.
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vex::test {

// A fresh folder of its own under the system's temporary directory, removed with everything in
// it when the object goes. mkdtemp makes it atomically with a unique name that only this user
// may enter, so tests running side by side (ctest -j) never share or race for a folder.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "vex-test") {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            error_ = "no temporary directory: " + ec.message();
            return;
        }
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error_ = "cannot create " + pattern + ": " + std::strerror(errno);
            return;
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // False (with Error()) when no folder could be made; a fixture asserts this in SetUp.
    bool Ok() const { return !path_.empty(); }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // The names directly inside the folder, sorted: what a test expects to be left behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace vex::test
