#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vex {

// What the game server's HTTP side hands a service: one request, already read whole within the
// server's header and body limits. Services (accounts, updates, analytics) are plain C++ over
// these records, so their tests call them directly and Beast stays in the transport. Not named
// HttpRequest: that is the engine's outgoing request, and a program (a test that runs the game's
// client against these services) may hold both.
struct ServiceRequest {
    std::string method;         // "GET", "POST", ...
    std::string target;         // the path with its query, as sent ("/account/me")
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, in order
    std::string body;
    std::string clientAddress;  // the peer's IP address, for limits per address
    bool loopback = false;      // the peer is on this machine (127.0.0.0/8 or ::1)

    // The first header of that (lower-case) name, or empty.
    const std::string& Header(const std::string& lowerName) const {
        static const std::string none;
        for (const auto& [k, v] : headers)
            if (k == lowerName) return v;
        return none;
    }
    // The path without its query.
    std::string Path() const { return target.substr(0, target.find('?')); }
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers (Location, ...)
    std::string body;
    // When set, the body is this file's bytes from fileOffset for fileLength bytes (0: to the
    // end of the file), streamed by the transport with its Content-Length instead of held in
    // memory (release packages). A file that cannot be read, or a range past its end, is
    // answered with 500: never a short body passed off as the whole.
    std::string filePath;
    uint64_t fileOffset = 0;
    uint64_t fileLength = 0;
};

// A service answers every request under its path prefix ("/account/"). It may block (a
// database): the transport calls it off the network thread, on a small pool of workers, so
// several requests can be in it at once. A handler that throws gets its client a 500.
using HttpHandler = std::function<HttpReply(const ServiceRequest&)>;

struct HttpRoute {
    std::string prefix;
    HttpHandler handler;
};

}  // namespace vex
