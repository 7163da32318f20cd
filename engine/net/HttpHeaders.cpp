/*
 * Checks header fields before they are sent and looks fields up by name, folding ASCII letters by
 * hand so the result does not depend on the locale.
 */
#include "engine/net/HttpHeaders.h"

namespace vex {

static bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
        case '-': case '.': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}

bool ValidHeaderField(std::string_view name, std::string_view value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (name.empty()) return fail("empty header name");
    for (char c : name)
        if (!IsTokenChar(c)) return fail("bad character in header name '" + std::string(name) + "'");
    for (char ch : value) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // count as below 0x20. As unsigned, bytes from 0x80 up are accepted, and so is the tab.
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return fail("control character in the value of header '" + std::string(name) + "'");
    }
    return true;
}

bool HeaderNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string FindHeader(const HttpHeaders& headers, std::string_view name) {
    // An entry with an empty value looks the same to the caller as a missing one.
    for (const auto& [n, v] : headers)
        if (HeaderNameEquals(n, name)) return v;
    return {};
}

}  // namespace vex
