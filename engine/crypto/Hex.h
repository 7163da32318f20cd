#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Lower-case hexadecimal, the one spelling digests and identifiers use everywhere (files,
// manifests, the wire), so comparisons never depend on case.
std::string HexEncode(const void* data, size_t size);
inline std::string HexEncode(std::string_view bytes) { return HexEncode(bytes.data(), bytes.size()); }

// Accepts either case; nothing when the text has an odd length or a non-hex character.
std::optional<std::vector<uint8_t>> HexDecode(std::string_view text);

}  // namespace vex
