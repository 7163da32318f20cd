#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex {

// The small web texts of the sign-in pages: form and query decoding, URL and HTML escaping.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded (also a URL's query): '+' is a space, %XX a byte. Nothing
// for a broken escape, a field name seen twice (which of them would count?) or bytes that are
// not UTF-8.
std::optional<FormFields> DecodeForm(std::string_view text);
// The value of a field, or empty.
std::string FormValue(const FormFields& fields, std::string_view name);
// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string UrlEncode(std::string_view text);
// Text made safe to stand anywhere in an HTML page, attribute values included.
std::string HtmlEscape(std::string_view text);

}  // namespace vex
