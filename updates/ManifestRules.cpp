/*
 * Turns the configured server address into an origin, then holds manifests and finally the file on
 * disk to it. ParseUpdateOrigin must succeed first, because both other checks compare against what
 * it fills in. VerifyFile runs ValidManifest again before it touches the disk. Nothing here keeps
 * state, and a failure is a plain false without a reason.
 */
#include "updates/ManifestRules.h"

#include <algorithm>
#include <system_error>

#include "engine/crypto/Sha256.h"
#include "engine/net/Url.h"

namespace vex {

namespace {

bool HexDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A path that a server might read as leaving "/updates/": dot segments, backslashes, and the
// encoded forms of '.', '/' and '\\'.
bool SneakyPath(const std::string& path) {
    const std::string lower = Lower(path);
    return lower.find("..") != std::string::npos || lower.find("/./") != std::string::npos ||
           lower.find('\\') != std::string::npos || lower.find("%2e") != std::string::npos ||
           lower.find("%2f") != std::string::npos || lower.find("%5c") != std::string::npos;
}

}  // namespace

bool ParseUpdateOrigin(const std::string& serverUrl, const std::string& packageName, UpdateOrigin& out) {
    const std::optional<Url> url = ParseUrl(serverUrl);
    if (!url || url->scheme != "https" || url->target != "/") return false;
    // Written only after the checks have passed, so a false return leaves out untouched.
    out.host = url->host;
    out.port = url->port;
    out.packageName = packageName.empty() ? std::string(kVexPackageName) : packageName;
    return true;
}

bool ValidManifest(const VexUpdateManifest& m, const UpdateOrigin& origin) {
    if (m.packageName != origin.packageName) return false;
    if (m.versionCode <= 0 || m.versionName.empty()) return false;
    // ParseUrl refuses user information, so "https://host@elsewhere/..." never gets this far.
    const std::optional<Url> url = ParseUrl(m.apkUrl);
    if (!url || url->scheme != "https" || url->host != origin.host || url->port != origin.port) return false;
    // The query is cut off first, so "/updates/a.apk?v=2" is judged as "/updates/a.apk"; without a
    // '?' the whole target is kept.
    const std::string path = url->target.substr(0, url->target.find('?'));
    // 13 is the length of "/updates/.apk", a package without a name; the bound also keeps size() -
    // 4 below from wrapping.
    if (path.rfind("/updates/", 0) != 0 || path.size() <= 13) return false;
    if (Lower(path.substr(path.size() - 4)) != ".apk" || SneakyPath(path)) return false;
    if (m.size < kMinPackageBytes || m.size > kMaxPackageBytes) return false;
    return HexDigest(m.sha256);
}

bool VerifyFile(const std::filesystem::path& path, const VexUpdateManifest& manifest, const UpdateOrigin& origin) {
    if (!ValidManifest(manifest, origin)) return false;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The cheap size test spares hashing a file of the wrong length; the cast cannot wrap, as
    // ValidManifest has bounded the size.
    if (ec || size != static_cast<uintmax_t>(manifest.size)) return false;
    const std::optional<std::string> digest = Sha256FileHex(path.string());
    // Only the manifest's digest is lowered, so the match relies on Sha256FileHex giving
    // lower-case digits.
    return digest && *digest == Lower(manifest.sha256);
}

}  // namespace vex
