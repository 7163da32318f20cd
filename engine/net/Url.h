#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// An absolute http, https, ws or wss address taken apart for a request. Hosts keep IPv6
// literals without brackets ("::1"); the target is the path with its query, never empty.
struct Url {
    std::string scheme;  // lower case: "http", "https", "ws", "wss"
    std::string host;    // lower case for names; IPv6 literals without brackets
    uint16_t port = 0;   // the scheme's default when the text names none
    std::string target;  // "/path?query", at least "/"; the fragment is dropped

    bool Secure() const { return scheme == "https" || scheme == "wss"; }
    bool DefaultPort() const;
    // "host" or "host:port" as the Host header wants it (brackets around IPv6 literals).
    std::string HostHeader() const;
    // Scheme, host and port: two addresses with the same origin may share credentials.
    std::string Origin() const;
    std::string ToString() const;
    bool HostIsIpLiteral() const;
};

// Nothing (and the reason in *error) for a malformed address, an unknown scheme, user
// credentials in the address, a bad port or characters that do not belong in a request line.
std::optional<Url> ParseUrl(std::string_view text, std::string* error = nullptr);

// Resolves a redirect's Location against the address that answered: absolute addresses,
// scheme-relative "//host/path", absolute paths, relative paths with "." and ".." segments and
// query-only references.
std::optional<Url> ResolveUrl(const Url& base, std::string_view reference, std::string* error = nullptr);

}  // namespace vex
