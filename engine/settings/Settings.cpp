/*
 * Keeps typed values in one sorted map and turns that map into JSON and back. The constructor
 * loads the file through Load and Parse; when reading or parsing fails, KeepAside tries to rename
 * the file and the map starts empty. The setters go through Store and change memory only, so a
 * change is lost unless Save is called. Keys and texts are checked as UTF-8 on the way in, because
 * one invalid text in the file would make the next load refuse all of it.
 */
#include "engine/settings/Settings.h"

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/files/Files.h"
#include "engine/json/JsonWriter.h"

namespace vex {
namespace fs = std::filesystem;

namespace {

constexpr int64_t kFormatVersion = 1;

bool ValidText(std::string_view s) { return simdjson::validate_utf8(s.data(), s.size()); }

// The first free name of "<file>.corrupt", "<file>.corrupt.1", ...
fs::path FreeCorruptName(const fs::path& file) {
    fs::path candidate = file;
    // += joins the text to the file name, giving "settings.json.corrupt", where /= would name an
    // entry inside it.
    candidate += ".corrupt";
    for (int n = 1; FileExists(candidate); ++n) {
        // Starts again from the plain name, so the third try is "settings.json.corrupt.2" and not
        // a chain of suffixes.
        candidate = file;
        candidate += ".corrupt." + std::to_string(n);
    }
    return candidate;
}

}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) { Load(); }

fs::path Settings::DefaultPath() { return UserDataDirectory() / "settings.json"; }

void Settings::Load() {
    // A first run has no file, which is nothing to report: loadProblem_ stays empty.
    if (!FileExists(file_)) return;
    auto text = ReadFileText(file_);
    if (!text.Ok()) {
        KeepAside(text.error);
        return;
    }
    std::string error;
    if (!Parse(text.value, error)) {
        // Parse stores entries as it meets them, so a file that breaks halfway has already left
        // some behind.
        values_.clear();
        KeepAside("cannot parse " + file_.string() + ": " + error);
    }
}

// Reads straight into values_ and stops at the first fault, with the reason in error. simdjson's
// get returns an error code, so a true result in the conditions below means failure. The views
// taken from the document point into parser, which has to outlive the loops. A key that appears
// twice, even in two sections, keeps the value met last.
bool Settings::Parse(std::string_view json, std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto e = parser.parse(simdjson::padded_string(json)).get(root)) {
        error = simdjson::error_message(e);
        return false;
    }
    simdjson::dom::object top;
    if (root.get(top)) {
        error = "the top level is not an object";
        return false;
    }
    for (auto field : top) {
        std::string_view section = field.key;
        if (section == "version") {
            int64_t v = 0;
            // A version written as a text or as 1.0 fails too, since simdjson does not turn either
            // into an int64_t.
            if (field.value.get(v) || v < 1) {
                error = "bad version";
                return false;
            }
            if (v > kFormatVersion) {
                error = "written by a newer version (" + std::to_string(v) + ")";
                return false;
            }
            continue;
        }
        bool isInt = section == "ints", isFloat = section == "floats", isText = section == "texts";
        if (!isInt && !isFloat && !isText) continue;  // room for later sections
        simdjson::dom::object entries;
        if (field.value.get(entries)) {
            error = std::string(section) + " is not an object";
            return false;
        }
        for (auto entry : entries) {
            std::string key(entry.key);
            if (key.empty()) {
                error = "an empty key";
                return false;
            }
            if (isInt) {
                int64_t v = 0;
                // The range is checked on 64 bits, before the cast: 4294967296 would otherwise be
                // cut down to 0.
                if (entry.value.get(v) || v < std::numeric_limits<int>::min() ||
                    v > std::numeric_limits<int>::max()) {
                    error = "\"" + key + "\" is not a 32-bit integer";
                    return false;
                }
                values_[key] = static_cast<int>(v);
            } else if (isFloat) {
                double v = 0;
                // simdjson also hands out a whole number as a double, so 1 loads as 1.0f.
                if (entry.value.get(v)) {
                    error = "\"" + key + "\" is not a number";
                    return false;
                }
                values_[key] = static_cast<float>(v);
            } else {
                std::string_view v;
                if (entry.value.get(v)) {
                    error = "\"" + key + "\" is not a text";
                    return false;
                }
                values_[key] = std::string(v);
            }
        }
    }
    return true;
}

void Settings::KeepAside(const std::string& reason) {
    // The name has to be free, since a rename can replace an existing target and lose an older
    // copy.
    fs::path aside = FreeCorruptName(file_);
    IoStatus moved = RenameFile(file_, aside);
    loadProblem_ = reason + "; starting from defaults";
    if (moved.Ok()) loadProblem_ += ", the old file is kept as " + aside.string();
    else loadProblem_ += ", and it could not be moved aside: " + moved.error;
    // Reported once per load, on the error stream every platform keeps.
    std::fprintf(stderr, "Settings: %s\n", loadProblem_.c_str());
}

// get_if gives null when the variant holds another type, so the fallback covers that case as well
// as an unknown key. Nothing is converted: an int 3 is not read as 3.0f. GetFloat and GetString
// work the same way.
int Settings::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

// The setters all end here, so this is the one check on keys. An existing entry is replaced
// together with its type: SetString on a key that held an int leaves one text and no int. Looking
// up by string_view means a std::string key is built only for a new entry.
bool Settings::Store(std::string_view key, Value value) {
    if (key.empty() || !ValidText(key)) return false;
    auto it = values_.find(key);
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
    return true;
}

bool Settings::SetInt(std::string_view key, int value) { return Store(key, value); }

bool Settings::SetFloat(std::string_view key, float value) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) return false;
    return Store(key, value);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    // Checked here because Store looks only at the key.
    if (!ValidText(value)) return false;
    return Store(key, std::string(value));
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Settings::DeleteAll() { values_.clear(); }

std::string Settings::Serialize() const {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Field("version", kFormatVersion);
    // One section per type keeps the type of every key without a wrapper object per value.
    auto section = [&](const char* name, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        w.Key(name);
        w.BeginObject();
        for (const auto& [key, value] : values_)
            if (const T* v = std::get_if<T>(&value)) {
                if constexpr (std::is_same_v<T, std::string>) w.Field(key, std::string_view(*v));
                else w.Field(key, *v);
            }
        w.EndObject();
    };
    // The null pointers only carry a type for the lambda to pick and are never dereferenced. Each
    // of the three passes walks the whole sorted map and writes the entries of its own type, so
    // the keys stay in order within a section.
    section("ints", static_cast<int*>(nullptr));
    section("floats", static_cast<float*>(nullptr));
    section("texts", static_cast<std::string*>(nullptr));
    w.EndObject();
    out += '\n';
    return out;
}

IoStatus Settings::Save() {
    // A bare file name such as "settings.json" has no parent and needs no directory.
    if (file_.has_parent_path()) {
        IoStatus dir = CreateDirectories(file_.parent_path());
        if (!dir.Ok()) return dir;
    }
    // The string from Serialize lives until the end of this full expression, so the view stays
    // valid for the whole call.
    return WriteFileAtomic(file_, std::string_view(Serialize()));
}

}  // namespace vex
