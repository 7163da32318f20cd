/*
 * Runs a TCP and HTTP/1.1 client over Boost.Asio for tests. Connecting and writing block, while
 * reads are started asynchronously and driven by running the io_context for a limited time, so a
 * silent peer ends in a timeout. A read that runs out of time is cancelled and its handler is run
 * before the method returns, because the handlers refer to locals. Request and ReadUntilClosed
 * share one buffer, so bytes read past a reply stay for the next read.
 */
#include "server/tests/RawClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vex::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
std::chrono::nanoseconds Span(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}
}  // namespace

struct RawClient::Impl {
    // The socket is built from ioc, so ioc is declared first and destroyed last.
    net::io_context ioc;
    tcp::socket socket{ioc};
    beast::flat_buffer buffer;
    bool smallBuffer = false;
};

RawClient::RawClient() : impl_(std::make_unique<Impl>()) {}
RawClient::~RawClient() = default;

void RawClient::SmallReceiveBuffer() { impl_->smallBuffer = true; }

bool RawClient::Connect(uint16_t port, const std::string& from) {
    beast::error_code ec;
    tcp::socket& s = impl_->socket;
    s.open(tcp::v4(), ec);
    // Set before connecting, since the TCP handshake already announces a receive window.
    if (impl_->smallBuffer) s.set_option(net::socket_base::receive_buffer_size(1024), ec);
    // Port 0 lets the system pick a free local port; only the address is fixed.
    if (!ec) s.bind(tcp::endpoint(net::ip::make_address(from), 0), ec);
    if (!ec) s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

bool RawClient::Write(std::string_view bytes) {
    beast::error_code ec;
    net::write(impl_->socket, net::buffer(bytes.data(), bytes.size()), ec);
    return !ec;
}

std::string RawClient::ReadUntilClosed(double timeout) {
    Impl& s = *impl_;
    // Bytes an earlier Request read past its reply come first.
    std::string got(beast::buffers_to_string(s.buffer.data()));
    s.buffer.consume(s.buffer.size());
    char chunk[4096];
    bool done = false;
    // Each handler starts the next read, so one read at a time fills chunk, and its bytes are
    // appended before it is reused.
    std::function<void()> next = [&] {
        s.socket.async_read_some(net::buffer(chunk), [&](beast::error_code ec, size_t n) {
            got.append(chunk, n);
            if (ec) {
                closed_ = true;
                done = true;
                return;
            }
            next();
        });
    };
    next();
    // A context that ran out of work stays stopped, and without restart the run would return at
    // once.
    s.ioc.restart();
    s.ioc.run_for(Span(timeout));
    if (!done) {
        beast::error_code ignored;
        s.socket.cancel(ignored);
        s.ioc.restart();
        s.ioc.run();
    }
    return got;
}

std::optional<RawClient::Reply> RawClient::Request(const std::string& method, const std::string& target,
                                                   const std::string& body, double timeout,
                                                   const std::map<std::string, std::string>& headers) {
    Impl& s = *impl_;
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [k, v] : headers) req.set(k, v);
    req.body() = body;
    // An empty POST still gets Content-Length: 0, while a GET without a body gets no length.
    if (!body.empty() || method == "POST") req.prepare_payload();
    beast::error_code ec;
    http::write(s.socket, req, ec);
    if (ec) return std::nullopt;
    http::response_parser<http::string_body> parser;
    parser.body_limit(std::uint64_t(1) << 30);
    // A HEAD reply may announce a length but carries no body, so the parser must not wait for one.
    parser.skip(method == "HEAD");
    bool done = false;
    http::async_read(s.socket, s.buffer, parser, [&](beast::error_code e, size_t) {
        ec = e;
        done = true;
    });
    s.ioc.restart();
    s.ioc.run_for(Span(timeout));
    if (!done) {
        beast::error_code ignored;
        s.socket.cancel(ignored);
        s.ioc.restart();
        s.ioc.run();
        return std::nullopt;
    }
    if (ec) {
        closed_ = true;
        return std::nullopt;
    }
    Reply r;
    const auto& res = parser.get();
    r.status = static_cast<int>(res.result_int());
    for (const auto& f : res) {
        std::string name(f.name_string());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // A header sent twice keeps its last value.
        r.headers[name] = std::string(f.value());
    }
    r.body = res.body();
    r.keepAlive = res.keep_alive();
    return r;
}

}  // namespace vex::test
