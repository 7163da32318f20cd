#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex::oauth {

// application/x-www-form-urlencoded fields and query strings, as the sign-in flow sends and
// receives them. Order is kept; a name may repeat (FormValue takes the first).
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes everything but the unreserved characters (RFC 3986).
std::string PercentEncode(std::string_view text);
// "a=1&b=2" with every name and value percent-encoded.
std::string EncodeForm(const FormFields& fields);
// Nothing for a broken escape ("%4", "%zz"); "+" reads as a space.
std::optional<FormFields> DecodeForm(std::string_view text);
// The first value of that name, or empty.
std::string FormValue(const FormFields& fields, std::string_view name);
bool HasField(const FormFields& fields, std::string_view name);

}  // namespace vex::oauth
