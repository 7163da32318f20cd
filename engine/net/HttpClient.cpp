/*
 * Runs web requests as coroutines on a single worker thread and hands the results to whichever
 * thread polls. Send starts Run, which registers the operation, arms its deadline and awaits
 * Perform; Perform checks the request and follows redirects, with a Hop per address that looks up,
 * connects and lets Exchange send and receive. Run then puts the response into a locked queue,
 * from which Poll takes it to run the callback. Operations and their sockets are touched only on
 * the worker once started, so aborting and shutting down are posted there; the caller's handle
 * sees progress through atomics.
 */
#include "engine/net/HttpClient.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/net/Url.h"
#include "engine/net/detail/Tls.h"

namespace vex {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using asio::awaitable;
using asio::ip::tcp;
using boost::system::error_code;

namespace detail {

// Shared by the handle, the operation and the finished queue. The id is written before the worker
// learns of the request and then stays fixed, so it alone needs no atomic.
struct HttpRequestState {
    uint64_t id = 0;
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};
    std::atomic<uint64_t> bytes{0};
    std::atomic<int64_t> total{-1};
};

struct HttpOperation;

struct HttpClientCore {
    // The hint 1 tells asio that one thread runs this context; other threads may still post to it.
    asio::io_context io{1};
    // Keeps io.run() from returning while no request is under way.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    // When this is null, https requests fail with tlsError while plain http still works. Both are
    // set before the worker starts and only read after that.
    std::shared_ptr<asio::ssl::context> tls;
    std::string tlsError;

    std::mutex mutex;  // guards done
    std::vector<std::pair<std::shared_ptr<HttpRequestState>, HttpResponse>> done;

    // Does not own the operations: Run holds each one alive and erases its entry before letting
    // go.
    std::unordered_map<uint64_t, HttpOperation*> active;  // worker thread only
    // Checked by Run, so a request whose coroutine starts after CancelAll ends at once instead of
    // opening a connection.
    bool stopping = false;                                 // worker thread only: the client is going

    void CancelOne(uint64_t id);
    void CancelAll();
};

// A download lands under a temporary name and only takes the real name once complete, so a
// half-written file can never be mistaken for a finished one.
class DownloadFile {
public:
    DownloadFile(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp") {}
    ~DownloadFile() { Discard(); }

    // "wb" empties a leftover temporary file. When opening fails created_ stays false, so Discard
    // will not delete a file that this object never opened.
    bool Open(std::string& error) {
        file_ = std::fopen(temp_.c_str(), "wb");
        if (!file_) error = "cannot write " + temp_ + ": " + std::strerror(errno);
        created_ = file_ != nullptr;
        return created_;
    }
    bool IsOpen() const { return file_ != nullptr; }
    // Needs an open file. Success only means that stdio took the bytes; a full disk may not show
    // until Commit closes the file.
    bool Write(const char* data, size_t size, std::string& error) {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
            error = "cannot write " + temp_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    bool Commit(std::string& error) {
        // Closing writes out what stdio still buffers, so this result decides whether the data is
        // complete. The pointer is dropped even on failure, since a second fclose on it would be
        // undefined.
        const bool flushed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed) {
            error = "cannot write " + temp_ + ": " + std::strerror(errno);
            return false;
        }
        // If this fails created_ is still true, and Discard later removes the temporary file.
        if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
            error = "cannot rename " + temp_ + " to " + path_ + ": " + std::strerror(errno);
            return false;
        }
        created_ = false;
        return true;
    }
    // Can be called repeatedly and does nothing after a successful Commit. The file is closed
    // first because some systems refuse to remove an open one.
    void Discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (created_) std::remove(temp_.c_str());
        created_ = false;
    }

private:
    // Must stay declared before temp_, which the constructor builds from it; members are
    // initialised in declaration order.
    std::string path_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool created_ = false;
};

// One request on the worker thread: its resolver, the watchdog that enforces the deadline,
// and the socket of the hop now running, so that an abort or a timeout can close it.
struct HttpOperation {
    HttpOperation(HttpClientCore& c, std::shared_ptr<HttpRequestState> s, HttpRequest r)
        : core(c), state(std::move(s)), request(std::move(r)), resolver(c.io), watchdog(c.io) {}

