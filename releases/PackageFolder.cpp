/*
 * Picks the release to offer from a folder of package files and describes it. Newest lists the
 * folder, keeps the highest version code found in a file name, gets its digest through a cache
 * checked by file stamp, then lets an optional JSON file fill in the notes. FindFile is the
 * separate path that serves one named file. Both go through PlainPackageName and Stamp, so a name
 * or a file that is not plain drops out early.
 */
#include "releases/PackageFolder.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>

#include "engine/crypto/Sha256.h"
#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"

namespace vex {

namespace {

constexpr std::string_view kPrefix = "vexmora-";
constexpr std::string_view kSuffix = ".apk";

// 1700000000 gives "2023-11-14T22:13:20Z". gmtime_r fills a local struct, so concurrent requests
// share no buffer.
std::string IsoTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

bool PlainPackageName(std::string_view name) {
    // A bare ".apk" is refused along with shorter names, which also keeps the subtraction in the
    // next check from wrapping.
    if (name.size() <= kSuffix.size() || name.size() > 128) return false;
    if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
    if (name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<int32_t> PackageVersionCode(std::string_view name) {
    if (!PlainPackageName(name) || name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    // For "vexmora-42.apk" this takes 14 - 8 - 4 = 2 characters from offset 8. The prefix has no
    // dot, so it cannot overlap the suffix and the length cannot wrap.
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Nine digits at most keep the value within int32_t, and refusing a leading zero leaves each
    // code a single file name.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return std::nullopt;
    int32_t code = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // from_chars stops at the first non-digit, so "4x" leaves end short. It also accepts a minus
    // sign, hence the test for a positive code.
    if (ec != std::errc() || end != digits.data() + digits.size() || code <= 0) return std::nullopt;
    return code;
}

bool PackageFolder::Stamp(const std::filesystem::path& path, FileStamp& out) {
    struct stat st {};
    // lstat: a symbolic link is not a package, wherever it points.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.size = static_cast<uint64_t>(st.st_size);
    out.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool PackageFolder::FindFile(std::string_view name, std::filesystem::path& path, uint64_t& size) const {
    if (!PlainPackageName(name)) return false;
    FileStamp stamp;
    const std::filesystem::path candidate = folder_ / std::string(name);
    if (!Stamp(candidate, stamp)) return false;
    path = candidate;
    size = stamp.size;
    return true;
}

FolderStatus PackageFolder::Digest(const std::filesystem::path& path, const std::string& name, FileStamp& stamp,
                                   std::string& sha256, std::string& error) {
    // Held during the hashing as well: a second request waits here and then finds the digest in
    // the cache.
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(name);
    if (it != cache_.end() && it->second.stamp == stamp) {
        sha256 = it->second.sha256;
        return FolderStatus::Ok;
    }
    const std::optional<std::string> hex = Sha256FileHex(path.string(), &error);
    ++digests_;
    if (!hex) return FolderStatus::Unreadable;
    FileStamp after;
    // A file still being written gives a digest of something that no longer exists.
    if (!Stamp(path, after) || !(after == stamp)) {
        cache_.erase(name);
        return FolderStatus::Changing;
    }
    // Stored only once the stamps before and after hashing agree, so the digest belongs to the
    // stamp it is filed under.
    cache_[name] = Cached{stamp, *hex};
    sha256 = *hex;
    return FolderStatus::Ok;
}

void PackageFolder::ReadNotes(ReleasePackage& package) const {
    const std::string stem = package.fileName.substr(0, package.fileName.size() - kSuffix.size());
    const IoResult<std::string> text = ReadFileText(folder_ / (stem + ".json"));
    ReleaseNotesFile notes;
    // Missing or unparsable notes are no error: the package keeps the file time that Newest has
    // already put in publishedAt.
    if (text && FromJson(text.value, notes)) {
        package.versionName = notes.versionName;
        package.notes = notes.notes;
        if (!notes.publishedAt.empty()) package.publishedAt = notes.publishedAt;
    }
    // The name the player sees is never empty: the version code stands in for it.
    if (package.versionName.empty()) package.versionName = std::to_string(package.versionCode);
}

FolderStatus PackageFolder::Newest(ReleasePackage& out, std::string& error) {
    const IoResult<std::vector<std::string>> names = ListFiles(folder_);
    if (!names) {
        error = names.error;
        return FolderStatus::Unreadable;
    }
    ReleasePackage best;
    FileStamp bestStamp;
    for (const std::string& name : names.value) {
        const std::optional<int32_t> code = PackageVersionCode(name);
        FileStamp stamp;
        // best starts at code 0, so the first valid code beats it. Lower codes drop out before the
        // lstat, and a symbolic link or directory cannot become best.
        if (!code || *code <= best.versionCode || !Stamp(folder_ / name, stamp)) continue;
        best.fileName = name;
        best.path = folder_ / name;
        best.versionCode = *code;
        bestStamp = stamp;
    }
    if (best.versionCode == 0) return FolderStatus::Empty;
    const FolderStatus digest = Digest(best.path, best.fileName, bestStamp, best.sha256, error);
    if (digest != FolderStatus::Ok) return digest;
    best.size = static_cast<int64_t>(bestStamp.size);
    best.publishedAt = IsoTime(bestStamp.modifiedNs / 1000000000);
    ReadNotes(best);
    // out is written only here, so a caller sees no half-filled package on any other status.
    out = std::move(best);
    return FolderStatus::Ok;
}

}  // namespace vex
