#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/IoResult.h"
#include "tools/narration/ClipRenderer.h"

namespace vex::narration {

// What the last run left in the narration folder. A clip is rendered again only when it is
// missing or anything that shapes its sound changed: this program (its voice settings and
// filters are compiled in), espeak-ng or oggenc. The build reruns the narrator whenever the
// texts change, and unchanged lines are then kept as they are.
struct CacheManifest {
    std::string fingerprint;
    std::vector<std::string> clips;
    template <class V>
    void Fields(V& v) {
        v("fingerprint", fingerprint);
        v("clips", clips);
    }
};

// Hidden, so the game's folder listings never see it.
inline constexpr const char* kManifestFile = ".narration-cache.json";

// Empty when a part cannot be read: then nothing counts as cached.
std::string RenderFingerprint(const RenderSetup& setup);

// An unreadable or missing manifest is an empty one.
CacheManifest ReadManifest(const std::filesystem::path& outDir);
IoStatus WriteManifest(const std::filesystem::path& outDir, const CacheManifest& manifest);

// The clip is there and was made with the same fingerprint.
bool IsCached(const CacheManifest& manifest, const std::string& fingerprint, const std::filesystem::path& outDir,
              const std::string& clip);

}  // namespace vex::narration
