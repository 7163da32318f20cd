#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/files/IoResult.h"

namespace vex::narration {

struct NarrateOptions {
    std::filesystem::path keyFile;  // JSON array of speech keys
    std::filesystem::path outDir;   // the build's "Audio/Training" folder
    std::string espeak = "espeak-ng";
    std::string oggenc = "oggenc";
    int jobs = 0;        // clips rendered at once; 0: the processor count, at most kDefaultJobs
    bool force = false;  // render every clip even when a cached one would do
};

// A shared build machine gets no more than this many synthesisers at a time by default.
inline constexpr int kDefaultJobs = 4;

struct NarrateReport {
    size_t lines = 0;
    size_t rendered = 0;
    size_t reused = 0;
    size_t removed = 0;  // clips of texts no longer in the key file
};

// Renders every line of the key file into outDir and writes the catalog there. The catalog
// is written only after every clip is in place; on any failure it is left as it was, so the
// game never sees a catalog naming a clip that is not there.
IoResult<NarrateReport> Narrate(const NarrateOptions& options);

// Each line's key and the phonemes the narrator reads for it, one "key<TAB>phonemes" line each.
IoResult<std::string> DescribePhonemes(const NarrateOptions& options);

}  // namespace vex::narration
