/*
 * Decides whether an analytics record may be stored and brings its ids into one form. The checks
 * run in a fixed order and stop at the first failure, which leaves a reason in the caller's string
 * and the record untouched. Only a record that passes them all has its ids put in lower case, so
 * later steps can compare ids as plain text.
 */
#include "releases/AnalyticsRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vex {

namespace {

constexpr std::array<const char*, 5> kEvents = {"app_open", "local_start", "local_end", "tutorial_start",
                                                "tutorial_complete"};
// Both limits are also written out in the refusal texts below, so a change here has to be made
// there as well.
constexpr double kMaxSeconds = 604800;
constexpr int32_t kMaxLesson = 63;

// Returns false so that a check can set the reason and leave in one statement.
bool Fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

bool PrintableAscii(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    // Bytes above 0x7e fail whether char is signed or not: as signed values they are negative and
    // fall below 0x20.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool ModeToken(const std::string& text) {
    if (text.empty() || text.size() > 32) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Touches only A to F, which is enough because it runs on text already known to be hexadecimal.
void Lower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

bool IsHexId(const std::string& text) {
    if (text.size() != 32) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool CheckAnalyticsRecord(MetricsRecord& r, std::string& why) {
    if (std::find_if(kEvents.begin(), kEvents.end(), [&](const char* e) { return r.event == e; }) == kEvents.end())
        return Fail(why, "event: unknown");
    if (!IsHexId(r.id)) return Fail(why, "id: expected 32 hexadecimal digits");
    if (!IsHexId(r.visitor)) return Fail(why, "visitor: expected 32 hexadecimal digits");
    if (!PrintableAscii(r.version, 64)) return Fail(why, "version: expected 1 to 64 printable characters");
    const bool appOpen = r.event == "app_open";
    // Match and mode are required for each event but "app_open" and must be empty there; a stray
    // value is refused, not dropped.
    if (!appOpen && !IsHexId(r.match)) return Fail(why, "match: expected 32 hexadecimal digits");
    if (appOpen && !r.match.empty()) return Fail(why, "match: not part of app_open");
    if (!appOpen && !ModeToken(r.mode)) return Fail(why, "mode: expected a mode id");
    if (appOpen && !r.mode.empty()) return Fail(why, "mode: not part of app_open");
    if (r.event == "local_end") {
        if (r.result != "win" && r.result != "loss" && r.result != "abandoned")
            return Fail(why, "result: expected win, loss or abandoned");
    } else if (!r.result.empty()) {
        return Fail(why, "result: only local_end has one");
    }
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // pass.
    if (!std::isfinite(r.seconds) || r.seconds < 0 || r.seconds > kMaxSeconds)
        return Fail(why, "seconds: expected 0 to 604800");
    if (r.lesson < 0 || r.lesson > kMaxLesson) return Fail(why, "lesson: expected 0 to 63");
    // Makes "AB12..." and "ab12..." the same id, so a resend in other letter case is still
    // recognised. An empty match is left as it is.
    Lower(r.id);
    Lower(r.visitor);
    Lower(r.match);
    return true;
}

}  // namespace vex
