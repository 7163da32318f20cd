#pragma once
#include <string>

namespace vex {

// The Polish plural of a count: one ("1 statek"), few for 2-4 except the teens 12-14 ("3 statki",
// "22 statki"), and many for the rest ("5 statków", "12 statków", "0 statków").
inline const char* PolishPlural(long long n, const char* one, const char* few, const char* many) {
    if (n == 1) return one;
    const long long last = (n < 0 ? -n : n) % 10, lastTwo = (n < 0 ? -n : n) % 100;
    return last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14) ? few : many;
}

// "3 statki": the count and its noun.
inline std::string CountOf(long long n, const char* one, const char* few, const char* many) {
    return std::to_string(n) + " " + PolishPlural(n, one, few, many);
}

}  // namespace vex
