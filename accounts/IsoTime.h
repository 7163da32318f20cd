#pragma once
#include <cstdint>
#include <string>

namespace vex {

// A moment in the round-trip ISO 8601 form, in UTC with seven fraction digits
// ("2025-03-01T18:04:05.1230000Z"): what the profile's match dates carry.
std::string IsoRoundTrip(int64_t unixMilliseconds);

}  // namespace vex