    // A plain reference is enough because the client joins the worker before it gives up its share
    // of the core.
    HttpClientCore& core;
    std::shared_ptr<HttpRequestState> state;
    HttpRequest request;
    tcp::resolver resolver;
    asio::steady_timer watchdog;
    // Points into a stream that lives in Hop's coroutine frame; null while there is no connection,
    // as during the first name lookup.
    beast::tcp_stream* socket = nullptr;
    std::optional<DownloadFile> file;
    // Closing a socket surfaces in the coroutine as an ordinary socket error, so these two flags
    // keep the real cause for SocketFailure.
    bool timedOut = false;
    bool cancelled = false;

    // Worker thread only. It frees nothing: the pending step completes with an error and the
    // coroutine then unwinds through Run. The flag is set as well because between two steps there
    // may be nothing pending to interrupt.
    void Cancel() {
        cancelled = true;
        resolver.cancel();
        watchdog.cancel();
        if (socket) socket->close();
    }
};

// Looks up by id rather than taking a pointer, so an abort that arrives after the request has
// finished simply finds nothing.
void HttpClientCore::CancelOne(uint64_t id) {
    const auto it = active.find(id);
    if (it != active.end()) it->second->Cancel();
}

// Cancelled operations resume later from the event loop, not inside Cancel, so active does not
// change during this loop.
void HttpClientCore::CancelAll() {
    stopping = true;
    for (auto& [id, op] : active) {
        op->state->aborted = true;
        op->Cancel();
    }
}

}  // namespace detail

