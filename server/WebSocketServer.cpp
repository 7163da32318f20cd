// The network side of the game server. One thread runs it all: each connection has one write
// queue; everything about rooms and matches runs on the game strand, one step at a time.
#include "server/WebSocketServer.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "online/NetProtocol.h"
#include "server/GameServer.h"

namespace vex {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr const char* kPath = "/vex-ws";
// Past this many bytes a message certainly has more than the 4,096 characters a command may
// have (no character takes more than four bytes); the game strand counts characters exactly.
constexpr size_t kReadLimit = NetProtocol::MaxCommandChars * 4;
// A client this far behind is not reading; it is dropped rather than buffered without end.
constexpr size_t kMaxQueued = 256;
constexpr auto kTickPeriod = std::chrono::microseconds(1000000 / 30);

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Deliver(std::shared_ptr<const std::string> text, bool state) = 0;
    virtual void Shutdown() = 0;
};

// Sent texts keep their memory for the next snapshot: a snapshot is several kilobytes, and a
// fresh allocation and free of one per player ten times a second was a good part of a busy
// server's time in malloc. Bounded in bytes, so one burst of huge snapshots is not kept.
class TextPool {
public:
    std::string Take() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        std::string text = std::move(spare_.back());
        spare_.pop_back();
        bytes_ -= text.capacity();
        text.clear();
        return text;
    }
    void Give(std::string&& text) {
        const size_t size = text.capacity();
        if (size < kSmallest) return;
        std::lock_guard lock(mutex_);
        if (bytes_ + size > kMaxBytes) return;
        bytes_ += size;
        spare_.push_back(std::move(text));
    }

private:
    static constexpr size_t kSmallest = 1024;  // smaller texts cost little to allocate
    static constexpr size_t kMaxBytes = size_t(32) << 20;
    std::mutex mutex_;
    std::vector<std::string> spare_;
    size_t bytes_ = 0;
};

// Deleter of a text handed to a session: its memory goes back to the pool (which outlives any
// session that still holds a text).
struct ReturnToPool {
    std::shared_ptr<TextPool> pool;
    void operator()(const std::string* text) const {
        pool->Give(std::move(*const_cast<std::string*>(text)));
        delete text;
    }
};

}  // namespace

struct WebSocketServer::Impl final : ServerOutput {
    Impl(const ServerSettings& s, TicketCheck& t) : settings(s), tickets(t), core(s, *this, t) {}

    ServerSettings settings;
    TicketCheck& tickets;
    const std::shared_ptr<TextPool> textPool = std::make_shared<TextPool>();
    std::mutex sessionsMutex;
    std::unordered_map<ConnectionId, std::weak_ptr<SessionBase>> sessions;
    std::atomic<ConnectionId> nextId{1};
    GameServer core;
    const std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    std::optional<ssl::context> tls;
    // Declared after what the sessions use: destroying the context destroys the sessions first.
    net::io_context ioc{1};
    net::strand<net::io_context::executor_type> game{net::make_strand(ioc)};
    tcp::acceptor acceptor{ioc};
    net::steady_timer ticker{game};
    std::optional<net::signal_set> signals;
    std::chrono::steady_clock::time_point nextTick;
    uint16_t port = 0;

    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    }

    std::shared_ptr<SessionBase> Find(ConnectionId id) {
        std::lock_guard lock(sessionsMutex);
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second.lock();
    }
    void Register(ConnectionId id, std::weak_ptr<SessionBase> s) {
        std::lock_guard lock(sessionsMutex);
        sessions[id] = std::move(s);
    }
    void Unregister(ConnectionId id) {
        std::lock_guard lock(sessionsMutex);
        sessions.erase(id);
    }

    // ServerOutput, called on the game strand.
    void Send(ConnectionId id, std::string text) override {
        if (auto s = Find(id)) {
            const bool state = NetProtocol::IsStateText(text);
            std::shared_ptr<const std::string> shared(new std::string(std::move(text)), ReturnToPool{textPool});
            s->Deliver(std::move(shared), state);
        } else {
            textPool->Give(std::move(text));
        }
    }
    std::string SpareText() override { return textPool->Take(); }
    void Close(ConnectionId id) override {
        if (auto s = Find(id)) s->Shutdown();
    }

    void Accept();
    void Tick();
};

namespace {

template <class Ws>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Ws>> {
public:
    static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    template <class... Args>
    Session(WebSocketServer::Impl& server, Args&&... args)
        : server_(server), ws_(std::forward<Args>(args)...), id_(server.nextId++) {}

    void Begin() {
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        if constexpr (kTls) {
            ws_.next_layer().async_handshake(ssl::stream_base::server,
                                             [self = this->shared_from_this()](beast::error_code ec) {
                                                 if (!ec) self->ReadRequest();
                                             });
        } else {
            ReadRequest();
        }
    }

    // Called on the game strand. The server runs on one thread, so the text goes into the write
    // queue right here (dispatch) instead of through one more queued handler per snapshot.
    void Deliver(std::shared_ptr<const std::string> text, bool state) override {
        net::dispatch(ws_.get_executor(), [self = this->shared_from_this(), text = std::move(text), state]() mutable {
            self->Queue(std::move(text), state);
        });
    }

    void Shutdown() override {
        net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->CloseNow(websocket::close_code::policy_error); });
    }

