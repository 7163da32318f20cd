#pragma once
// HTTP records between Beast and the services: the transport reads Beast's messages and hands
// services plain HttpRequests, and writes their HttpReplies back as Beast responses.
#include <cstdint>
#include <string>

#include <boost/beast/http.hpp>

#include "server/HttpEndpoint.h"
#include "server/SessionHost.h"

namespace vex {

// The request as a service sees it: header names lower-cased, in order.
ServiceRequest ToServiceRequest(const boost::beast::http::request<boost::beast::http::string_body>& req,
                             const PeerFacts& peer);

// A reply with its body in memory, taken over (a profile is tens of kilobytes: not copied). A
// reply to HEAD keeps its Content-Length and drops the body.
boost::beast::http::response<boost::beast::http::string_body> ToBeastReply(HttpReply&& reply, unsigned version,
                                                                            bool keepAlive, bool head);

// The head of a reply whose body (length bytes) the transport streams from a file.
boost::beast::http::response<boost::beast::http::empty_body> FileReplyHead(const HttpReply& reply, uint64_t length,
                                                                           unsigned version, bool keepAlive);

}  // namespace vex
