/*
 * Turns name and value pairs into form text and back. EncodeForm escapes each part through
 * PercentEncode, and DecodeForm splits at the separators before it unescapes, so an escaped "&" or
 * "=" inside a value survives the trip. The two sides are not mirror images: a space is written as
 * "%20" but read from either "%20" or "+".
 */
#include "accountclient/FormCoding.h"

namespace vex::oauth {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One broken escape rejects the whole text instead of passing it through half decoded.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: for "%4" the test is 0 + 2 >= 2, so it is
            // refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, which is "/".
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // A plain char may be negative above 127, and the shift below would then index outside the
        // hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

std::optional<FormFields> DecodeForm(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        // Without a "&", amp is npos and substr takes all that is left.
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Stray separators are skipped, so "a=1&&b=2" gives two fields.
        if (pair.empty()) continue;
        // Only the first "=" splits: "a=b=c" is name "a" with value "b=c", and a bare "a" has an
        // empty value.
        const size_t eq = pair.find('=');
        auto name = Unescape(pair.substr(0, eq));
        auto value = Unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
    }
    return fields;
}

std::string FormValue(const FormFields& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

bool HasField(const FormFields& fields, std::string_view name) {
    for (const auto& field : fields)
        if (field.first == name) return true;
    return false;
}

}  // namespace vex::oauth
