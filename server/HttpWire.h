#pragma once
// HTTP records between Beast and the services: the transport reads Beast's messages and hands
// services plain HttpRequests, and writes their HttpReplies back in HTTP's own form.
#include <cstdint>
#include <string>

#include <boost/beast/http.hpp>

#include "server/HttpEndpoint.h"
#include "server/SessionHost.h"

namespace vex {

// The request as a service sees it: header names lower-cased, in order.
ServiceRequest ToServiceRequest(const boost::beast::http::request<boost::beast::http::string_body>& req,
                             const PeerFacts& peer);

// A reply as it goes on the wire, head and body in one piece: over TLS, a head written apart
// from its body would cost a record and a send of its own. The head is Beast's. A reply to
// HEAD keeps its Content-Length and drops the body; the statuses that carry no body (1xx, 204,
// 304) get neither a body nor a length.
std::string ReplyWire(const HttpReply& reply, unsigned version, bool keepAlive, bool head);

// The head of a reply whose body (length bytes) the transport streams from a file.
boost::beast::http::response<boost::beast::http::empty_body> FileReplyHead(const HttpReply& reply, uint64_t length,
                                                                           unsigned version, bool keepAlive);

}  // namespace vex
