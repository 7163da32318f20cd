/*
 * Looks up signing keys by id, either in a map fixed at construction or in one parsed from a JWKS
 * file. The file source stats its path on each lookup and parses again only when the stamp
 * differs, so the next Find after a change sees it. One mutex covers the stamp, the map and the
 * read itself, so lookups wait while a reload runs.
 */
#include "accounts/KeySource.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vex {

KeyLookup FixedKeySource::Find(const std::string& kid, int64_t) {
    auto it = keys_.find(kid);
    return {it == keys_.end() ? nullptr : it->second, false};
}

JwksFileSource::JwksFileSource(std::string path, Log log) : path_(std::move(path)), log_(std::move(log)) {}

void JwksFileSource::ReloadIfChanged() {
    struct stat st {};
    Stamp now;
    if (::stat(path_.c_str(), &st) == 0) {
        now.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        now.size = static_cast<int64_t>(st.st_size);
        now.inode = static_cast<uint64_t>(st.st_ino);
    }
    if (now == stamp_) return;
    // Stored before the read, so a file that fails to open or parse is logged once and left alone
    // until its stamp changes again.
    stamp_ = now;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        if (log_) log_("Accounts: cannot read the key set " + path_ + (keys_.empty() ? "" : "; keeping the keys read before"));
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    JwkKeys keys;
    if (!ParseJwks(text.str(), keys, error)) {
        if (log_) log_("Accounts: " + path_ + ": " + error + (keys_.empty() ? "" : "; keeping the keys read before"));
        return;
    }
    keys_ = std::move(keys);
}

KeyLookup JwksFileSource::Find(const std::string& kid, int64_t) {
    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    if (keys_.empty()) return {nullptr, true};
    auto it = keys_.find(kid);
    return {it == keys_.end() ? nullptr : it->second, false};
}

}  // namespace vex
