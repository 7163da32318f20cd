/*
 * Picks a service by path prefix and calls it, turning an exception or a missing handler into a
 * 500 reply.
 */
#include "server/HttpRouting.h"

#include <cstdio>
#include <exception>

namespace vex {

// The result points into routes and lasts only while that vector is unchanged; of equal prefixes
// the first wins.
const HttpRoute* FindRoute(const std::vector<HttpRoute>& routes, std::string_view path) {
    const HttpRoute* best = nullptr;
    for (const HttpRoute& r : routes)
        if (!r.prefix.empty() && path.substr(0, r.prefix.size()) == r.prefix &&
            (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    return best;
}

HttpReply TextReply(int status, std::string text) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = std::move(text);
    return reply;
}

HttpReply RunRoute(const HttpRoute& route, const ServiceRequest& request) {
    try {
        if (route.handler) return route.handler(request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexmora-server: %s %s: the service failed: %s\n", request.method.c_str(),
                     request.Path().c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "vexmora-server: %s %s: the service failed\n", request.method.c_str(), request.Path().c_str());
    }
    // Reached after either catch and for an empty handler; the client never sees the exception's
    // text.
    return TextReply(500, "Błąd serwera.\n");
}

}  // namespace vex
