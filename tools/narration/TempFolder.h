#pragma once
#include <filesystem>
#include <string_view>

#include "engine/files/IoResult.h"

namespace vex::narration {

// A private scratch folder for a run's intermediate files, removed with everything in it when
// the owner goes away.
class TempFolder {
public:
    TempFolder() = default;
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A new folder under the system's temporary directory (TMPDIR), named prefix + random.
    static IoResult<TempFolder> Create(std::string_view prefix);

    const std::filesystem::path& Path() const { return path_; }

private:
    void Remove();
    std::filesystem::path path_;
};

}  // namespace vex::narration
