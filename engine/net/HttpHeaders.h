#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex {

// Request or response header fields in the order given; names compare without case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// False (and the reason in *error) for a field that could not be sent as given: an empty name,
// a name outside the token characters, or a value with a line break or another control
// character that would let the value start a header of its own.
bool ValidHeaderField(std::string_view name, std::string_view value, std::string* error = nullptr);

bool HeaderNameEquals(std::string_view a, std::string_view b);

// The first value of a field, or empty.
std::string FindHeader(const HttpHeaders& headers, std::string_view name);

}  // namespace vex
