/*
 * Turns resource names into files below one root directory and reads or lists them. Loading goes
 * through Resolve(), which has CheckName() vet the name before the disk is touched, then tries the
 * exact file and the extensions of the requested kind. List() works the other way: it cuts known
 * extensions from file names to give names that Resolve() accepts. Errors travel back as IoResult
 * messages, and the object holds no state besides the root, so lookups see the disk as it is at
 * the time of the call.
 */
#include "engine/resources/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

#include "engine/files/Files.h"

namespace vex {
namespace fs = std::filesystem;

namespace {

// The order within a table is the lookup priority: the first extension with an existing file wins.
constexpr std::array<std::string_view, 2> kText = {".json", ".txt"};
constexpr std::array<std::string_view, 3> kImage = {".png", ".jpg", ".jpeg"};
constexpr std::array<std::string_view, 2> kFont = {".ttf", ".otf"};
constexpr std::array<std::string_view, 3> kShader = {".glsl", ".vert", ".frag"};
constexpr std::array<std::string_view, 2> kAudio = {".ogg", ".wav"};
// Repeats the tables above in the same order. An extension added to one of them must be added here
// too, or lookups with kind Any will miss it.
constexpr std::array<std::string_view, 12> kAny = {".json", ".txt",  ".png",  ".jpg",
                                                   ".jpeg", ".ttf",  ".otf",  ".glsl",
                                                   ".vert", ".frag", ".ogg", ".wav"};

std::string Quoted(std::string_view s) {
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as false instead of
    // throwing.
    return fs::is_regular_file(p, ec);
}

// The file name without the first of the kind's extensions it ends with, or empty when none fits.
std::string StemFor(const std::string& file, ResourceKind kind) {
    // The strict size comparison keeps a file named just ".ogg" from producing an empty stem by a
    // match. Matching is case-sensitive, and one extension is removed: "a.b.json" becomes "a.b".
    for (std::string_view ext : Resources::Extensions(kind)) {
        if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
            return file.substr(0, file.size() - ext.size());
    }
    return {};
}

}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {}

fs::path Resources::DefaultRoot() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("VEX_ASSET_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory when the link to the running program can't be read.
    if (ec || exe.empty()) return fs::current_path(ec) / "assets";
    return exe.parent_path() / "assets";
}

// The spans point at constants with static lifetime, so callers may keep them.
std::span<const std::string_view> Resources::Extensions(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Text: return kText;
        case ResourceKind::Image: return kImage;
        case ResourceKind::Font: return kFont;
        case ResourceKind::Shader: return kShader;
        case ResourceKind::Audio: return kAudio;
        case ResourceKind::Any: break;
    }
    return kAny;
}

IoResult<fs::path> Resources::CheckName(std::string_view name, bool allowEmpty) {
    using R = IoResult<fs::path>;
    if (name.empty()) {
        if (allowEmpty) return R::Success(fs::path());
        return R::Failure("empty resource name");
    }
    // A string_view can carry a NUL, but system calls end the path there and would open a
    // different file from the one checked.
    if (name.find('\0') != std::string_view::npos) return R::Failure("resource name contains a NUL byte");
    if (name.find('\\') != std::string_view::npos)
        return R::Failure("resource name " + Quoted(name) + " uses '\\'; resource names use '/'");
    if (name.front() == '/') return R::Failure("resource name " + Quoted(name) + " is absolute");
    fs::path relative;
    size_t start = 0;
    // The comparison includes the end so that a trailing '/' is caught: for "a/" the second round
    // starts at 2, the length, and finds an empty part. For "a" the start is already 2 against a
    // length of 1, and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return R::Failure("resource name " + Quoted(name) + " leaves the assets directory or has an empty part");
        relative /= std::string(part);
        start = end + 1;
    }
    return R::Success(std::move(relative));
}

IoResult<fs::path> Resources::Resolve(std::string_view name, ResourceKind kind) const {
    using R = IoResult<fs::path>;
    auto relative = CheckName(name);
    if (!relative.Ok()) return R::Failure(relative.error);
    fs::path exact = root_ / relative.value;
    if (IsRegularFile(exact)) return R::Success(std::move(exact));
    for (std::string_view ext : Extensions(kind)) {
        fs::path candidate = exact;
        // += appends to the last part without a separator, and keeps dots already in the name:
        // "v1.2" becomes "v1.2.json", not "v1.json".
        candidate += std::string(ext);
        if (IsRegularFile(candidate)) return R::Success(std::move(candidate));
    }
    return R::Failure("resource " + Quoted(name) + " not found in " + root_.string());
}

bool Resources::Exists(std::string_view name, ResourceKind kind) const { return Resolve(name, kind).Ok(); }

// The kind selects which extensions are tried; the content is not checked against it.
IoResult<std::string> Resources::LoadText(std::string_view name, ResourceKind kind) const {
    auto file = Resolve(name, kind);
    if (!file.Ok()) return IoResult<std::string>::Failure(file.error);
    return ReadFileText(file.value);
}

IoResult<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name, ResourceKind kind) const {
    auto file = Resolve(name, kind);
    if (!file.Ok()) return IoResult<std::vector<uint8_t>>::Failure(file.error);
    return ReadFileBytes(file.value);
}

IoResult<std::vector<std::string>> Resources::List(std::string_view folder, ResourceKind kind) const {
    using R = IoResult<std::vector<std::string>>;
    // A trailing '/' on a folder name is harmless.
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    // An empty folder name means the root itself. A lone "/" survives the trimming above and is
    // refused here as absolute.
    auto relative = CheckName(folder, /*allowEmpty=*/true);
    if (!relative.Ok()) return R::Failure(relative.error);
    auto files = ListFiles(root_ / relative.value);
    if (!files.Ok()) return R::Failure(files.error);

    std::vector<std::string> names;
    for (const std::string& file : files.value) {
        if (file.front() == '.') continue;
        std::string stem = StemFor(file, kind);
        if (stem.empty()) {
            if (kind != ResourceKind::Any) continue;
            stem = file;  // an unknown extension is found by its exact name
        }
        names.push_back(std::move(stem));
    }
    // unique() removes neighbours alone, so equal names must be sorted together first:
    // "Battle-1.ogg" and "Battle-1.wav" both give "Battle-1", listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return R::Success(std::move(names));
}

}  // namespace vex
