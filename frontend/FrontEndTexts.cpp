/*
 * Picks Polish noun forms and groups the digits of counts, writing into the caller's buffer
 * instead of allocating.
 */
#include "frontend/FrontEndTexts.h"

#include <charconv>

#include "play/Plural.h"

namespace vex::FrontEndTexts {

const char* Plural(int count, const char* one, const char* few, const char* many) {
    return PolishPlural(count, one, few, many);  // the one rule the HUD and the status line use too
}

std::string_view Count(int value, std::array<char, 32>& buffer) {
    char digits[16];
    // Widened first, so negating the lowest int cannot overflow.
    const long long v = value;
    const unsigned long long magnitude = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    const auto done = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int length = static_cast<int>(done.ptr - digits);
    // The longest result, for -2147483648, takes 1 + 10 + 3 * 3 = 20 of the 32 bytes; no
    // terminator is written.
    char* out = buffer.data();
    if (v < 0) *out++ = '-';
    for (int i = 0; i < length; ++i) {
        // 12345 gets its separator at i = 2, where 5 - 2 = 3 digits remain.
        if (i > 0 && (length - i) % 3 == 0) {
            for (char c : ThousandsSeparator) *out++ = c;
        }
        *out++ = digits[i];
    }
    return {buffer.data(), static_cast<size_t>(out - buffer.data())};
}

}  // namespace vex::FrontEndTexts
