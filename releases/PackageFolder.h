#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// One package file the operator dropped into the updates folder, with what the manifest says
// about it. Packages are named "vexmora-<versionCode>.apk"; an optional "vexmora-<versionCode>.json"
// beside it gives {"versionName": ..., "notes": ..., "publishedAt": ...}.
struct ReleasePackage {
    std::string fileName;  // "vexmora-42.apk"
    std::filesystem::path path;
    int32_t versionCode = 0;
    int64_t size = 0;
    std::string sha256;  // lower-case hex
    std::string versionName;
    std::string notes;
    std::string publishedAt;  // ISO 8601 UTC
};

// The release notes an operator may put beside a package.
struct ReleaseNotesFile {
    std::string versionName;
    std::string notes;
    std::string publishedAt;
    template <class V>
    void Fields(V& v) {
        v("versionName", versionName);
        v("notes", notes);
        v("publishedAt", publishedAt);
    }
};

// A plain package name: letters, digits, '.', '_' and '-', ending in ".apk", no leading dot
// and no "..". Everything a path trick needs ('/', '\\', '%', NUL) is outside this set.
bool PlainPackageName(std::string_view name);

// The version code in "vexmora-<code>.apk"; nothing for any other name.
std::optional<int32_t> PackageVersionCode(std::string_view name);

enum class FolderStatus { Ok, Empty, Unreadable, Changing };

// The updates folder. The digest of a package (150 MiB at most) is computed once and kept,
// and computed again only when the file's size, modification time or inode changes, so the
// manifest costs a directory listing and a stat. Safe from several request threads.
class PackageFolder {
public:
    explicit PackageFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The release with the highest version code. Changing: the file changed while its digest
    // was computed (an upload still running); the caller answers "try again".
    FolderStatus Newest(ReleasePackage& out, std::string& error);

    // A plain, regular file (a symbolic link is never followed out of the folder) directly in
    // the folder; its path and current size.
    bool FindFile(std::string_view name, std::filesystem::path& path, uint64_t& size) const;

    // How many digests were computed: what the cache saves is visible to a test.
    int DigestsComputed() const { return digests_; }

private:
    struct FileStamp {
        uint64_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Cached {
        FileStamp stamp;
        std::string sha256;
    };
    static bool Stamp(const std::filesystem::path& path, FileStamp& out);
    FolderStatus Digest(const std::filesystem::path& path, const std::string& name, FileStamp& stamp,
                        std::string& sha256, std::string& error);
    void ReadNotes(ReleasePackage& package) const;

    std::filesystem::path folder_;
    std::mutex mutex_;  // guards cache_ and serialises hashing: two requests never hash one file twice
    std::map<std::string, Cached> cache_;
    int digests_ = 0;
};

}  // namespace vex
