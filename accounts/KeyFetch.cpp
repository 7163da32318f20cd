/*
 * Fetches a key set over HTTP or HTTPS and blocks the calling thread until there is an answer, an
 * error or a timeout. FetchKeySet parses the address, builds a plain or TLS stream and hands it to
 * RunFetch, which drives a private io_context. On that context Fetch resolves and connects, then
 * Exchange does the TLS handshake, sends the request and reads the answer. Each step reports
 * failure by writing result.error and returning early, so ok stays false unless a complete answer
 * arrived with status 200.
 */
#include "accounts/KeyFetch.h"

#include <utility>  // before Asio: its coroutine support uses std::exchange

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <optional>
#include <type_traits>

namespace vex {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// An address split for connecting: host holds an IPv6 address without its brackets, and
// ParseTarget leaves port as digits.
struct Target {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path;
};

// Only the exact name "localhost" or a literal loopback address counts. Other names are not looked
// up, so one that happens to resolve to this machine is still refused over plain http.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

std::optional<Target> ParseTarget(const std::string& url, std::string& error) {
    Target t;
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        t.tls = true;
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return error = "key set address must start with https://", std::nullopt;
    }
    const size_t slash = rest.find('/');
    // Without a slash the whole rest is the authority, since substr takes npos as "to the end".
    std::string authority = rest.substr(0, slash);
    t.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return error = "key set address has no usable host", std::nullopt;
    // An IPv6 host contains colons itself, so the brackets must be handled before looking for a
    // port: "[::1]:8443" gives host "::1" and port "8443".
    if (authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return error = "key set address has a broken IPv6 host", std::nullopt;
        t.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return error = "key set address has a broken port", std::nullopt;
            t.port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.rfind(':');
        t.host = authority.substr(0, colon);
        if (colon != std::string::npos) t.port = authority.substr(colon + 1);
    }
    // Covers both no port and a bare trailing colon, as in "host:".
    if (t.port.empty()) t.port = t.tls ? "443" : "80";
    for (char c : t.port)
        if (c < '0' || c > '9') return error = "key set address has a broken port", std::nullopt;
    // The path goes into the request line as it is, where a space or line break would end it early
    // and change the request.
    for (char c : t.path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return error = "key set address has a broken path", std::nullopt;
    // Keys decide who may sign in: fetched in the clear, anyone on the way could swap them.
    if (!t.tls && !IsLoopbackHost(t.host))
        return error = "key set address must use https outside this machine", std::nullopt;
    return t;
}

// Ties the coming handshake to the host that was asked for. It must run before the handshake:
// checking the chain alone would accept a valid certificate issued to some other host.
bool PrepareTls(SSL* ssl, const std::string& host, std::string& error) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (!ec) {
        // For a literal address the certificate must list that address. No server name is sent,
        // because SNI carries host names only.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, address.to_string().c_str()) != 1)
            return error = "cannot set the address to verify", false;
    } else {
        if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1) return error = "cannot set the server name", false;
        // Still allows a whole-label wildcard such as "*.host", but not a partial one such as
        // "w*.host".
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1)
            return error = "cannot set the host name to verify", false;
    }
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    return true;
}

