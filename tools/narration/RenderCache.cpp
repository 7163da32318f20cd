/*
 * Decides whether a clip from an earlier run can stand in for a new render. The manifest stores a
 * fingerprint of what made the clips, next to their names. A clip is reused when both match and
 * its file is not empty. Whatever cannot be read counts as no cache.
 */
#include "tools/narration/RenderCache.h"

#include <algorithm>

#include "engine/crypto/Sha256.h"
#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"
#include "tools/narration/ClipName.h"
#include "tools/narration/Subprocess.h"

namespace vex::narration {
namespace fs = std::filesystem;

namespace {

// Bump when the meaning of a cached clip changes in a way the binary's bytes would not show.
constexpr std::string_view kCacheFormat = "narration-cache-1";

IoResult<std::string> VersionOf(const std::string& program, const fs::path& log) {
    return RunProgramForOutput({{program, "--version"}, log, 30});
}

}  // namespace

std::string RenderFingerprint(const RenderSetup& setup) {
    // On Linux this is the running program itself, so a changed build changes the fingerprint.
    auto self = ReadFileText("/proc/self/exe");
    auto espeak = VersionOf(setup.espeak, setup.workDir / "espeak-version.log");
    auto oggenc = VersionOf(setup.oggenc, setup.workDir / "oggenc-version.log");
    if (!self.Ok() || !espeak.Ok() || !oggenc.Ok()) return {};
    Sha256 digest;
    for (std::string_view part : {kCacheFormat, std::string_view(self.value), std::string_view(espeak.value),
                                  std::string_view(oggenc.value), setup.voice->definition}) {
        // "ab", "c" hashes as 2:ab1:c, but "a", "bc" as 1:a2:bc.
        const std::string size = std::to_string(part.size()) + ":";  // parts cannot run into each other
        digest.Update(size);
        digest.Update(part);
    }
    return digest.FinishHex();
}

CacheManifest ReadManifest(const fs::path& outDir) {
    CacheManifest manifest;
    auto text = ReadFileText(outDir / kManifestFile);
    if (text.Ok()) FromJson(text.value, manifest);  // on failure it stays empty
    return manifest;
}

IoStatus WriteManifest(const fs::path& outDir, const CacheManifest& manifest) {
    return WriteFileAtomic(outDir / kManifestFile, ToJson(manifest));
}

bool IsCached(const CacheManifest& manifest, const std::string& fingerprint, const fs::path& outDir,
              const std::string& clip) {
    // An unread manifest has an empty fingerprint too, and two empty ones would match.
    if (fingerprint.empty() || manifest.fingerprint != fingerprint) return false;
    if (std::find(manifest.clips.begin(), manifest.clips.end(), clip) == manifest.clips.end()) return false;
    std::error_code ec;
    // On error file_size returns the largest value, which is above 0, so ec must be checked as
    // well.
    return fs::file_size(outDir / ClipFileName(clip), ec) > 0 && !ec;
}

}  // namespace vex::narration
