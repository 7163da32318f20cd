#pragma once
#include <string>
#include <string_view>

namespace vex {

// The text in capitals, Polish letters included ("Admirał floty" -> "ADMIRAŁ FLOTY"); other
// letters pass through as they are.
std::string UpperCase(std::string_view text);
// The same appended to `out`.
void AppendUpperCase(std::string& out, std::string_view text);

}  // namespace vex
