#include "server/HttpWire.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vex {

namespace http = boost::beast::http;

ServiceRequest ToServiceRequest(const http::request<http::string_body>& req, const PeerFacts& peer) {
    ServiceRequest out;
    out.method = std::string(req.method_string());
    out.target = std::string(req.target());
    for (const auto& field : req) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        out.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    out.body = req.body();
    out.clientAddress = peer.address;
    out.loopback = peer.loopback;
    return out;
}

namespace {

// A header a service asks for is written only when it cannot break the reply apart: a line
// break in a value (a redirect built from user input, say) would let the rest become headers
// or a body of someone else's choosing.
bool Writable(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= 32 || c >= 127 || c == ':') return false;
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == 0) return false;
    return true;
}

template <class Body>
void SetHead(http::response<Body>& res, const HttpReply& reply, bool keepAlive) {
    res.set(http::field::server, "vexmora-server");
    if (!reply.contentType.empty()) res.set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) {
        // A service's header never overrides the framing the transport writes.
        if (http::string_to_field(name) == http::field::content_length ||
            http::string_to_field(name) == http::field::transfer_encoding ||
            http::string_to_field(name) == http::field::connection)
            continue;
        if (!Writable(name, value)) {
            std::fprintf(stderr, "vexmora-server: a reply header '%s' was left out: not a valid header\n", name.c_str());
            continue;
        }
        res.insert(name, value);
    }
    res.keep_alive(keepAlive);
}

}  // namespace

http::response<http::string_body> ToBeastReply(HttpReply&& reply, unsigned version, bool keepAlive, bool head) {
    http::response<http::string_body> res(static_cast<http::status>(reply.status), version);
    SetHead(res, reply, keepAlive);
    res.body() = std::move(reply.body);
    res.prepare_payload();
    if (head) {
        const auto length = res.body().size();
        res.body().clear();
        res.content_length(length);
    }
    return res;
}

http::response<http::empty_body> FileReplyHead(const HttpReply& reply, uint64_t length, unsigned version,
                                               bool keepAlive) {
    http::response<http::empty_body> res(static_cast<http::status>(reply.status), version);
    SetHead(res, reply, keepAlive);
    res.content_length(length);
    return res;
}

}  // namespace vex