// Every step runs asynchronously under one deadline, so a key server that stops answering
// costs the waiting request its timeout and no more.
template <class Stream>
asio::awaitable<void> Exchange(Stream& stream, const Target& t, const KeyFetchOptions& options,
                               KeyFetchResult& result) {
    boost::system::error_code ec;
    auto& lowest = beast::get_lowest_layer(stream);
    // Decided at compile time, since a plain tcp_stream has no async_handshake to call.
    if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
        co_await stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
        // The cast to void lets one statement record the error and leave the coroutine.
        if (ec) co_return void(result.error = "TLS handshake: " + ec.message());
    }
    http::request<http::empty_body> request{http::verb::get, t.path, 11};
    request.set(http::field::host, t.host);
    request.set(http::field::user_agent, "vexmora-server");
    request.set(http::field::accept, "application/json");
    request.set(http::field::connection, "close");
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return void(result.error = "sending the request: " + ec.message());
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Has to be set before reading starts; otherwise Beast's default limit for responses would
    // apply.
    parser.body_limit(options.maxBytes);
    // The header first: an answer that declares more than the limit is refused before any of its
    // body is read (the parser's own limit then guards a body sent without a length).
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return void(result.error = "reading the answer: " + ec.message());
    if (parser.content_length() && *parser.content_length() > options.maxBytes)
        co_return void(result.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes");
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return void(result.error = "reading the answer: " + ec.message());
    if (parser.get().body().size() > options.maxBytes)
        co_return void(result.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes");
    const auto& response = parser.get();
    result.status = static_cast<int>(response.result_int());
    // A missing header reads as an empty string, which CacheMaxAgeMs reports as -1.
    result.cacheControl = std::string(response[http::field::cache_control]);
    result.body = response.body();
    // Redirects are not followed: a 301 is a failure with the error "status 301".
    result.ok = result.status == 200;
    if (!result.ok) result.error = "status " + std::to_string(result.status);
    // The result is already filled in, so an error from closing is ignored.
    lowest.socket().shutdown(tcp::socket::shutdown_both, ec);
}

template <class Stream>
asio::awaitable<void> Fetch(Stream& stream, const Target& t, const KeyFetchOptions& options, KeyFetchResult& result) {
    boost::system::error_code ec;
    tcp::resolver resolver(co_await asio::this_coro::executor);
    const auto endpoints =
        co_await resolver.async_resolve(t.host, t.port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return void(result.error = "looking up " + t.host + ": " + ec.message());
    co_await beast::get_lowest_layer(stream).async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return void(result.error = "connecting: " + ec.message());
    co_await Exchange(stream, t, options, result);
}

template <class Stream>
KeyFetchResult RunFetch(asio::io_context& io, Stream& stream, const Target& t, const KeyFetchOptions& options) {
    KeyFetchResult result;
    // Set once and not renewed between steps, so connecting, handshake, sending and reading share
    // one allowance.
    beast::get_lowest_layer(stream).expires_after(std::chrono::milliseconds(options.timeoutMs));
    asio::co_spawn(io, Fetch(stream, t, options, result), asio::detached);
    // The name lookup is not a stream operation, so the stream's deadline does not cover it; this
    // outer limit does. The extra second lets the stream's own timeout report first: with
    // timeoutMs 5000, the stream gives up at 5 s and the loop at 6 s.
    io.run_for(std::chrono::milliseconds(options.timeoutMs + 1000));
    // run_for stops the context when it runs out of work, so a context not stopped means the fetch
    // is unfinished.
    if (!io.stopped()) {
        io.stop();
        // Drops whatever the unfinished exchange had already written.
        result = KeyFetchResult{};
        result.error = "timed out";
    }
    return result;
}

}  // namespace

KeyFetchResult FetchKeySet(const std::string& url, const KeyFetchOptions& options) {
    KeyFetchResult result;
    const auto target = ParseTarget(url, result.error);
    if (!target) return result;
    asio::io_context io;
    // ParseTarget lets plain http through for loopback hosts only.
    if (!target->tls) {
        beast::tcp_stream stream(io);
        return RunFetch(io, stream, *target, options);
    }
    boost::system::error_code ec;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // Rules out everything older than TLS 1.2.
    tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1,
                    ec);
    tls.set_default_verify_paths(ec);
    if (!options.caFile.empty()) {
        // Adds to the system's certificate authorities loaded above rather than replacing them. A
        // file that cannot be loaded fails the fetch, so a bad setting is reported at once and not
        // as a puzzling handshake error.
        tls.load_verify_file(options.caFile, ec);
        if (ec) return result.error = "cannot load " + options.caFile + ": " + ec.message(), result;
    }
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    if (!PrepareTls(stream.native_handle(), target->host, result.error)) return result;
    return RunFetch(io, stream, *target, options);
}

}  // namespace vex
