/*
 * Runs WebSocket connections on one worker thread that drives an io_context, while the owner's
 * calls reach it as posted handlers that run in the order they were posted. A successful Connect
 * makes a Session for a plain or TLS stream; its Run coroutine opens the stream, then reads until
 * the end, and separate coroutines write the queue and close. Events go to the shared inbox with
 * the session's generation, so raising the generation silences an older session. Apart from the
 * atomics ended and pending, a session's changing state belongs to the worker, which is why it has
 * no lock.
 */
#include "engine/net/WebSocketClient.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>

#include "engine/net/Url.h"
#include "engine/net/detail/Tls.h"

namespace vex {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using asio::awaitable;
using asio::ip::tcp;
using boost::system::error_code;

namespace detail {

// Shared by the client and its sessions, which hold plain references to it. The work guard keeps
// run() from returning while no connection exists. The hint of 1 tells Asio that a single thread
// runs the context.
struct WebSocketCore {
    asio::io_context io{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::shared_ptr<asio::ssl::context> tls;
    std::string tlsError;
    // Weak, so the list lets the client's destructor reach live sessions without keeping them from
    // being destroyed earlier.
    std::vector<std::weak_ptr<WebSocketSession>> sessions;  // worker thread only
};

// The frame thread's view of a connection; the stream itself lives in the derived class and
// is touched only on the worker thread.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
public:
    virtual ~WebSocketSession() = default;
    virtual void Start() = 0;
    virtual void Enqueue(std::string text) = 0;
    virtual void Close(int code, std::string reason) = 0;
    // Drops the connection at once, without a close frame (client destruction).
    virtual void Abort() = 0;

    std::atomic<bool> ended{false};
    std::atomic<size_t> pending{0};  // accepted by Send, not yet written or dropped
};

namespace {

constexpr size_t kReceiveBuffer = 65536;

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Picks out the handshake fields a caller may not set, matching without case, so
// "sec-websocket-key" is refused by its 14-character prefix. The protocol field shares that prefix
// and is let through first.
bool ClientOwnedHeader(std::string_view name) {
    if (HeaderNameEquals(name, "Sec-WebSocket-Protocol")) return false;
    return HeaderNameEquals(name, "Host") || HeaderNameEquals(name, "Connection") ||
           HeaderNameEquals(name, "Upgrade") ||
           (name.size() >= 14 && HeaderNameEquals(name.substr(0, 14), "Sec-WebSocket-"));
}

template <class Ws>
class Session final : public WebSocketSession {
public:
    static constexpr bool kTls = !std::is_same_v<typename Ws::next_layer_type, beast::tcp_stream>;

    Session(WebSocketCore& core, WebSocketInbox& inbox, uint64_t generation, Url url, HttpHeaders headers,
            const WebSocketOptions& options)
        : core_(core),
          inbox_(inbox),
          generation_(generation),
          url_(std::move(url)),
          headers_(std::move(headers)),
          options_(options),
          resolver_(core.io),
          timer_(core.io) {}

    void Start() override {
        core_.sessions.push_back(weak_from_this());
        // The coroutine receives a shared pointer to its own session, which keeps the session
        // alive until Run returns even after the client has let go of it. Write and CloseHandshake
        // do the same.
        asio::co_spawn(core_.io, Run(std::static_pointer_cast<Session>(shared_from_this())), asio::detached);
    }

    void Enqueue(std::string text) override {
        // Send has already counted this message, so dropping it must give its place back. A
        // message accepted here before the connection is open stays in the queue until Run starts
        // the writer.
        if (ended || closeRequested_) {
            --pending;
            return;
        }
        queue_.push_back(std::move(text));
        if (open_) StartWriter();
    }

    void Close(int code, std::string reason) override {
        if (closeRequested_) return;
        closeRequested_ = true;
        closeCode_ = code;
        closeReason_ = std::move(reason);
        if (!open_) {
            Abort();  // still opening: there is nobody to say goodbye to yet
        } else if (!writing_) {
            StartClose();
        }  // else the writer closes once the queue is sent
    }

    void Abort() override {
        // Cancelling has no effect on a step that has already completed with success, so the flag
        // lets Open notice the abort after each step as well.
        aborted_ = true;
        resolver_.cancel();
        timer_.cancel();
        if (ws_) beast::get_lowest_layer(*ws_).close();
    }

private:
    // The owner has let this connection go: its events would be dropped anyway, and stopping
    // early spares the work.
    bool Superseded() const { return inbox_.Generation() != generation_; }

