/*
 * Runs a loopback server whose request path or message text selects a normal, slow or broken
 * answer. The constructor binds the port, queues the accept loop and starts one thread for the
 * io_context; the loop then starts a coroutine per connection. Each connection does the TLS
 * handshake if configured, then reads requests in turn until one ends it or upgrades it to a
 * WebSocket. All coroutines share that single thread and so need no locks, while the counters are
 * atomic because the test reads them from its own thread.
 */
#include "engine/net/tests/support/TestServer.h"

#include <utility>  // awaitable.hpp of Boost 1.74 uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <optional>

namespace vex::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using asio::awaitable;
using asio::ip::tcp;
using boost::system::error_code;

// Needs an error_code named ec in scope. Each await overwrites it instead of throwing, so it has
// to be checked before the next one.
#define AWAIT_EC asio::redirect_error(asio::use_awaitable, ec)

// i * 7 alone repeats every 256 bytes; i / 251 breaks that period. Byte 0 is 0, while byte 256 is
// (1792 + 1) & 0xff = 1.
std::string TestContent(size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return out;
}

namespace {

// Returns the first match, without percent-decoding. For key "stall" in
// "/download?size=10&stall=4" the pair "size=10" is skipped and "4" returned. A missing key and a
// key without a value both give an empty string, which callers treat as "not set".
std::string QueryValue(std::string_view target, std::string_view key) {
    const size_t q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return {};
}

std::string PathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

// The caller has already matched the prefix; stoul throws if no digits follow it.
size_t NumberAfter(const std::string& path, const std::string& prefix) {
    return static_cast<size_t>(std::stoul(path.substr(prefix.size())));
}

// An absent header and an empty one look the same to the caller.
std::string Header(const http::request<http::string_body>& req, std::string_view name) {
    const auto it = req.find(beast::string_view(name.data(), name.size()));
    return it == req.end() ? std::string() : std::string(it->value());
}

std::string StatusLine(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(http::obsolete_reason(http::int_to_status(status))) +
           "\r\n";
}

}  // namespace

struct TestServer::Impl {
    TestServer& owner;
    std::optional<asio::ssl::context> tls;  // outlives the sessions torn down with io
    asio::io_context io{1};
    tcp::acceptor acceptor{io};

    explicit Impl(TestServer& o) : owner(o) {}

