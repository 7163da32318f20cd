/*
 * Keeps the session in a private JSON file and reads it back with suspicion. Store writes a
 * temporary file completely, flushes it and renames it over the old one, then flushes the folder.
 * Load opens the file once, checks owner, type and size on that descriptor, and parses what it
 * read. Both directions apply the same test to the session text, and Fd closes descriptors on the
 * early returns.
 */
#include "accountclient/SessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

// Load allocates its buffer from the file's size, so this bounds the allocation; a stored session
// has at most 1024 characters.
constexpr size_t kMaxFileBytes = 64 * 1024;

// One field list serves both ToJson in Store and FromJson in Load, so the names written and read
// cannot drift apart.
struct StoredSession {
    int32_t version = 1;
    std::string session;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("session", session);
    }
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Returns 0 or the errno of close. The descriptor is forgotten even on failure, so the
    // destructor cannot close a number that has since been reused.
    int Close() {
        if (fd_ < 0) return 0;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string Why(const char* what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// A session travels in an Authorization header: nothing that could end or bend the header.
bool PlausibleSession(const std::string& s) {
    // Accepts 1 to 1024 characters, each from 0x21 to 0x7e: spaces, line breaks, DEL and non-ASCII
    // bytes are refused.
    if (s.empty() || s.size() > 1024) return false;
    for (const char c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

// Returns 0 or an errno. A write may take less than asked: if 60 of 100 bytes go out, the next
// round starts at offset 60 with 40 left; an interrupted call repeats from the same offset.
int WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Flushes the directory entry, so the rename itself can survive a crash. Failure is ignored
// because the new file is already in place by then.
void SyncFolder(const std::filesystem::path& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

SessionFile::SessionFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path SessionFile::DefaultPath() { return UserDataDirectory() / "account-session.json"; }

IoStatus SessionFile::Store(const std::string& session) {
    if (session.empty()) return RemoveFile(path_);
    if (!PlausibleSession(session)) return IoStatus::Failure("refusing to store a malformed session");
    if (const IoStatus made = CreateDirectories(path_.parent_path()); !made) return made;

    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path_;
    // The process id and counter keep concurrent stores apart, as in
    // account-session.json.tmp-4242-0 and then -1; O_EXCL refuses a name that already exists.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // Created 0600 from the first byte: there is never a moment where the session is readable
    // by others, whatever the umask.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.Valid()) return IoStatus::Failure(Why("cannot create", temp, errno));
    StoredSession record;
    record.session = session;
    // The umask can take bits away from the mode given to open (0277 would leave 0400); this sets
    // exactly 0600.
    int err = ::fchmod(fd.Get(), 0600) == 0 ? 0 : errno;
    if (err == 0) err = WriteAll(fd.Get(), ToJson(record));
    // Flushed before the rename, or a crash could leave the final name on incomplete contents.
    if (err == 0 && ::fsync(fd.Get()) != 0) err = errno;
    // Closed whatever happened before, and its error counts too, since close can report a failed
    // write; the earliest error is the one returned.
    const int closeErr = fd.Close();
    if (err == 0) err = closeErr;
    if (err == 0 && ::rename(temp.c_str(), path_.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return IoStatus::Failure(Why("cannot write", path_, err));
    }
    SyncFolder(path_.parent_path());
    return IoStatus::Success();
}

std::optional<std::string> SessionFile::Load(std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.Valid()) {
        // A missing file is the normal signed-out state, so problem stays untouched.
        if (errno == ENOENT) return std::nullopt;
        return fail(Why("cannot open", path_, errno));
    }
    struct stat st {};
    // Asked of the open descriptor rather than the path, so the checks describe the very file that
    // is read below.
    if (::fstat(fd.Get(), &st) != 0) return fail(Why("cannot inspect", path_, errno));
    if (!S_ISREG(st.st_mode)) return fail(path_.string() + " is not a regular file");
    if (st.st_uid != ::geteuid()) return fail(path_.string() + " belongs to another user");
    if (st.st_size < 0 || static_cast<size_t>(st.st_size) > kMaxFileBytes) return fail(path_.string() + " is too large");
    // Someone widened the mode: the session is ours alone again from now on.
    if ((st.st_mode & 077) != 0) ::fchmod(fd.Get(), 0600);
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.Get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Why("cannot read", path_, errno));
        // The file shrank after fstat; the resize below drops the unread tail of zero bytes.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    StoredSession record;
    std::string error;
    if (!FromJson(text, record, &error)) return fail("cannot parse " + path_.string() + ": " + error);
    if (record.session.empty()) return std::nullopt;
    if (!PlausibleSession(record.session)) return fail(path_.string() + " holds no usable session");
    return record.session;
}

}  // namespace vex