    void Post(WebSocketEvent::Kind kind, std::string text = {}, int code = 0) {
        WebSocketEvent e;
        e.kind = kind;
        e.text = std::move(text);
        e.closeCode = code;
        inbox_.Post(generation_, std::move(e));
    }

    void Fail(std::string text) {
        Post(WebSocketEvent::Kind::Error, std::move(text));
        Post(WebSocketEvent::Kind::Closed);
    }

    std::string Describe(const error_code& ec, const std::string& what) const {
        if (timedOut_) return what + ": timed out";
        return what + ": " + ec.message();
    }

    // The connect phase has one deadline for everything; afterwards Beast's own timeouts and
    // pings watch the open connection.
    void ArmConnectTimer() {
        if (options_.connectTimeoutSeconds <= 0) return;
        timer_.expires_after(Seconds(options_.connectTimeoutSeconds));
        // The handler holds the session until it fires or is cancelled. A cancelled wait arrives
        // with an error and changes nothing; a real expiry sets timedOut_ first, so that Describe
        // reports the timeout instead of the error caused by closing.
        timer_.async_wait([self = std::static_pointer_cast<Session>(shared_from_this())](const error_code& ec) {
            if (ec) return;
            self->timedOut_ = true;
            self->resolver_.cancel();
            if (self->ws_) beast::get_lowest_layer(*self->ws_).close();
        });
    }

    bool MakeStream(std::string& error) {
        if constexpr (kTls) {
            if (!core_.tls) {
                error = core_.tlsError;
                return false;
            }
            ws_.emplace(core_.io, *core_.tls);
            return PrepareTlsClient(ws_->next_layer().native_handle(), url_.host, error);
        } else {
            ws_.emplace(core_.io);
            return true;
        }
    }

