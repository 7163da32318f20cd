#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/HttpEndpoint.h"

namespace vex {

// The route for a path: the one with the longest prefix the path starts with, so "/updates/"
// and "/updates/latest.json" can be served by different services; null when none.
const HttpRoute* FindRoute(const std::vector<HttpRoute>& routes, std::string_view path);

// Runs a service. A service that throws (it should answer, not throw) gets a 500 for its
// client instead of taking the whole server down with it.
HttpReply RunRoute(const HttpRoute& route, const ServiceRequest& request);

// A short plain-text reply.
HttpReply TextReply(int status, std::string text);

}  // namespace vex