    // One coroutine per connection, so a held or stalled client does not keep others from being
    // accepted. An accept error ends the loop for good.
    awaitable<void> Listen() {
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(AWAIT_EC);
            if (ec) co_return;
            if (tls)
                asio::co_spawn(io, ServeTls(std::move(socket)), asio::detached);
            else
                asio::co_spawn(io, Serve(beast::tcp_stream(std::move(socket))), asio::detached);
        }
    }

    awaitable<void> ServeTls(tcp::socket socket) {
        error_code ec;
        beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), *tls);
        co_await stream.async_handshake(asio::ssl::stream_base::server, AWAIT_EC);
        // A failed handshake ends just this connection and is not counted as a request.
        if (ec) co_return;
        co_await Serve(std::move(stream));
    }

    // Written once for plain and TLS streams. The coroutine owns the stream, so returning closes
    // the connection.
    template <class Stream>
    awaitable<void> Serve(Stream stream) {
        // Kept across requests, because a read may already have taken in the start of the next
        // one.
        beast::flat_buffer buffer;
        for (;;) {
            error_code ec;
            http::request<http::string_body> req;
            co_await http::async_read(stream, buffer, req, AWAIT_EC);
            if (ec) co_return;
            ++owner.requests_;
            // Has to precede the general upgrade branch, because WebSocket() does not look at the
            // path and would accept this one.
            if (websocket::is_upgrade(req) && PathOf(std::string(req.target())) == "/hang") {
                co_await Hold(stream);
                co_return;
            }
            if (websocket::is_upgrade(req)) {
                // The stream is moved away, so this connection cannot return to HTTP.
                co_await WebSocket(std::move(stream), std::move(req));
                co_return;
            }
            const bool keepOpen = co_await Answer(stream, req);
            if (!keepOpen) co_return;
        }
    }

    // ec belongs to the caller, which lets Download stop its loop on a failed write. bytes is held
    // by reference and must live until the await finishes.
    template <class Stream>
    awaitable<void> Raw(Stream& stream, const std::string& bytes, error_code& ec) {
        co_await asio::async_write(stream, asio::buffer(bytes), AWAIT_EC);
    }

    // Each extra header must bring its own CRLF. 204 and 304 get no Content-Length, so the body
    // must be empty for them. A write error is dropped here; Serve notices the broken connection
    // at its next read.
    template <class Stream>
    awaitable<void> Reply(Stream& stream, int status, const std::string& body, const std::string& extraHeaders = {}) {
        error_code ec;
        std::string head = StatusLine(status) + extraHeaders;
        if (status != 204 && status != 304) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        co_await Raw(stream, head + "\r\n" + body, ec);
    }

    // Leaves the connection open and silent. Nothing is read meanwhile, so a client that hangs up
    // goes unnoticed until the timer fires or the server stops.
    template <class Stream>
    awaitable<void> Hold(Stream& stream) {
        error_code ec;
        asio::steady_timer timer(io, std::chrono::minutes(10));
        co_await timer.async_wait(AWAIT_EC);
    }

    // Returns whether the connection may take another request.
    template <class Stream>
    awaitable<bool> Answer(Stream& stream, const http::request<http::string_body>& req) {
        const std::string target(req.target());
        const std::string path = PathOf(target);
        // The exact "/0" paths end the redirect chains and must be tested before the prefix
        // branches below, where n - 1 would wrap around for 0.
        if (path == "/echo" || path == "/redirect/0" || path == "/relative/0") {
            const std::string body = "method=" + std::string(req.method_string()) + "\n" +
                                     "target=" + target + "\n" + "x-vex-test=" + Header(req, "X-Vex-Test") + "\n" +
                                     "authorization=" + Header(req, "Authorization") + "\n" +
                                     "content-type=" + Header(req, "Content-Type") + "\n" + "body=" + req.body();
            co_await Reply(stream, 200, body, "X-Echo: yes\r\n");
        } else if (path.rfind("/status/", 0) == 0) {
            const int status = static_cast<int>(NumberAfter(path, "/status/"));
            // Built outside the co_await: GCC 12 mishandles a conditional's temporary there.
            std::string body;
            if (status != 204 && status != 304) body = "status " + std::to_string(status);
            co_await Reply(stream, status, body);
        } else if (path.rfind("/redirect/", 0) == 0) {
            const size_t n = NumberAfter(path, "/redirect/");
            const std::string code = QueryValue(target, "code").empty() ? "302" : QueryValue(target, "code");
            // The code travels along with each hop: /redirect/2?code=307 leads to
            // /redirect/1?code=307, then /redirect/0?code=307, which echoes.
            co_await Reply(stream, std::stoi(code), "moved",
                           "Location: /redirect/" + std::to_string(n - 1) + "?code=" + code + "\r\n");
        } else if (path.rfind("/relative/", 0) == 0) {
            const size_t n = NumberAfter(path, "/relative/");
            // A bare number as Location: from /relative/3 the client gets "2" and has to resolve
            // it to /relative/2.
            co_await Reply(stream, 302, "moved", "Location: " + std::to_string(n - 1) + "\r\n");
        } else if (path == "/goto") {
            const std::string code = QueryValue(target, "code").empty() ? "302" : QueryValue(target, "code");
            co_await Reply(stream, std::stoi(code), "moved", "Location: " + QueryValue(target, "url") + "\r\n");
        } else if (path == "/nolocation") {
            co_await Reply(stream, 302, "nowhere");
        } else if (path == "/hang") {
            co_await Hold(stream);
            co_return false;
        } else if (path == "/download") {
            co_await Download(stream, target);
            // The body may have been cut short, so the connection is not used for another request.
            co_return false;
        } else {
            co_await Reply(stream, 404, "no such page");
        }
        co_return true;
    }

    // size is required, as stoul throws on an empty value. With size=40000&stall=20000 the header
    // announces 40000 bytes, pieces of 16384 and 3616 follow, then silence.
    template <class Stream>
    awaitable<void> Download(Stream& stream, const std::string& target) {
        error_code ec;
        const size_t size = std::stoul(QueryValue(target, "size"));
        const std::string content = TestContent(size);
        const bool chunked = QueryValue(target, "chunked") == "1";
        const std::string stall = QueryValue(target, "stall");
        const std::string drop = QueryValue(target, "drop");
        // stall wins over drop if both are given.
        const size_t sendNow = !stall.empty() ? std::stoul(stall) : !drop.empty() ? std::stoul(drop) : size;
        std::string head = StatusLine(200) + "Content-Type: application/octet-stream\r\n";
        // Announces the full size even when less is sent, which is how the client can tell that
        // the body is incomplete.
        head += chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: " + std::to_string(size) + "\r\n";
        co_await Raw(stream, head + "\r\n", ec);
        constexpr size_t kPiece = 16384;
        for (size_t at = 0; at < sendNow && !ec; at += kPiece) {
            const std::string piece = content.substr(at, std::min(kPiece, sendNow - at));
            if (chunked) {
                char size_hex[32];
                // A chunk is its length in hex, the data and a CRLF; a full piece starts with
                // "4000".
                std::snprintf(size_hex, sizeof size_hex, "%zx\r\n", piece.size());
                co_await Raw(stream, size_hex + piece + "\r\n", ec);
            } else {
                co_await Raw(stream, piece, ec);
            }
        }
        if (ec) co_return;
        if (!stall.empty()) {
            co_await Hold(stream);
        } else if (drop.empty() && chunked) {
            // The zero-length chunk marks a complete body, so stalled and dropped downloads go
            // without it.
            co_await Raw(stream, "0\r\n\r\n", ec);
        }
        // Closes the TCP socket directly, so a TLS client gets no closing message either.
        if (!drop.empty()) beast::get_lowest_layer(stream).close();
    }

    template <class Stream>
    awaitable<void> WebSocket(Stream stream, http::request<http::string_body> req) {
        error_code ec;
        // Checked before the handshake, while the connection still speaks HTTP and can carry a
        // plain 403.
        if (!owner.options_.expectedOrigin.empty() && Header(req, "Origin") != owner.options_.expectedOrigin) {
            co_await Reply(stream, 403, "wrong origin");
            co_return;
        }
        const std::string authorization = Header(req, "Authorization");
        websocket::stream<Stream> ws(std::move(stream));
        // Serve has already read the upgrade request, so it is passed in rather than read again.
        co_await ws.async_accept(req, AWAIT_EC);
        if (ec) co_return;
        ++owner.upgrades_;
        beast::flat_buffer buffer;
        for (;;) {
            co_await ws.async_read(buffer, AWAIT_EC);
            // Reported after a proper closing handshake. A connection that merely breaks gives
            // another error and leaves the stored code as it was.
            if (ec == websocket::error::closed) {
                owner.lastCloseCode_ = ws.reason().code;
                co_return;
            }
            if (ec) co_return;
            const std::string text = beast::buffers_to_string(buffer.data());
            // async_read appends, so without this the next text would begin with the previous one.
            buffer.consume(buffer.size());
            ws.text(true);
            if (text == "drop") {
                // No close frame is sent; the client sees the connection vanish.
                beast::get_lowest_layer(ws).close();
                co_return;
            } else if (text == "close") {
                // 4000 lies in the range left to applications, so the enum has no name for it and
                // needs the cast.
                co_await ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(4000), "bye"), AWAIT_EC);
                co_return;
            } else if (text == "auth") {
                co_await ws.async_write(asio::buffer("auth=" + authorization), AWAIT_EC);
            } else if (text.rfind("burst ", 0) == 0) {
                const int n = std::stoi(text.substr(6));
                // "burst 20" sends states 1 to 20 with "lobby 10" after the tenth and "lobby 20"
                // after the last, then "done": 23 messages in all.
                for (int i = 1; i <= n && !ec; ++i) {
                    const std::string state = "{\"type\":\"state\",\"n\":" + std::to_string(i) + "}";
                    co_await ws.async_write(asio::buffer(state), AWAIT_EC);
                    if (i % 10 == 0 && !ec) co_await ws.async_write(asio::buffer("lobby " + std::to_string(i)), AWAIT_EC);
                }
                if (!ec) co_await ws.async_write(asio::buffer(std::string("done")), AWAIT_EC);
            } else if (text == "later") {
                // Only this connection waits; it reads no further message until the reply is out.
                asio::steady_timer timer(io, std::chrono::milliseconds(300));
                co_await timer.async_wait(AWAIT_EC);
                co_await ws.async_write(asio::buffer(std::string("late reply")), AWAIT_EC);
            } else if (text.rfind("big ", 0) == 0) {
                // The buffer merely points at the temporary string, which lives until the whole
                // co_await expression is done.
                co_await ws.async_write(asio::buffer(std::string(std::stoul(text.substr(4)), 'x')), AWAIT_EC);
            } else {
                co_await ws.async_write(asio::buffer(text), AWAIT_EC);
            }
            // Catches a failed write from any of the branches above.
            if (ec) co_return;
        }
    }
};

// A certificate that cannot be loaded or a failed bind throws from here. The TLS context must be
// in place before the thread starts, because Listen checks it for each connection.
TestServer::TestServer(TestServerOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>(*this)) {
    if (!options_.certFile.empty()) {
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain_file(options_.certFile);
        impl_->tls->use_private_key_file(options_.keyFile, asio::ssl::context::pem);
    }
    // Port 0 lets the system pick a free one; the number is read back once the socket is bound.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    // Queued before run() is called, which would return at once without pending work. The socket
    // is listening by now, so clients may connect as soon as the constructor returns.
    asio::co_spawn(impl_->io, impl_->Listen(), asio::detached);
    thread_ = std::thread([this] { impl_->io.run(); });
}

// stop() makes run() return without waiting for open sessions or the ten-minute hold. The join
// must come before impl_ is destroyed, since the thread uses it.
TestServer::~TestServer() {
    impl_->io.stop();
    thread_.join();
}

std::string TestServer::HttpBase() const { return (Tls() ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_); }
std::string TestServer::WsBase() const { return (Tls() ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port_); }

// This acceptor constructor opens, binds and listens in one step. The number is read before the
// locals go out of scope and release the port; nothing reserves it afterwards.
uint16_t ClosedPort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace vex::test