namespace {

using detail::HttpOperation;

constexpr size_t kChunk = 64 * 1024;
constexpr uint32_t kHeaderLimit = 64 * 1024;

// Other 3xx codes are plain answers: a 304, for example, reaches the owner with its status.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Exchange sets the host itself and adds the caller's fields with insert, which keeps duplicates,
// so a Host let through here would be sent twice.
bool ClientOwnedHeader(std::string_view name) {
    return HeaderNameEquals(name, "Host") || HeaderNameEquals(name, "Content-Length") ||
           HeaderNameEquals(name, "Transfer-Encoding") || HeaderNameEquals(name, "Connection");
}

// A method is a token just like a header name, so the header check is reused with an empty value.
bool ValidMethod(const std::string& method) {
    if (method.empty()) return false;
    return ValidHeaderField(method, "");
}

// Starts from a blank response, so assigning it over a half-filled one drops the status, headers
// and partial body.
HttpResponse Failure(HttpError kind, std::string text) {
    HttpResponse r;
    r.error = kind;
    r.errorText = std::move(text);
    return r;
}

// What one connection to one address gave back.
struct HopResult {
    HttpResponse response;
    std::string location;  // set for a redirect that is to be followed; the body was not read
};

// Turns a socket error into the owner's terms; a closed socket after an abort or the watchdog
// is reported as what really happened.
HttpResponse SocketFailure(const HttpOperation& op, const error_code& ec, HttpError kind, const std::string& what) {
    // The timeout is tested first, so it wins when an abort follows it. to_string prints a double
    // with six decimals: a limit of 30 reads "30.000000 s".
    if (op.timedOut)
        return Failure(HttpError::Timeout,
                       "request timed out after " + std::to_string(op.request.timeoutSeconds) + " s");
    if (op.cancelled) return Failure(HttpError::Aborted, "request aborted");
    return Failure(kind, what + ": " + ec.message());
}

// The part of the request that redirects may rewrite, copied so that op.request stays as the
// caller gave it.
struct Outgoing {
    std::string method;
    std::string body;
    HttpHeaders headers;
};

// Sends one request over a connected stream, plain or TLS, and reads the answer. The response's ok
// is set in just two places, for a redirect to follow and after the complete body; the other exits
// leave a Failure in the result.
template <class Stream>
awaitable<void> Exchange(HttpOperation& op, Stream& stream, const Url& url, const Outgoing& out,
                         HopResult& result) {
    error_code ec;
    http::request<http::string_body> req;
    const http::verb verb = http::string_to_verb(out.method);
    // Methods that Beast has no verb for are kept as text, so unusual tokens go out unchanged.
    if (verb == http::verb::unknown)
        req.method_string(out.method);
    else
        req.method(verb);
    req.target(url.target);
    req.version(11);
    req.set(http::field::host, url.HostHeader());
    req.set(http::field::user_agent, "Vexmora");
    for (const auto& [name, value] : out.headers) req.insert(name, value);
    // prepare_payload derives Content-Length from the body. POST and PUT get it even when empty,
    // as "Content-Length: 0", while a GET without a body gets none.
    if (!out.body.empty() || verb == http::verb::post || verb == http::verb::put) {
        req.body() = out.body;
        req.prepare_payload();
    }
    co_await http::async_write(stream, req, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        result.response = SocketFailure(op, ec, HttpError::Connect, "cannot send the request");
        co_return;
    }

    beast::flat_buffer buffer;
    // With buffer_body the parser writes into memory supplied for each read, so a large download
    // never has to fit in memory.
    http::response_parser<http::buffer_body> parser;
    parser.header_limit(kHeaderLimit);
    // Beast's own body limit for answers would otherwise end large ones with a parser error; the
    // limits checked below report TooLarge instead.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    // An answer to HEAD may announce a length but carries no body; without this the parser would
    // wait for bytes that never come.
    if (verb == http::verb::head) parser.skip(true);
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        // Beast's HTTP errors share one category, so comparing with any of them tells a parser
        // error from a socket error.
        const bool protocol = ec.category() == http::make_error_code(http::error::bad_version).category();
        result.response = SocketFailure(op, ec, protocol ? HttpError::Protocol : HttpError::Connect,
                                        "no valid answer");
        co_return;
    }
    HttpResponse& res = result.response;
    res.status = static_cast<int>(parser.get().result_int());
    res.url = url.ToString();
    for (const auto& field : parser.get())
        res.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));

    const std::string location = std::string(parser.get()[http::field::location]);
    // A redirect status without a Location has nowhere to lead, so it is read on as an ordinary
    // answer, body included.
    if (IsRedirect(res.status) && !location.empty()) {
        // The body of a redirect is of no use; the connection is dropped with it.
        result.location = location;
        res.ok = true;
        co_return;
    }

    const HttpRequest& request = op.request;
    // Only a 2xx body goes to the file; the page of a 404 lands in the body instead and is held to
    // maxBodyBytes.
    const bool toFile = !request.downloadPath.empty() && res.status >= 200 && res.status < 300;
    const boost::optional<std::uint64_t> announced = parser.content_length();
    op.state->bytes = 0;
    // Chunked answers, and those that end when the connection closes, announce no length and leave
    // the total at -1.
    op.state->total = announced ? static_cast<int64_t>(*announced) : -1;
    const uint64_t limit = toFile ? request.maxDownloadBytes : request.maxBodyBytes;
    const auto tooLarge = [&] {
        return Failure(HttpError::TooLarge, "answer larger than the limit of " + std::to_string(limit) + " bytes");
    };
    // Refuses before reading the body or creating a file. With the default of 32u << 20, that is
    // 33554432 bytes, an announced 40000000 stops here. A limit of 0 switches both size checks
    // off.
    if (limit > 0 && announced && *announced > limit) {
        res = tooLarge();
        co_return;
    }
    std::string fileError;
    if (toFile) {
        // Held by the operation rather than this frame, so Run can drop it and its temporary file
        // whatever way the exchange ended.
        op.file.emplace(request.downloadPath);
        if (!op.file->Open(fileError)) {
            res = Failure(HttpError::File, fileError);
            co_return;
        }
    }

    std::vector<char> chunk(kChunk);
    uint64_t received = 0;
    while (!parser.is_done()) {
        // Both fields are set anew each round because the parser moves them forward as it fills
        // the chunk.
        parser.get().body().data = chunk.data();
        parser.get().body().size = chunk.size();
        co_await http::async_read_some(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
        // This only reports that the chunk is full, which is normal for a body longer than one
        // chunk.
        if (ec == http::error::need_buffer) ec = {};
        // A server that ends an unframed body by closing without TLS close_notify still sent
        // the body in full: that is how such bodies end.
        if (ec == asio::ssl::error::stream_truncated && parser.need_eof()) {
            error_code eofError;
            // Marks the message as complete, which ends the loop once the bytes of this round are
            // stored.
            parser.put_eof(eofError);
            ec = eofError;
        }
        // size now holds the space left over: with 60000 of 65536 still free, 5536 bytes arrived.
        const size_t n = chunk.size() - parser.get().body().size;
        if (n > 0) {
            received += n;
            // Catches bodies that announced no length. It runs before the bytes are stored, so
            // neither file nor body grows past the limit; exactly the limit is still accepted.
            if (limit > 0 && received > limit) {
                res = tooLarge();
                co_return;
            }
            if (toFile) {
                if (!op.file->Write(chunk.data(), n, fileError)) {
                    res = Failure(HttpError::File, fileError);
                    co_return;
                }
            } else {
                res.body.append(chunk.data(), n);
            }
            op.state->bytes = received;
        }
        if (ec) {
            // partial_message is in the HTTP category too, but it means the connection ended
            // early, so it counts as a lost connection rather than a malformed answer.
            const bool protocol = ec.category() == http::make_error_code(http::error::bad_version).category() &&
                                  ec != http::error::partial_message;
            res = SocketFailure(op, ec, protocol ? HttpError::Protocol : HttpError::Connect,
                                "answer broken off");
            co_return;
        }
    }
    // Comes before ok is set, so a successful download already has its real name when the owner
    // hears of it.
    if (toFile && !op.file->Commit(fileError)) {
        res = Failure(HttpError::File, fileError);
        co_return;
    }
    res.bytesReceived = received;
    res.ok = true;
}

