/*
 * Runs a whole narration build: loads the lines, sorts out those whose clips can be reused,
 * renders the rest on worker threads, then writes the catalog and the manifest and removes stale
 * clips. A failed render returns before any of those last three steps. The Workshop keeps the
 * scratch folder and settings for the run, and the workers share the settings without changing
 * them. DescribePhonemes takes the same first steps but leaves the output folder alone.
 */
#include "tools/narration/Narrator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/json/JsonCodec.h"
#include "tools/narration/ClipName.h"
#include "tools/narration/ClipRenderer.h"
#include "tools/narration/NarrationCatalog.h"
#include "tools/narration/RenderCache.h"
#include "tools/narration/SpeechKeys.h"
#include "tools/narration/TempFolder.h"

namespace vex::narration {
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<SpeechLine>;

IoResult<Lines> LoadLines(const fs::path& keyFile) {
    auto text = ReadFileText(keyFile);
    if (!text.Ok()) return IoResult<Lines>::Failure(text.error);
    auto lines = ReadSpeechKeys(text.value);
    if (!lines.Ok()) return IoResult<Lines>::Failure(keyFile.string() + ": " + lines.error);
    return lines;
}

// A run's scratch folder with the voice file written into it.
struct Workshop {
    // The paths in setup point into this folder, so it has to live as long as setup is used.
    TempFolder folder;
    RenderSetup setup;
};

IoResult<Workshop> OpenWorkshop(const NarrateOptions& options) {
    using R = IoResult<Workshop>;
    auto folder = TempFolder::Create("vex-narrate-");
    if (!folder.Ok()) return R::Failure(folder.error);
    Workshop w{std::move(folder.value), {}};
    w.setup.espeak = options.espeak;
    w.setup.oggenc = options.oggenc;
    // Asked of w.folder, because folder.value has already been moved from.
    w.setup.workDir = w.folder.Path();
    // Its own folder: no scratch file can ever be taken for the voice.
    w.setup.voiceDir = w.folder.Path() / "voice";
    // Must come before WriteVoiceFile, which creates no directories.
    if (auto made = CreateDirectories(w.setup.voiceDir); !made.Ok()) return R::Failure(made.error);
    if (auto v = WriteVoiceFile(*w.setup.voice, w.setup.voiceDir); !v.Ok()) return R::Failure(v.error);
    return R::Success(std::move(w));
}

// A number asked for is not held to kDefaultJobs, but neither choice exceeds the work: 0 asked on
// 16 processors with 3 lines gives 4, then 3. With no work it is still 1, and that thread ends at
// once.
int JobCount(int asked, size_t work) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    int jobs = asked > 0 ? asked : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kDefaultJobs);
    return std::max(1, std::min(jobs, static_cast<int>(std::max<size_t>(work, 1))));
}

// Renders the lines on a few threads, each taking the next line left; every failure is kept.
std::vector<std::string> RenderAll(const Lines& lines, const RenderSetup& setup, const fs::path& outDir, int jobs) {
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> errors;
    auto work = [&] {
        // next++ hands out each index once, so no two workers take the same entry.
        for (size_t i = next++; i < lines.size(); i = next++) {
            auto status = RenderClip(lines[i], setup, outDir);
            if (status.Ok()) continue;
            // Guards only the error list; rendering runs outside the lock, or the threads would
            // wait for each other.
            std::lock_guard<std::mutex> hold(lock);
            errors.push_back(status.error);
        }
    };
    std::vector<std::jthread> threads;
    for (int t = 0; t < jobs; ++t) threads.emplace_back(work);
    // The sort reads errors without the lock, so all workers must have finished by here.
    threads.clear();  // joins
    std::sort(errors.begin(), errors.end());  // the same report whichever thread failed first
    return errors;
}

std::string JoinErrors(const std::vector<std::string>& errors) {
    // With 7 errors the report says 7, shows the first 5 and ends with "...".
    constexpr size_t kShown = 5;
    std::string text = std::to_string(errors.size()) + " clip(s) could not be rendered";
    for (size_t i = 0; i < std::min(errors.size(), kShown); ++i) text += "\n  " + errors[i];
    if (errors.size() > kShown) text += "\n  ...";
    return text;
}

// Clips of texts that left the key file; other files in the folder are never touched.
size_t RemoveStaleClips(const fs::path& outDir, const Lines& lines) {
    auto files = ListFiles(outDir);
    // A folder that cannot be listed only means nothing is removed; the run still succeeds.
    if (!files.Ok()) return 0;
    std::set<std::string> keep;
    for (const auto& line : lines) keep.insert(ClipFileName(line.clip));
    size_t removed = 0;
    for (const auto& file : files.value)
        if (IsClipFileName(file) && !keep.contains(file) && RemoveFile(outDir / file).Ok()) ++removed;
    return removed;
}

}  // namespace

IoResult<NarrateReport> Narrate(const NarrateOptions& options) {
    using R = IoResult<NarrateReport>;
    auto lines = LoadLines(options.keyFile);
    if (!lines.Ok()) return R::Failure(lines.error);
    if (auto made = CreateDirectories(options.outDir); !made.Ok()) return R::Failure(made.error);
    auto workshop = OpenWorkshop(options);
    if (!workshop.Ok()) return R::Failure(workshop.error);
    const RenderSetup& setup = workshop.value.setup;

    // Empty when it could not be worked out; IsCached then turns down every clip and all lines are
    // rendered.
    const std::string fingerprint = RenderFingerprint(setup);
    const CacheManifest previous = ReadManifest(options.outDir);
    NarrateReport report;
    report.lines = lines.value.size();
    Lines todo;
    for (const auto& line : lines.value) {
        if (!options.force && IsCached(previous, fingerprint, options.outDir, line.clip)) {
            ++report.reused;
        } else {
            todo.push_back(line);
        }
    }
    auto errors = RenderAll(todo, setup, options.outDir, JobCount(options.jobs, todo.size()));
    if (!errors.empty()) return R::Failure(JoinErrors(errors));
    report.rendered = todo.size();

    if (auto c = WriteFileAtomic(options.outDir / kCatalogFile, ToJson(CatalogOf(lines.value)) + "\n"); !c.Ok())
        return R::Failure(c.error);
    CacheManifest manifest{fingerprint, {}};
    // Lists reused clips too, or the next run would render them again.
    for (const auto& line : lines.value) manifest.clips.push_back(line.clip);
    // A manifest that cannot be written only costs the next run its cache.
    (void)WriteManifest(options.outDir, manifest);
    // Comes after the new catalog is in place, so the old one never names a clip removed here.
    report.removed = RemoveStaleClips(options.outDir, lines.value);
    return R::Success(report);
}

IoResult<std::string> DescribePhonemes(const NarrateOptions& options) {
    using R = IoResult<std::string>;
    auto lines = LoadLines(options.keyFile);
    if (!lines.Ok()) return R::Failure(lines.error);
    auto workshop = OpenWorkshop(options);
    if (!workshop.Ok()) return R::Failure(workshop.error);
    std::string out;
    for (const auto& line : lines.value) {
        auto phonemes = LinePhonemes(line, workshop.value.setup);
        if (!phonemes.Ok()) return R::Failure(phonemes.error);
        std::string flat;
        // Tab and newline separate the fields and lines of the result, so neither may appear
        // inside the phonemes.
        for (char c : phonemes.value) flat += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        out += line.key + "\t" + flat + "\n";
    }
    return R::Success(std::move(out));
}

}  // namespace vex::narration
