/*
 * Formats Unix milliseconds as UTC text, giving an empty string when gmtime_r cannot convert the
 * time.
 */
#include "accounts/IsoTime.h"

#include <cstdio>
#include <ctime>

namespace vex {

std::string IsoRoundTrip(int64_t unixMilliseconds) {
    int64_t seconds = unixMilliseconds / 1000;
    int64_t millis = unixMilliseconds % 1000;
    // Division truncates toward zero, so -1 gives 0 and -1; this makes it second -1 and 999 ms.
    if (millis < 0) millis += 1000, seconds -= 1;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d0000Z", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace vex