    awaitable<bool> Open() {
        error_code ec;
        std::string error;
        if (!MakeStream(error)) {
            Fail(error);
            co_return false;
        }
        ArmConnectTimer();
        auto endpoints = co_await resolver_.async_resolve(url_.host, std::to_string(url_.port),
                                                          asio::redirect_error(asio::use_awaitable, ec));
        if (ec || aborted_) {
            Fail(Describe(ec, "cannot find " + url_.host));
            co_return false;
        }
        co_await beast::get_lowest_layer(*ws_).async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || aborted_) {
            Fail(Describe(ec, "cannot connect to " + url_.HostHeader()));
            co_return false;
        }
        if constexpr (kTls) {
            co_await ws_->next_layer().async_handshake(asio::ssl::stream_base::client,
                                                       asio::redirect_error(asio::use_awaitable, ec));
            if (ec || aborted_) {
                Fail(timedOut_ ? Describe(ec, "TLS handshake") : DescribeTlsFailure(ec, ws_->next_layer().native_handle()));
                co_return false;
            }
        }
        ws_->set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& req) {
            req.set(http::field::user_agent, "Vexmora");
            // set replaces a field of the same name, so a caller's User-Agent overrides the
            // default, and of two entries with one name the later wins.
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        ws_->read_message_max(0);  // the reader enforces maxMessageBytes itself
        websocket::response_type response;
        co_await ws_->async_handshake(response, url_.HostHeader(), url_.target,
                                      asio::redirect_error(asio::use_awaitable, ec));
        if (ec || aborted_) {
            if (ec == websocket::error::upgrade_declined)
                Fail("WebSocket handshake declined (HTTP " + std::to_string(response.result_int()) + ")");
            else
                Fail(Describe(ec, "WebSocket handshake failed"));
            co_return false;
        }
        timer_.cancel();
        // The tcp_stream has a timeout of its own; it is switched off so that the WebSocket
        // stream's timeouts, set below, are the ones that apply.
        beast::get_lowest_layer(*ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(5);  // also bounds the close handshake
        timeouts.idle_timeout = options_.idleTimeoutSeconds > 0 ? Seconds(options_.idleTimeoutSeconds)
                                                                 : websocket::stream_base::none();
        timeouts.keep_alive_pings = options_.idleTimeoutSeconds > 0;
        ws_->set_option(timeouts);
        co_return true;
    }

    awaitable<void> Run(std::shared_ptr<Session> self) {
        if (!co_await Open()) {
            Finish();
            co_return;
        }
        open_ = true;
        Post(WebSocketEvent::Kind::Opened);
        if (closeRequested_ && queue_.empty())
            StartClose();
        else
            StartWriter();

        error_code ec;
        bool tooLarge = false;
        // One receive buffer for the whole connection; a message is collected piece by piece so
        // an oversized one is noticed by us (and reported as such) before it is complete.
        beast::flat_buffer buffer;
        std::string text;
        while (!ec && !tooLarge) {
            text.clear();
            do {
                buffer.clear();
                // Reads at most 65536 bytes at a time, so a message overshoots the limit by no
                // more than one piece. With the default limit of 16777216 bytes, a message of
                // exactly that size passes and one byte more sets tooLarge.
                co_await ws_->async_read_some(buffer, kReceiveBuffer, asio::redirect_error(asio::use_awaitable, ec));
                if (ec) break;
                text += beast::buffers_to_string(buffer.data());
                tooLarge = text.size() > options_.maxMessageBytes;
            } while (!tooLarge && !ws_->is_message_done());
            // A superseded session keeps reading and throws the messages away, because Beast
            // answers pings and takes in the server's close frame as part of reading. On an error
            // or an oversized message, continue leads straight to the loop condition, which ends
            // the loop.
            if (ec || tooLarge || Superseded()) continue;
            if (ws_->got_text() && options_.latestOnly && options_.latestOnly(text)) {
                inbox_.PostLatest(generation_, std::move(text));
            } else {
                WebSocketEvent e;
                e.kind = WebSocketEvent::Kind::Message;
                e.text = std::move(text);
                e.binary = !ws_->got_text();
                inbox_.Post(generation_, std::move(e));
            }
            text = std::string();
        }
        if (tooLarge) {
            // The failure is posted and ended is set before the close handshake, so the owner
            // learns of it without waiting for the server, and Send refuses from then on.
            Fail("Message too large");
            Finish();
            // Tell the server why when no other write is under way; nothing more reaches the owner.
            if (writing_ || closing_) {
                beast::get_lowest_layer(*ws_).close();
            } else {
                closing_ = true;
                co_await ws_->async_close(websocket::close_code::too_big, asio::redirect_error(asio::use_awaitable, ec));
            }
            co_return;
        }
        if (ec == websocket::error::closed) {
            Post(WebSocketEvent::Kind::Closed, std::string(ws_->reason().reason.c_str()), ws_->reason().code);
        } else if (ec == beast::error::timeout) {
            Fail("connection timed out");
        } else {
            Fail(Describe(ec, "connection lost"));
        }
        Finish();
    }

    // One writer at a time: it is marked busy before it is scheduled, so a second message
    // queued meanwhile waits for it instead of starting another.
    void StartWriter() {
        if (writing_ || queue_.empty()) return;
        writing_ = true;
        asio::co_spawn(core_.io, Write(std::static_pointer_cast<Session>(shared_from_this())), asio::detached);
    }

    awaitable<void> Write(std::shared_ptr<Session> self) {
        error_code ec;
        while (!queue_.empty() && open_ && !ended) {
            ws_->text(true);
            // The text stays at the front of the queue while it is being written, because the
            // buffer just points to it. Enqueue may add behind it: push_back on a deque leaves
            // references to its elements valid.
            co_await ws_->async_write(asio::buffer(queue_.front()), asio::redirect_error(asio::use_awaitable, ec));
            queue_.pop_front();
            --pending;
            if (ec) break;  // the reader sees the same failure and reports it
        }
        writing_ = false;
        // Finish leaves the queue alone while a write is under way, so the writer drops the rest
        // itself. A close requested meanwhile has also waited for this point, behind the queued
        // messages.
        if (ended) DropQueue();
        else if (closeRequested_) StartClose();
    }

    void StartClose() {
        if (closing_) return;
        closing_ = true;
        asio::co_spawn(core_.io, CloseHandshake(std::static_pointer_cast<Session>(shared_from_this())),
                       asio::detached);
    }

    awaitable<void> CloseHandshake(std::shared_ptr<Session> self) {
        error_code ec;
        websocket::close_reason reason(static_cast<websocket::close_code>(closeCode_));
        reason.reason = closeReason_;
        co_await ws_->async_close(reason, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) beast::get_lowest_layer(*ws_).close();
    }

    void Finish() {
        ended = true;
        timer_.cancel();
        if (!writing_) DropQueue();  // else the writer still holds the front message
    }

    void DropQueue() {
        // pending counts an accepted message until it is written or dropped. With three queued and
        // one written it stands at two, the queue also holds two, and this brings it to zero.
        // Messages still on their way to the worker are not in the queue; Enqueue gives those
        // back.
        pending -= queue_.size();
        queue_.clear();
    }

    WebSocketCore& core_;
    WebSocketInbox& inbox_;
    const uint64_t generation_;
    const Url url_;
    const HttpHeaders headers_;
    const WebSocketOptions& options_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    std::optional<Ws> ws_;
    std::deque<std::string> queue_;
    bool open_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool closing_ = false;
    bool aborted_ = false;
    bool timedOut_ = false;
    int closeCode_ = 1000;
    std::string closeReason_;
};

using PlainSession = Session<websocket::stream<beast::tcp_stream>>;
using TlsSession = Session<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

}  // namespace
}  // namespace detail

WebSocketClient::WebSocketClient(WebSocketOptions options)
    : options_(std::move(options)), core_(std::make_shared<detail::WebSocketCore>()) {
    core_->tls = detail::MakeClientTlsContext(options_.caFile, core_->tlsError);
    core_->work.emplace(core_->io.get_executor());
    // The TLS context and work guard are set before the thread starts, so the worker sees them
    // without locking. The raw pointer is enough because the destructor joins the worker before
    // core_ is released.
    worker_ = std::thread([core = core_.get()] { core->io.run(); });
}

WebSocketClient::~WebSocketClient() {
    inbox_.NextGeneration();
    session_.reset();
    // Sockets are dropped without a goodbye and the worker stops at once: Beast's keep-alive
    // timers would otherwise hold it for up to the idle timeout. What is left is destroyed with
    // the io_context, and the generation change means none of it posts anything.
    asio::post(core_->io, [core = core_.get()] {
        for (auto& weak : core->sessions)
            if (auto s = weak.lock()) s->Abort();
        core->sessions.clear();
        core->io.stop();
    });
    core_->work.reset();
    // Sessions left in the io_context refer to inbox_ and options_. Both are declared before core_
    // and so are destroyed after it; keep that order.
    worker_.join();
}

bool WebSocketClient::Connect(const std::string& url, const HttpHeaders& headers) {
    std::optional<Url> parsed = ParseUrl(url, &lastError_);
    if (!parsed) return false;
    if (parsed->scheme != "ws" && parsed->scheme != "wss") {
        lastError_ = "not a WebSocket address: " + url;
        return false;
    }
    for (const auto& [name, value] : headers) {
        if (!ValidHeaderField(name, value, &lastError_)) return false;
        if (detail::ClientOwnedHeader(name)) {
            lastError_ = "header '" + name + "' is set by the client itself";
            return false;
        }
    }
    lastError_.clear();
    // The checks above come before this call, so a refused address or header leaves the current
    // connection running.
    Close(1000);
    // Close has already raised the generation if there was a session; this raises it again to get
    // the number the new session passes along with its events.
    const uint64_t generation = inbox_.NextGeneration();
    if (parsed->Secure())
        session_ = std::make_shared<detail::TlsSession>(*core_, inbox_, generation, std::move(*parsed), headers, options_);
    else
        session_ = std::make_shared<detail::PlainSession>(*core_, inbox_, generation, std::move(*parsed), headers, options_);
    asio::post(core_->io, [s = session_] {
        s->Start();
    });
    return true;
}

bool WebSocketClient::Send(std::string text) {
    if (!session_ || session_->ended) return false;
    // Counting first reserves the place, and a refusal hands it back. With a limit of 1024, the
    // call that finds 1023 is accepted and the next one, finding 1024, is refused. The message
    // being written counts too.
    if (session_->pending.fetch_add(1) >= options_.maxQueuedSends) {
        --session_->pending;
        return false;
    }
    asio::post(core_->io, [s = session_, t = std::move(text)]() mutable { s->Enqueue(std::move(t)); });
    return true;
}

void WebSocketClient::Close(int code, std::string reason) {
    if (!session_) return;
    // Raising the generation empties the inbox and silences the session at once, before the worker
    // handles the posted close. Messages sent earlier were posted earlier, so they reach Enqueue
    // ahead of Close.
    inbox_.NextGeneration();
    asio::post(core_->io, [s = std::move(session_), code, r = std::move(reason)]() mutable { s->Close(code, std::move(r)); });
    session_.reset();
}

}  // namespace vex