private:
    void ReadRequest() {
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             if (!ec) self->Upgrade();
                         });
    }

    void Upgrade() {
        std::string_view target(request_.target().data(), request_.target().size());
        target = target.substr(0, target.find('?'));
        if (!websocket::is_upgrade(request_) || target != kPath)
            return Refuse(http::status::not_found, "Nie ma takiej usługi.\n");
        const auto origin = request_[http::field::origin];
        if (!server_.settings.OriginAllowed(std::string(origin.data(), origin.size())))
            return Refuse(http::status::forbidden, "Niedozwolone pochodzenie połączenia.\n");
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kReadLimit);
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) self->Open();
        });
    }

    void Refuse(http::status status, const char* body) {
        auto res = std::make_shared<http::response<http::string_body>>(status, request_.version());
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->keep_alive(false);
        res->body() = body;
        res->prepare_payload();
        http::async_write(ws_.next_layer(), *res, [self = this->shared_from_this(), res](beast::error_code, size_t) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
    }

    void Open() {
        open_ = true;
        server_.Register(id_, this->weak_from_this());
        net::post(server_.game, [&server = server_, id = id_] { server.core.Connected(id, server.Now()); });
        buffer_.clear();
        Read();
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) return Ended();
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        net::post(server_.game, [&server = server_, id = id_, text = std::move(text)] {
            server.core.Received(id, text, server.Now());
        });
        Read();
    }

    void Ended() {
        if (!open_) return;
        open_ = false;
        server_.Unregister(id_);
        net::post(server_.game, [&server = server_, id = id_] { server.core.Disconnected(id, server.Now()); });
    }

    void Queue(std::shared_ptr<const std::string> text, bool state) {
        if (!open_ || closing_) return;
        // Only the newest snapshot matters: one still waiting behind the write in progress is
        // replaced rather than sent late.
        if (state && queue_.size() > 1 && queue_.back().second) {
            queue_.back().first = std::move(text);
            return;
        }
        if (queue_.size() >= kMaxQueued) return CloseNow(websocket::close_code::policy_error);
        queue_.emplace_back(std::move(text), state);
        if (queue_.size() == 1) Write();
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front().first), [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->queue_.clear();
                return;
            }
            self->queue_.pop_front();
            if (!self->queue_.empty() && !self->closing_) self->Write();
        });
    }

    void CloseNow(websocket::close_code code) {
        if (closing_ || !open_) return;
        closing_ = true;
        ws_.async_close(code, [self = this->shared_from_this()](beast::error_code) {});
    }

    WebSocketServer::Impl& server_;
    Ws ws_;
    const ConnectionId id_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::deque<std::pair<std::shared_ptr<const std::string>, bool>> queue_;
    bool open_ = false, closing_ = false;
};

using PlainSession = Session<websocket::stream<beast::tcp_stream>>;
using TlsSession = Session<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

}  // namespace

void WebSocketServer::Impl::Accept() {
    // Sessions use the context's own executor, not a strand each: one thread runs the context
    // (Run), so a session's handlers never run at once anyway.
    acceptor.async_accept(ioc.get_executor(), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;  // stopping
        if (!ec) {
            // Snapshots are small writes that must leave at once: without this, Nagle's
            // algorithm holds one back until the client's delayed acknowledgement (up to 40 ms).
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            if (tls)
                std::make_shared<TlsSession>(*this, std::move(socket), *tls)->Begin();
            else
                std::make_shared<PlainSession>(*this, std::move(socket))->Begin();
        }
        Accept();
    });
}

void WebSocketServer::Impl::Tick() {
    nextTick += kTickPeriod;
    const auto now = std::chrono::steady_clock::now();
    if (nextTick < now - std::chrono::seconds(1)) nextTick = now;  // after a stall, do not rush
    ticker.expires_at(nextTick);
    ticker.async_wait([this](beast::error_code ec) {
        if (ec) return;
        core.Advance(Now());
        Tick();
    });
}

WebSocketServer::WebSocketServer(const ServerSettings& settings, TicketCheck& tickets)
    : impl_(std::make_unique<Impl>(settings, tickets)) {}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::Start(std::string& error) {
    Impl& s = *impl_;
    beast::error_code ec;
    if (s.settings.Tls()) {
        s.tls.emplace(ssl::context::tls_server);
        s.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                           ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        s.tls->use_certificate_chain_file(s.settings.tlsCert, ec);
        if (ec) return error = "TLS certificate " + s.settings.tlsCert + ": " + ec.message(), false;
        s.tls->use_private_key_file(s.settings.tlsKey, ssl::context::pem, ec);
        if (ec) return error = "TLS key " + s.settings.tlsKey + ": " + ec.message(), false;
    }
    const std::string host = s.settings.host == "localhost" ? "127.0.0.1" : s.settings.host;
    const auto address = net::ip::make_address(host, ec);
    if (ec) return error = "listen address " + s.settings.host + ": " + ec.message(), false;
    const tcp::endpoint endpoint(address, s.settings.port);
    s.acceptor.open(endpoint.protocol(), ec);
    if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return error = "listen on " + s.settings.host + ":" + std::to_string(s.settings.port) + ": " + ec.message(), false;
    s.port = s.acceptor.local_endpoint().port();
    s.Accept();
    net::post(s.game, [&s] {
        s.nextTick = std::chrono::steady_clock::now();
        s.core.Advance(s.Now());
        s.Tick();
    });
    return true;
}

uint16_t WebSocketServer::Port() const { return impl_->port; }

void WebSocketServer::Run() { impl_->ioc.run(); }

void WebSocketServer::StopOnSignals() {
    Impl& s = *impl_;
    s.signals.emplace(s.ioc, SIGINT, SIGTERM);
    s.signals->async_wait([this](beast::error_code ec, int) {
        if (!ec) Stop();
    });
}

void WebSocketServer::Stop() {
    Impl& s = *impl_;
    net::post(s.ioc, [&s] {
        beast::error_code ignored;
        s.acceptor.close(ignored);
        s.ticker.cancel();
        if (s.signals) s.signals->cancel(ignored);
        s.ioc.stop();
    });
}

}  // namespace vex
