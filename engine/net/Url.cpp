/*
 * Takes an address apart, validates its pieces and puts them back together for a request. ParseUrl
 * goes from left to right: scheme, authority with host and port, then the target, and gives up at
 * the first bad part. ResolveUrl builds on it: references that name a host go back through
 * ParseUrl, while the rest replace just the target in a copy of the base. Both routes send a new
 * target through CleanTarget, so it ends up without raw spaces, control characters or non-ASCII
 * bytes.
 */
#include "engine/net/Url.h"

#include <vector>

namespace vex {
namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

uint16_t DefaultPortOf(const std::string& scheme) {
    return (scheme == "https" || scheme == "wss") ? 443 : 80;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool IsIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The request line carries the target as it stands, so anything that could end or split it is
// refused and bytes outside ASCII are percent-encoded.
bool CleanTarget(std::string_view raw, std::string& out, std::string* error) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.clear();
    for (char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return Fail(error, "control character in address");
        // A space becomes "%20" and the byte 0xC3 becomes "%C3", high half first. An existing '%'
        // passes through unchanged, so text that is already encoded is not encoded twice.
        if (c == ' ' || c >= 0x80) {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0f];
        } else {
            out += ch;
        }
    }
    // An address with no path, or with a query straight after the host, still needs a path: ""
    // becomes "/" and "?a=1" becomes "/?a=1".
    if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
    return true;
}

// Removes "." and ".." segments from the path part (RFC 3986, 5.2.4); the query is kept as is.
std::string RemoveDotSegments(const std::string& target) {
    const size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : target.substr(q);
    std::vector<std::string> segments;
    size_t at = 1;  // path starts with '/'
    bool trailingSlash = false;
    // For "/a/./b/../c" the list grows to a, b, loses b at ".." and ends as a, c, giving "/a/c".
    // The bound includes path.size() so that a final slash yields one last empty segment, which
    // keeps "/a/" from turning into "/a".
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string segment = path.substr(at, next - at);
        const bool last = next == path.size();
        if (segment == ".") {
            trailingSlash = last;
        } else if (segment == "..") {
            // Extra ".." segments at the root are dropped rather than climbing above it. As the
            // last segment, ".." leaves a directory, so "/a/b/.." becomes "/a/".
            if (!segments.empty()) segments.pop_back();
            trailingSlash = last;
        } else {
            segments.push_back(segment);
            trailingSlash = false;
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string& s : segments) out += "/" + s;
    if (trailingSlash || out.empty()) out += "/";
    return out + query;
}

}  // namespace

bool Url::DefaultPort() const { return port == DefaultPortOf(scheme); }

bool Url::HostIsIpLiteral() const {
    // ParseUrl lets a colon into the host just for IPv6 literals, so finding one settles it.
    if (host.find(':') != std::string::npos) return true;
    if (host.empty()) return false;
    for (char c : host)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

std::string Url::HostHeader() const {
    std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (!DefaultPort()) out += ":" + std::to_string(port);
    return out;
}

std::string Url::Origin() const { return scheme + "://" + HostHeader(); }

std::string Url::ToString() const { return Origin() + target; }

std::optional<Url> ParseUrl(std::string_view text, std::string* error) {
    const size_t sep = text.find("://");
    if (sep == std::string_view::npos) {
        Fail(error, "address without scheme: " + std::string(text));
        return std::nullopt;
    }
    Url url;
    url.scheme = Lower(text.substr(0, sep));
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss") {
        Fail(error, "unsupported scheme '" + url.scheme + "'");
        return std::nullopt;
    }
    std::string_view rest = text.substr(sep + 3);
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (authority.find('@') != std::string_view::npos) {
        Fail(error, "credentials in an address are not accepted");
        return std::nullopt;
    }
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            Fail(error, "unclosed IPv6 literal");
            return std::nullopt;
        }
        url.host = Lower(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                Fail(error, "unexpected text after IPv6 literal");
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                Fail(error, "empty port");
                return std::nullopt;
            }
        }
        for (char c : url.host)
            if (!IsIpv6Char(c)) {
                Fail(error, "bad IPv6 literal");
                return std::nullopt;
            }
        if (url.host.find(':') == std::string::npos) {
            Fail(error, "bad IPv6 literal");
            return std::nullopt;
        }
    } else {
        const size_t colon = authority.rfind(':');
        url.host = Lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                Fail(error, "empty port");
                return std::nullopt;
            }
        }
        for (char c : url.host)
            if (!IsNameChar(c)) {
                Fail(error, "bad character in host name");
                return std::nullopt;
            }
    }
    if (url.host.empty()) {
        Fail(error, "address without host");
        return std::nullopt;
    }
    url.port = DefaultPortOf(url.scheme);
    if (!portText.empty()) {
        unsigned long value = 0;
        for (char c : portText) {
            // Limiting the length to five digits keeps value at 99999 or less, so it cannot
            // overflow before the range check below.
            if (c < '0' || c > '9' || portText.size() > 5) {
                Fail(error, "bad port '" + std::string(portText) + "'");
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned long>(c - '0');
        }
        if (value == 0 || value > 65535) {
            Fail(error, "port out of range: " + std::string(portText));
            return std::nullopt;
        }
        url.port = static_cast<uint16_t>(value);
    }
    const size_t hash = tail.find('#');
    if (!CleanTarget(tail.substr(0, hash), url.target, error)) return std::nullopt;
    return url;
}

std::optional<Url> ResolveUrl(const Url& base, std::string_view reference, std::string* error) {
    const size_t hash = reference.find('#');
    std::string_view ref = reference.substr(0, hash);
    const size_t sep = ref.find("://");
    if (sep != std::string_view::npos && ref.find_first_of("/?") > sep) return ParseUrl(ref, error);
    if (ref.substr(0, 2) == "//") return ParseUrl(base.scheme + ":" + std::string(ref), error);
    Url out = base;
    std::string target;
    if (ref.empty()) {
        return out;
    } else if (ref[0] == '/') {
        target = std::string(ref);
    } else if (ref[0] == '?') {
        target = base.target.substr(0, base.target.find('?')) + std::string(ref);
    } else {
        const std::string path = base.target.substr(0, base.target.find('?'));
        // Keeps the base path up to and including its last slash: "/a/b" with the reference "c"
        // gives "/a/c".
        target = path.substr(0, path.rfind('/') + 1) + std::string(ref);
    }
    // Cleaning comes first because it guarantees the leading slash that RemoveDotSegments counts
    // on.
    if (!CleanTarget(target, out.target, error)) return std::nullopt;
    out.target = RemoveDotSegments(out.target);
    return out;
}

}  // namespace vex