// Opens a new connection for every address, redirects included, and leaves the outcome in result.
awaitable<void> Hop(HttpOperation& op, const Url& url, const Outgoing& out, HopResult& result) {
    error_code ec;
    // A cancel that fell between two steps had nothing to interrupt, so the flags are read here.
    // ec is still clear; the text comes from the flags.
    if (op.cancelled || op.timedOut) {
        result.response = SocketFailure(op, ec, HttpError::Aborted, "");
        co_return;
    }
    auto endpoints = co_await op.resolver.async_resolve(url.host, std::to_string(url.port),
                                                        asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        result.response = SocketFailure(op, ec, HttpError::Connect, "cannot find " + url.host);
        co_return;
    }
    // The lookup may have succeeded just before the cancel, in which case only the flags show that
    // the request should stop.
    if (op.cancelled || op.timedOut) {
        result.response = SocketFailure(op, ec, HttpError::Aborted, "");
        co_return;
    }
    if (!url.Secure()) {
        beast::tcp_stream stream(op.core.io);
        // Published before connecting, so that an abort or the deadline can break a connection
        // attempt that hangs.
        op.socket = &stream;
        co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            result.response = SocketFailure(op, ec, HttpError::Connect, "cannot connect to " + url.HostHeader());
        else
            co_await Exchange(op, stream, url, out, result);
        // Must be cleared before the stream is destroyed with this frame, or a later Cancel would
        // close a dead object.
        op.socket = nullptr;
        co_return;
    }
    if (!op.core.tls) {
        result.response = Failure(HttpError::Tls, op.core.tlsError);
        co_return;
    }
    beast::ssl_stream<beast::tcp_stream> stream(op.core.io, *op.core.tls);
    op.socket = &beast::get_lowest_layer(stream);
    std::string setupError;
    // Has to come before the handshake that uses these settings. The host is that of the current
    // hop, so after a redirect the new server's name applies.
    if (!detail::PrepareTlsClient(stream.native_handle(), url.host, setupError)) {
        result.response = Failure(HttpError::Tls, setupError);
    } else {
        co_await beast::get_lowest_layer(stream).async_connect(endpoints,
                                                               asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            result.response = SocketFailure(op, ec, HttpError::Connect, "cannot connect to " + url.HostHeader());
        } else {
            co_await stream.async_handshake(asio::ssl::stream_base::client,
                                            asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                result.response = SocketFailure(op, ec, HttpError::Tls, "");
                // The TLS description is only used when the handshake itself failed; after an
                // abort or a timeout SocketFailure has already put in the right text.
                if (!op.timedOut && !op.cancelled)
                    result.response.errorText = detail::DescribeTlsFailure(ec, stream.native_handle());
            } else {
                co_await Exchange(op, stream, url, out, result);
            }
        }
    }
    op.socket = nullptr;
}

