#include "tools/narration/ClipName.h"

#include "engine/crypto/Sha256.h"

namespace vex::narration {
namespace {

constexpr std::string_view kPrefix = "line-";
constexpr std::string_view kExtension = ".ogg";
// 80 bits of SHA-256: a collision among a few hundred lines is out of reach, and the narrator
// refuses one anyway.
constexpr size_t kDigits = 20;

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string ClipNameFor(std::string_view text) {
    std::string name(kPrefix);
    name += Sha256Hex(text).substr(0, kDigits);
    return name;
}

std::string ClipFileName(std::string_view clipName) {
    std::string file(clipName);
    file += kExtension;
    return file;
}

bool IsClipFileName(std::string_view fileName) {
    if (fileName.size() != kPrefix.size() + kDigits + kExtension.size()) return false;
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kExtension)) return false;
    for (char c : fileName.substr(kPrefix.size(), kDigits))
        if (!IsLowerHex(c)) return false;
    return true;
}

}  // namespace vex::narration
