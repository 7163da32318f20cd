/*
 * Moves whole files between memory and disk and manages paths, using POSIX calls where open flags,
 * flushing or errno matter and std::filesystem for much of the rest. Both readers go through
 * ReadWhole, and both WriteFileAtomic overloads end in WriteAtomicRaw, which writes a temporary
 * sibling, syncs and closes it, renames it over the target and then syncs the directory; that
 * order is what makes the replacement atomic and durable. The user directory functions only
 * compute paths from the environment, with HomeDirectory as their fallback. The mutable state
 * shared between calls is the atomic counter that keeps temporary names apart.
 */
#include "engine/files/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace vex {
namespace fs = std::filesystem;

namespace {

// Built by appending: GCC 12 warns falsely about "literal" + std::string temporaries.
std::string Quote(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

// The error number comes in as an argument, so errno is read at the call, before the string
// building here could overwrite it.
std::string SystemError(std::string_view what, const fs::path& p, int err) {
    return std::string(what) + " " + Quote(p) + ": " + std::strerror(err);
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    // Two owners of one number would close it twice, and the second close could hit a descriptor
    // opened in the meantime.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Returns the error of close() itself: on some file systems a failed write shows only here.
    int Close() {
        if (fd_ < 0) return 0;
        int r = ::close(fd_);
        // Cleared whatever close() returned, so the destructor never closes the number again after
        // an explicit Close().
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Buffer needs reserve() and a range insert at the end, which both std::string and
// std::vector<uint8_t> have.
template <class Buffer>
IoResult<Buffer> ReadWhole(const fs::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return IoResult<Buffer>::Failure(SystemError("cannot open", path, errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return IoResult<Buffer>::Failure(SystemError("cannot inspect", path, errno));
    // Opening a directory read-only succeeds, so it has to be turned away here to get a clear
    // message.
    if (S_ISDIR(st.st_mode))
        return IoResult<Buffer>::Failure("cannot read " + Quote(path) + ": it is a directory");
    Buffer out;
    // The size is only a hint for the allocation. The loop reads up to the end of the file, so a
    // file that grows, or one that reports size 0 as many in /proc do, is still read.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal arrived before any data was read; the same read is simply tried again.
            if (errno == EINTR) continue;
            return IoResult<Buffer>::Failure(SystemError("cannot read", path, errno));
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return IoResult<Buffer>::Success(std::move(out));
}

// Returns 0 or the errno of the failed write. write() may take fewer bytes than offered: if it
// takes 4 of 10, data moves on by 4 and the next round offers the remaining 6. With size 0 nothing
// is written and the result is success.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The rename is only durable once the directory entry itself reached the disk.
void SyncDirectory(const fs::path& dir) {
    // A bare file name has an empty parent path, which means the working directory. The result of
    // the sync is not reported, since the new content is already under its final name.
    FileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) ::fsync(fd.Get());
}

// Stays in the target's directory because rename() cannot cross file systems. The process id
// separates processes and the counter separates calls within one: the third call in process 41 for
// "settings.json" gives ".settings.json.tmp-41-2".
fs::path TemporarySibling(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

IoStatus WriteAtomicRaw(const fs::path& path, const char* data, size_t size) {
    // A path with a trailing slash has no file name either and is refused here.
    if (path.empty() || !path.has_filename())
        return IoStatus::Failure("cannot write " + Quote(path) + ": not a file name");
    fs::path tmp = TemporarySibling(path);
    // O_EXCL makes an already existing name an error instead of writing into that file. The mode
    // is 0644 less the umask, not that of the file being replaced.
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.Valid()) return IoStatus::Failure(SystemError("cannot create", tmp, errno));

    int err = WriteAll(fd.Get(), data, size);
    // The data must be on the disk before the rename, or a crash could leave the final name
    // pointing at incomplete content.
    if (err == 0 && ::fsync(fd.Get()) != 0) err = errno;
    // Closed on failure too, but its error counts only when nothing went wrong earlier, so the
    // first cause is the one reported.
    int closeErr = fd.Close();
    if (err == 0) err = closeErr;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return IoStatus::Failure(SystemError("cannot write", path, err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first, because unlink() may change errno.
        err = errno;
        ::unlink(tmp.c_str());
        return IoStatus::Failure(SystemError("cannot replace", path, err));
    }
    SyncDirectory(path.parent_path());
    return IoStatus::Success();
}

// A variable set to the empty string counts as unset.
fs::path FromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}

fs::path HomeDirectory() {
    fs::path home = FromEnvironment("HOME");
    if (!home.empty()) return home;
    // A service started without HOME still has a passwd entry.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when the system names no size. The strings in pw point into this buffer,
    // so the path is built while it is still alive.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 with found still null means that the user has no entry.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return fs::path(found->pw_dir);
    return fs::current_path();
}

}  // namespace

IoResult<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
    return ReadWhole<std::vector<uint8_t>>(path);
}

IoResult<std::string> ReadFileText(const fs::path& path) { return ReadWhole<std::string>(path); }

IoStatus WriteFileAtomic(const fs::path& path, std::string_view data) {
    return WriteAtomicRaw(path, data.data(), data.size());
}

IoStatus WriteFileAtomic(const fs::path& path, std::span<const uint8_t> data) {
    return WriteAtomicRaw(path, reinterpret_cast<const char*>(data.data()), data.size());
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    // The link itself is examined, so a dangling symbolic link exists. An entry that cannot be
    // inspected counts as absent.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

IoStatus CreateDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return IoStatus::Failure("cannot create directory " + Quote(path) + ": " + ec.message());
    if (!fs::is_directory(path, ec))
        return IoStatus::Failure("cannot create directory " + Quote(path) + ": a file is in the way");
    return IoStatus::Success();
}

IoResult<std::vector<std::string>> ListFiles(const fs::path& folder) {
    using R = IoResult<std::vector<std::string>>;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return R::Failure("cannot list " + Quote(folder) + ": " + ec.message());
    std::vector<std::string> names;
    // After a failed increment the iterator equals the end iterator, so the loop stops and the
    // check below it tells an error from a normal finish.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return R::Failure("cannot list " + Quote(folder) + ": " + ec.message());
        // Kept apart from ec so that one entry of unreadable type is skipped without ending the
        // listing. Links to regular files are listed, as the type check follows them.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) names.push_back(it->path().filename().string());
    }
    if (ec) return R::Failure("cannot list " + Quote(folder) + ": " + ec.message());
    std::sort(names.begin(), names.end());
    return R::Success(std::move(names));
}

IoStatus RemoveFile(const fs::path& path) {
    std::error_code ec;
    // For a missing path remove() returns false and leaves ec clear, which is why that case
    // succeeds.
    fs::remove(path, ec);
    if (ec) return IoStatus::Failure("cannot remove " + Quote(path) + ": " + ec.message());
    return IoStatus::Success();
}

IoStatus RenameFile(const fs::path& from, const fs::path& to) {
    // An existing file at the target is replaced silently; a move to another file system fails.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return IoStatus::Failure("cannot rename " + Quote(from) + " to " + Quote(to) + ": " +
                                 std::strerror(errno));
    return IoStatus::Success();
}

fs::path UserDataDirectory() {
    // Taken exactly as given: a relative value is accepted and no "vexmora" is appended, unlike
    // the XDG branch.
    fs::path dir = FromEnvironment("VEX_DATA_DIR");
    if (!dir.empty()) return dir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    fs::path xdg = FromEnvironment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "vexmora";
    return HomeDirectory() / ".local" / "share" / "vexmora";
}

fs::path UserCacheDirectory() {
    // A test's or a portable install's data folder keeps its cache beside the settings.
    fs::path dir = FromEnvironment("VEX_DATA_DIR");
    if (!dir.empty()) return dir / "cache";
    fs::path xdg = FromEnvironment("XDG_CACHE_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "vexmora";
    return HomeDirectory() / ".cache" / "vexmora";
}

}  // namespace vex