// Checks the whole request before any network use, then loops over hops until one gives a final
// answer or a failure.
awaitable<HttpResponse> Perform(HttpOperation& op) {
    const HttpRequest& request = op.request;
    std::string error;
    if (!ValidMethod(request.method)) co_return Failure(HttpError::InvalidRequest, "bad method '" + request.method + "'");
    std::optional<Url> url = ParseUrl(request.url, &error);
    if (!url) co_return Failure(HttpError::InvalidRequest, error);
    if (url->scheme != "http" && url->scheme != "https")
        co_return Failure(HttpError::InvalidRequest, "not a web address: " + request.url);
    Outgoing out{request.method, request.body, {}};
    for (const auto& [name, value] : request.headers) {
        if (!ValidHeaderField(name, value, &error)) co_return Failure(HttpError::InvalidRequest, error);
        if (ClientOwnedHeader(name))
            co_return Failure(HttpError::InvalidRequest, "header '" + name + "' is set by the client itself");
        out.headers.emplace_back(name, value);
    }
    if (request.redirectLimit < 0) co_return Failure(HttpError::InvalidRequest, "negative redirect limit");

    // Counts the redirects already followed. With a limit of 5, five are followed and a redirect
    // in the sixth answer fails; with 0 the first one does.
    for (int redirects = 0;; ++redirects) {
        HopResult hop;
        co_await Hop(op, *url, out, hop);
        if (!hop.response.ok || hop.location.empty()) co_return std::move(hop.response);

        const int status = hop.response.status;
        if (redirects >= request.redirectLimit)
            co_return Failure(HttpError::Redirect, "too many redirects (limit " +
                                                       std::to_string(request.redirectLimit) + ")");
        // The location may be relative, so it is resolved against the address that sent it, not
        // the one first requested.
        std::optional<Url> next = ResolveUrl(*url, hop.location, &error);
        if (!next || (next->scheme != "http" && next->scheme != "https"))
            co_return Failure(HttpError::Redirect, "bad redirect to '" + hop.location + "'");
        if (url->Secure() && !next->Secure())
            co_return Failure(HttpError::Redirect, "redirect from https to plain http refused: " + next->ToString());
        // Credentials were meant for the server they were given to, not for wherever it points.
        if (next->Origin() != url->Origin())
            std::erase_if(out.headers, [](const auto& h) {
                // Once erased they stay away, even if a later redirect leads back to the first
                // server.
                return HeaderNameEquals(h.first, "Authorization") || HeaderNameEquals(h.first, "Cookie");
            });
        // 303 always asks for a GET; 301 and 302 turn a POST into a GET as every browser does;
        // 307 and 308 repeat the request as it was.
        const bool toGet = status == 303 || ((status == 301 || status == 302) && out.method == "POST");
        // A POST answered with 302 goes on as a GET without body or Content-Type, while a PUT
        // answered with 302 is repeated as a PUT. HEAD stays HEAD, so that no body is asked for.
        if (toGet && out.method != "HEAD") {
            out.method = "GET";
            out.body.clear();
            std::erase_if(out.headers, [](const auto& h) { return HeaderNameEquals(h.first, "Content-Type"); });
        }
        // Replaced only now, because the https and origin checks above compare the old address
        // with the new one.
        url = std::move(next);
    }
}

// Takes the pointer by value, so the coroutine frame keeps the operation alive to the end while
// active and the watchdog hold only raw or weak pointers.
awaitable<void> Run(std::shared_ptr<HttpOperation> op) {
    detail::HttpClientCore& core = op->core;
    core.active[op->state->id] = op.get();
    if (op->request.timeoutSeconds > 0) {
        op->watchdog.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
            std::chrono::duration<double>(op->request.timeoutSeconds)));
        // The wait ends with an error when the watchdog is cancelled and is then ignored. The weak
        // pointer is tested before raw is touched, since the operation may be gone by the time the
        // handler runs.
        op->watchdog.async_wait([raw = op.get(), keep = std::weak_ptr<HttpOperation>(op)](const error_code& ec) {
            if (ec || keep.expired()) return;
            raw->timedOut = true;
            raw->resolver.cancel();
            if (raw->socket) raw->socket->close();
        });
    }
    HttpResponse response;
    // Covers an abort made before the worker reached this request; no connection is opened then.
    if (op->state->aborted || core.stopping) {
        response = Failure(HttpError::Aborted, "request aborted");
    } else {
        // An exception that escaped would skip the steps below: the callback would never be
        // reported and active would keep a pointer to a destroyed operation.
        try {
            response = co_await Perform(*op);
        } catch (const std::exception& e) {
            response = Failure(HttpError::Protocol, e.what());
        }
    }
    op->watchdog.cancel();
    op->file.reset();  // removes the temporary file of a download that did not complete
    core.active.erase(op->state->id);
    // Set after the file is settled but before the response is queued, so Finished() can be true a
    // moment before Poll has anything to deliver.
    op->state->finished = true;
    // Nothing is awaited from here on, so the lock is never held across a suspension.
    std::lock_guard lock(core.mutex);
    core.done.emplace_back(op->state, std::move(response));
}

}  // namespace

