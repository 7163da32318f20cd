/*
 * Wraps a Beast WebSocket in calls that a test can make in sequence. Connect and Send block until
 * done, while Read starts an asynchronous read and runs the io_context for a bounded time. Await
 * repeats Read until a decoded message fits. A failed read or write, or Drop, sets closed_, after
 * which Read returns nothing at once.
 */
#include "server/tests/TestClient.h"

#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "online/NetProtocol.h"

namespace vex::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct TestClient::Impl {
    // Declared before ws, which is built on it and must be destroyed first.
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
    bool reading = false, done = false;
    beast::error_code error;
};

TestClient::TestClient() : impl_(std::make_unique<Impl>()) {}
TestClient::~TestClient() = default;

bool TestClient::Connect(uint16_t port, const std::string& path, const std::string& origin) {
    Impl& s = *impl_;
    beast::error_code ec;
    beast::get_lowest_layer(s.ws).socket().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    s.ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
        if (!origin.empty()) req.set(beast::http::field::origin, origin);
    }));
    s.ws.read_message_max(NetProtocol::MaxMessageChars + 1);
    s.ws.handshake("127.0.0.1:" + std::to_string(port), path, ec);
    return !ec;
}

void TestClient::Send(const std::string& text) {
    beast::error_code ec;
    impl_->ws.text(true);
    impl_->ws.write(net::buffer(text), ec);
    if (ec) closed_ = true;
}

std::optional<std::string> TestClient::Read(double timeout) {
    Impl& s = *impl_;
    if (closed_) return std::nullopt;
    // A read that timed out is still pending and keeps its flag, so the next call waits on it; the
    // stream allows only one read at a time.
    if (!s.reading) {
        s.reading = true;
        s.done = false;
        s.ws.async_read(s.buffer, [&s](beast::error_code ec, size_t) {
            s.done = true;
            s.error = ec;
        });
    }
    // Running out of work stops the context, and without this the next run_for would return at
    // once.
    s.ioc.restart();
    s.ioc.run_for(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(timeout)));
    if (!s.done) return std::nullopt;
    s.reading = false;
    if (s.error) {
        closed_ = true;
        return std::nullopt;
    }
    std::string text = beast::buffers_to_string(s.buffer.data());
    // async_read appends, so a leftover text would be joined to the next message.
    s.buffer.consume(s.buffer.size());
    return text;
}

std::optional<NetMessage> TestClient::Await(const std::string& type, double timeout,
                                            const std::function<bool(const NetMessage&, const std::string&)>& match) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < end) {
        // Skipped messages use up the same allowance: with a timeout of 5, an unwanted one after 2
        // seconds leaves about 3.
        const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        auto text = Read(left);
        if (!text) {
            if (closed_) return std::nullopt;
            continue;
        }
        NetMessage m;
        // Messages passed over here are gone, so await types in their order of arrival.
        if (!NetProtocol::Decode(*text, m)) continue;
        if (m.type == type && (!match || match(m, *text))) {
            lastText = *text;
            return m;
        }
    }
    return std::nullopt;
}

// The reason is filled in when a read meets the close frame, so Read or Await must come first.
int TestClient::CloseCode() const { return static_cast<int>(impl_->ws.reason().code); }

std::string TestClient::CloseReason() const { return std::string(impl_->ws.reason().reason.c_str()); }

void TestClient::Drop() {
    beast::error_code ec;
    beast::get_lowest_layer(impl_->ws).socket().close(ec);
    closed_ = true;
}

}  // namespace vex::test
