/*
 * Owns one folder on disk through its path; an empty path means there is nothing to remove. Create
 * makes the folder, a move hands the path on and empties the source, and the last holder deletes
 * the whole tree, ignoring errors.
 */
#include "tools/narration/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace vex::narration {

TempFolder::~TempFolder() { Remove(); }

// A plain move could leave text in the source's path, and its destructor would then delete the
// folder.
TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

IoResult<TempFolder> TempFolder::Create(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return IoResult<TempFolder>::Failure("no temporary directory: " + ec.message());
    // mkdtemp overwrites the six X in place, so it needs a writable buffer.
    std::string pattern = (base / std::string(prefix)).string() + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return IoResult<TempFolder>::Failure("cannot create a folder like " + pattern + ": " + std::strerror(errno));
    TempFolder folder;
    folder.path_ = pattern;
    return IoResult<TempFolder>::Success(std::move(folder));
}

void TempFolder::Remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // best effort: a leftover in /tmp harms nothing
    path_.clear();
}

}  // namespace vex::narration