void HttpRequestHandle::Abort() {
    if (!state_) return;
    // Set at once on the calling thread, so Poll drops the callback even if the response is
    // already waiting in the queue.
    state_->aborted = true;
    // The posted handler holds a raw pointer because it sits in the core's own queue; a shared one
    // there would make the core own itself.
    if (auto core = core_.lock())
        asio::post(core->io, [raw = core.get(), id = state_->id] { raw->CancelOne(id); });
}

bool HttpRequestHandle::Finished() const { return state_ && state_->finished; }
uint64_t HttpRequestHandle::BytesReceived() const { return state_ ? state_->bytes.load() : 0; }
int64_t HttpRequestHandle::TotalBytes() const { return state_ ? state_->total.load() : -1; }

// Gives 0 for an unknown or zero length, which also avoids dividing by zero. For example, 16384 of
// 65536 bytes is 0.25.
double HttpRequestHandle::Progress() const {
    const int64_t total = TotalBytes();
    if (total <= 0) return 0;
    const double p = static_cast<double>(BytesReceived()) / static_cast<double>(total);
    return p > 1 ? 1 : p;
}

HttpClient::HttpClient(HttpClientOptions options) : core_(std::make_shared<detail::HttpClientCore>()) {
    core_->tls = detail::MakeClientTlsContext(options.caFile, core_->tlsError);
    // Must come before the thread starts: with no work yet, run() would return at once and later
    // requests would never be served.
    core_->work.emplace(core_->io.get_executor());
    worker_ = std::thread([core = core_.get()] { core->io.run(); });
}

HttpClient::~HttpClient() {
    // Every running request is stopped and runs to its end on the worker, so downloads remove
    // their temporary files before the thread is joined.
    asio::post(core_->io, [core = core_.get()] { core->CancelAll(); });
    // Lets run() return, but only after the cancelled coroutines have ended, so the join below
    // waits for their cleanup.
    core_->work.reset();
    worker_.join();
}

// callbacks_ and nextId_ have no lock, so Send, Poll and Pending must not run at the same time on
// different threads.
HttpRequestHandle HttpClient::Send(HttpRequest request, Callback onDone) {
    auto state = std::make_shared<detail::HttpRequestState>();
    state->id = nextId_++;
    // Stored before the coroutine is started, so the entry exists however quickly the request
    // finishes.
    callbacks_.emplace(state->id, std::move(onDone));
    auto op = std::make_shared<HttpOperation>(*core_, state, std::move(request));
    asio::co_spawn(core_->io, Run(std::move(op)), asio::detached);
    HttpRequestHandle handle;
    handle.state_ = std::move(state);
    handle.core_ = core_;
    return handle;
}

int HttpClient::Poll() {
    std::vector<std::pair<std::shared_ptr<detail::HttpRequestState>, HttpResponse>> done;
    {
        std::lock_guard lock(core_->mutex);
        // Swapping keeps the lock short and leaves it free while callbacks run, so the worker is
        // not held up by them.
        done.swap(core_->done);
    }
    int ran = 0;
    for (auto& [state, response] : done) {
        const auto it = callbacks_.find(state->id);
        if (it == callbacks_.end()) continue;
        // Moved out and erased before the call, because a callback may call Send, and an insertion
        // can rehash the map and invalidate the iterator.
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        // Tested after erasing, so aborted requests leave Pending() too. An abort made by an
        // earlier callback in this same batch still counts.
        if (state->aborted) continue;
        if (callback) callback(std::move(response));
        // An empty callback is counted as well.
        ++ran;
    }
    return ran;
}

}  // namespace vex
