/*
 * Turns the raw fields of an account's match records into the Polish text the profile pages draw.
 * Mode and result words map to fixed labels, with a fallback for unknown ones. A date is parsed
 * left to right by one cursor that the helpers advance, range-checked, reduced to UTC seconds and
 * handed to the system for local time; malformed input gives an empty string. Durations and rates
 * are formatted by integer arithmetic.
 */
#include "frontend/ProfileTexts.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace vex::ProfileTexts {
namespace {

// Reads exactly n digits at s[at...]; false when they are not all digits.
bool Digits(std::string_view s, size_t& at, size_t n, int& out) {
    // On failure neither the cursor nor the output changes, since both are written only after the
    // last digit passes.
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[at + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    at += n;
    out = v;
    return true;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the previous year, so a leap day falls last and
    // needs no special case. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, and the result
    // is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: -1 gives era
    // -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string Format(int y, int mo, int d, int h, int mi) {
    char out[40];
    std::snprintf(out, sizeof out, "%02d.%02d.%04d  %02d:%02d", d, mo, y, h, mi);
    return out;
}

}  // namespace

const char* ProfileMode(std::string_view mode) {
    if (mode == "2v2") return "DRUŻYNY 2v2";
    if (mode == "domination") return "DOMINACJA";
    if (mode == "invasion") return "OBRONA PRZED INWAZJĄ";
    return "KAŻDY NA KAŻDEGO";
}

const char* ProfileResult(std::string_view result) {
    if (result == "win") return "ZWYCIĘSTWO";
    if (result == "abandoned") return "PRZERWANY";
    return "PRZEGRANA";
}

std::string ProfileDate(std::string_view s) {
    size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // Steps past the character only on a match, so optional separators can be tried in turn.
    auto sep = [&](char c) { return at < s.size() && s[at] == c && (++at, true); };
    if (!Digits(s, at, 4, y) || !sep('-') || !Digits(s, at, 2, mo) || !sep('-') || !Digits(s, at, 2, d)) return {};
    if (at >= s.size() || (s[at] != 'T' && s[at] != 't' && s[at] != ' ')) return {};
    ++at;
    if (!Digits(s, at, 2, h) || !sep(':') || !Digits(s, at, 2, mi)) return {};
    if (sep(':')) {
        if (!Digits(s, at, 2, sec)) return {};
        if (sep('.') || sep(',')) {
            const size_t from = at;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
            if (at == from) return {};
        }
    }
    // The month test must come before DaysIn, which indexes its table with it. Second 60 admits a
    // leap second, which rolls into the next minute below.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysIn(y, mo) || h > 23 || mi > 59 || sec > 60) return {};

    // The zone: "Z", "+hh:mm", "+hhmm", "+hh"; a text without one is already local time.
    if (at == s.size()) return Format(y, mo, d, h, mi);
    int offsetMinutes = 0;
    if (s[at] == 'Z' || s[at] == 'z') {
        ++at;
    } else if (s[at] == '+' || s[at] == '-') {
        const int sign = s[at++] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!Digits(s, at, 2, oh)) return {};
        if (at < s.size()) {
            sep(':');
            if (!Digits(s, at, 2, om)) return {};
        }
        if (oh > 23 || om > 59) return {};
        offsetMinutes = sign * (oh * 60 + om);
    } else {
        return {};
    }
    if (at != s.size()) return {};

    // Local time minus its offset is UTC: 18:04 at +01:00 becomes 17:04.
    const int64_t utc = DaysFromCivil(y, mo, d) * 86400 + int64_t(h) * 3600 + int64_t(mi) * 60 + sec -
                        int64_t(offsetMinutes) * 60;
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    return Format(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

std::string ProfileTime(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char out[40];
    if (seconds < 3600)
        std::snprintf(out, sizeof out, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(out, sizeof out, "%lld h %lld min", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    return out;
}

std::string ProfileRate(double percent) {
    if (!std::isfinite(percent)) percent = 0;
    // Rounded to tenths; a whole number shows no decimal, and the decimal mark is the Polish comma.
    const long long tenths = std::llround(percent * 10);
    char out[40];
    if (tenths % 10 == 0)
        std::snprintf(out, sizeof out, "%lld%%", tenths / 10);
    else
        std::snprintf(out, sizeof out, "%s%lld,%lld%%", tenths < 0 ? "-" : "", std::llabs(tenths) / 10,
                      std::llabs(tenths) % 10);
    return out;
}

}  // namespace vex::ProfileTexts
