#pragma once
// One client socket of the game server, from its first byte to its end: the TLS handshake when
// configured, HTTP requests read within small limits (served by a route's service, or refused),
// and the upgrade at "/vex-ws" to the match connection. Included by the server's transport only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "online/NetProtocol.h"
#include "server/ConnectionCounter.h"
#include "server/HttpRouting.h"
#include "server/HttpWire.h"
#include "server/SessionHost.h"

namespace vex::session {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

inline constexpr std::string_view kMatchPath = "/vex-ws";
// Past this many bytes a message certainly has more than the 4,096 characters a command may
// have (no character takes more than four bytes); the rooms count characters exactly.
inline constexpr size_t kReadLimit = NetProtocol::MaxCommandChars * 4;
// A client this far behind is not reading; it is dropped rather than buffered without end.
inline constexpr size_t kMaxQueued = 256;
// Streamed files go out in pieces of this size: a 150 MiB package never sits in memory.
inline constexpr size_t kFileChunk = 64 * 1024;
// Room in the read buffer beyond the header limit, so the parser (not the buffer) reports a
// head that is too long.
inline constexpr size_t kHeadSlack = 1024;
// How much of what follows a refused request is read and dropped, and for how long, before
// the socket closes.
inline constexpr size_t kLingerBytes = 256 * 1024;
inline constexpr auto kLingerTime = std::chrono::seconds(2);

inline constexpr const char* kNotFound = "Nie ma takiej usługi.\n";
inline constexpr const char* kForbidden = "Niedozwolone pochodzenie połączenia.\n";
inline constexpr const char* kBadRequest = "Nieprawidłowe żądanie.\n";
inline constexpr const char* kHeadTooLarge = "Nagłówki żądania są zbyt duże.\n";
inline constexpr const char* kBodyTooLarge = "Treść żądania jest zbyt duża.\n";
inline constexpr const char* kBusy = "Serwer jest przeciążony. Spróbuj ponownie za chwilę.\n";
inline constexpr const char* kServerError = "Błąd serwera.\n";

// An open file for reading, closed with its owner.
class FileHandle {
public:
    explicit FileHandle(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Open() const { return fd_ >= 0; }
    // The size of a regular file; false for anything else.
    bool Size(uint64_t& out) const {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        out = static_cast<uint64_t>(st.st_size);
        return true;
    }
    ssize_t Read(char* into, size_t n, uint64_t at) const { return ::pread(fd_, into, n, static_cast<off_t>(at)); }

private:
    int fd_;
};

// A place among the files being streamed, given back with its owner.
class FileStreamPlace {
public:
    explicit FileStreamPlace(SessionHost& host) : host_(host) {}
    ~FileStreamPlace() { host_.ReleaseFileStream(); }
    FileStreamPlace(const FileStreamPlace&) = delete;
    FileStreamPlace& operator=(const FileStreamPlace&) = delete;

private:
    SessionHost& host_;
};

template <class Ws>
class ServerSession final : public SessionBase, public std::enable_shared_from_this<ServerSession<Ws>> {
public:
    static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    template <class... Args>
    ServerSession(SessionHost& host, ConnectionCounter::Place place, PeerFacts peer, Args&&... args)
        : host_(host),
          settings_(host.Settings()),
          place_(std::move(place)),
          peer_(std::move(peer)),
          ws_(std::forward<Args>(args)...),
          id_(host.NextId()) {}

    void Begin() {
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        if constexpr (kTls) {
            ws_.next_layer().async_handshake(ssl::stream_base::server, [self = Self()](beast::error_code ec) {
                if (!ec) self->ReadRequest();
            });
        } else {
            ReadRequest();
        }
    }

    // ---- the match connection (SessionBase) ----------------------------------------------

    void Queue(std::string text, bool state) override {
        if (!open_ || closing_) return host_.GiveText(std::move(text));
        if (Stalled(host_.Now())) {
            host_.GiveText(std::move(text));
            return Abort();
        }
        // Only the newest snapshot matters: one still waiting behind the write in progress is
        // replaced rather than sent late.
        const size_t waiting = queue_.size() - (writing_ ? 1 : 0);
        if (state && waiting > 0 && queue_.back().state) {
            host_.GiveText(std::move(queue_.back().text));
            queue_.back().text = std::move(text);
            return;
        }
        if (queue_.size() >= kMaxQueued) {
            host_.GiveText(std::move(text));
            return Abort();
        }
        queue_.push_back({std::move(text), state});
        Dirty();
    }

    void Flush() override {
        dirty = false;
        if (!writing_ && !queue_.empty()) return WriteFront();
        if (!writing_ && closeWanted_) StartClose();
    }

    void CloseWith(uint16_t code, std::string_view reason) override {
        if (!open_ || closing_ || closeWanted_) return;
        closeWanted_ = true;
        closeCode_ = code;
        closeReason_ = std::string(reason.substr(0, 123));  // what a close frame can carry
        Dirty();
    }

    void Abort() override {
        if (aborted_) return;
        aborted_ = true;
        closing_ = true;
        // The text being written stays until its write is cancelled; the rest goes back now.
        while (queue_.size() > (writing_ ? 1u : 0u)) {
            host_.GiveText(std::move(queue_.back().text));
            queue_.pop_back();
        }
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().close();
    }

    void CheckStall(double now) override {
        if (Stalled(now)) Abort();
    }

private:
    struct Outgoing {
        std::string text;
        bool state = false;
    };
    // A file reply on its way out.
    struct FileStream {
        FileStream(SessionHost& host, const std::string& path) : place(host), file(path) {}
        FileStreamPlace place;
        FileHandle file;
        http::response<http::empty_body> head;
        std::optional<http::response_serializer<http::empty_body>> serializer;
        std::vector<char> chunk;
        uint64_t at = 0, left = 0;
        bool keepAlive = false;
    };

    std::shared_ptr<ServerSession> Self() { return this->shared_from_this(); }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(ws_); }
    static std::chrono::steady_clock::duration Seconds(double s) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
    }
    bool Stalled(double now) const { return writing_ && now - writeSince_ > settings_.writeDeadline; }
    void Dirty() {
        if (dirty) return;
        dirty = true;
        host_.MarkDirty(Self());
    }

    // ---- HTTP ------------------------------------------------------------------------------

    void ReadRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(settings_.httpHeaderLimit));
        parser_->body_limit(static_cast<uint64_t>(settings_.httpBodyLimit));
        buffer_.max_size(static_cast<size_t>(settings_.httpHeaderLimit) + kHeadSlack);
        // The whole request, head and body, within the deadline: a slow sender holds nothing
        // for long.
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        http::async_read_header(ws_.next_layer(), buffer_, *parser_,
                                [self = Self()](beast::error_code ec, size_t) { self->OnHead(ec); });
    }

    // False (after answering) when the read failed.
    bool ReadFailed(beast::error_code ec) {
        if (!ec) return false;
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            Refuse(http::status::request_header_fields_too_large, kHeadTooLarge);
        else if (ec == http::error::body_limit)
            Refuse(http::status::payload_too_large, kBodyTooLarge);
        else if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
                 ec != http::error::end_of_stream && ec != http::error::partial_message)
            Refuse(http::status::bad_request, kBadRequest);
        else
            Shut();
        return true;
    }

    void OnHead(beast::error_code ec) {
        if (ReadFailed(ec)) return;
        const auto& req = parser_->get();
        version_ = req.version();
        std::string_view target(req.target().data(), req.target().size());
        const std::string_view path = target.substr(0, target.find('?'));
        if (path == kMatchPath) {
            if (!websocket::is_upgrade(req)) return Refuse(http::status::not_found, kNotFound);
            if (parser_->chunked() || parser_->content_length().value_or(0) > 0)
                return Refuse(http::status::bad_request, kBadRequest);
            return Upgrade();
        }
        route_ = host_.Route(path);
        if (!route_) return Refuse(http::status::not_found, kNotFound);
        if (parser_->is_done()) return OnBody({});
        http::async_read(ws_.next_layer(), buffer_, *parser_, [self = Self()](beast::error_code ec, size_t) { self->OnBody(ec); });
    }

    void OnBody(beast::error_code ec) {
        if (ReadFailed(ec)) return;
        const auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        head_ = req.method() == http::verb::head;
        ServiceRequest request = ToServiceRequest(req, peer_);
        parser_.reset();
        // The service may take its time (a database): no read or write waits meanwhile, and the
        // reply's write has a deadline of its own.
        Lowest().expires_never();
        auto executor = ws_.get_executor();
        const HttpRoute* route = route_;
        auto job = [self = Self(), executor, route, request = std::move(request)]() mutable {
            HttpReply reply = RunRoute(*route, request);
            net::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable { self->Answer(std::move(reply)); });
        };
        if (!host_.RunService(std::move(job))) Refuse(http::status::service_unavailable, kBusy);
    }

    void Answer(HttpReply reply) {
        const bool keep = keepAlive_ && !host_.Draining();
        if (!reply.filePath.empty()) return StreamFile(reply, keep);
        auto res = std::make_shared<http::response<http::string_body>>(ToBeastReply(std::move(reply), version_, keep, head_));
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        http::async_write(ws_.next_layer(), *res, [self = Self(), res](beast::error_code ec, size_t) {
            if (ec) return self->Shut();
            self->AfterReply(res->keep_alive());
        });
    }

    void AfterReply(bool keepAlive) {
        if (keepAlive) return ReadRequest();
        Shut();
    }

    void StreamFile(const HttpReply& reply, bool keepAlive) {
        if (!host_.TakeFileStream()) return Refuse(http::status::service_unavailable, kBusy);
        stream_ = std::make_unique<FileStream>(host_, reply.filePath);
        uint64_t size = 0;
        const uint64_t at = reply.fileOffset;
        if (!stream_->file.Open() || !stream_->file.Size(size) || at > size ||
            (reply.fileLength > 0 && reply.fileLength > size - at)) {
            std::fprintf(stderr, "vexmora-server: cannot stream %s (from %llu, %llu bytes)\n", reply.filePath.c_str(),
                         static_cast<unsigned long long>(at), static_cast<unsigned long long>(reply.fileLength));
            stream_.reset();
            return Refuse(http::status::internal_server_error, kServerError);
        }
        FileStream& f = *stream_;
        f.at = at;
        f.left = reply.fileLength > 0 ? reply.fileLength : size - at;
        f.keepAlive = keepAlive;
        f.head = FileReplyHead(reply, f.left, version_, keepAlive);
        if (head_) f.left = 0;
        f.serializer.emplace(f.head);
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        http::async_write(ws_.next_layer(), *f.serializer, [self = Self()](beast::error_code ec, size_t) {
            if (ec) return self->Shut();
            self->NextChunk();
        });
    }

    void NextChunk() {
        FileStream& f = *stream_;
        if (f.left == 0) {
            const bool keep = f.keepAlive;
            stream_.reset();
            return AfterReply(keep);
        }
        f.chunk.resize(static_cast<size_t>(std::min<uint64_t>(f.left, kFileChunk)));
        const ssize_t got = f.file.Read(f.chunk.data(), f.chunk.size(), f.at);
        if (got <= 0) {
            // The file shrank under us: the promised length cannot be kept, so the client
            // must see the reply cut rather than take a short file as whole.
            std::fprintf(stderr, "vexmora-server: a streamed file ended early\n");
            stream_.reset();
            return Abort();
        }
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        net::async_write(ws_.next_layer(), net::buffer(f.chunk.data(), static_cast<size_t>(got)),
                         [self = Self()](beast::error_code ec, size_t n) {
                             if (ec) return self->Shut();
                             self->stream_->at += n;
                             self->stream_->left -= n;
                             self->NextChunk();
                         });
    }

    void Refuse(http::status status, const char* body) {
        auto res = std::make_shared<http::response<http::string_body>>(status, version_ ? version_ : 11);
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->keep_alive(false);
        res->body() = body;
        res->prepare_payload();
        parser_.reset();
        Lowest().expires_after(Seconds(settings_.httpDeadline));
        http::async_write(ws_.next_layer(), *res, [self = Self(), res](beast::error_code ec, size_t) {
            if (ec) return self->Shut();
            self->Linger();
        });
    }

    // The end of an HTTP exchange: our side is done sending; the socket closes when the last
    // handler lets the session go.
    void Shut() {
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    // After a refusal the client may still be sending what was refused (a body too large):
    // closing on unread bytes would reset the connection and could take the answer with it.
    // So our side ends, and what still comes is read and dropped for a moment, within bounds.
    void Linger() {
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        lingerLeft_ = kLingerBytes;
        Lowest().expires_after(kLingerTime);
        DropIncoming();
    }

    void DropIncoming() {
        if (!discard_) discard_ = std::make_unique<std::array<char, 4096>>();
        Lowest().async_read_some(net::buffer(*discard_), [self = Self()](beast::error_code ec, size_t n) {
            if (ec || n >= self->lingerLeft_) return self->Shut();
            self->lingerLeft_ -= n;
            self->DropIncoming();
        });
    }

    // ---- the upgrade and the match connection ------------------------------------------------

    void Upgrade() {
        request_ = parser_->release();
        parser_.reset();
        const auto origin = request_[http::field::origin];
        if (!settings_.OriginAllowed(std::string(origin.data(), origin.size())))
            return Refuse(http::status::forbidden, kForbidden);
        Lowest().expires_never();
        // The kernel would grow a match socket's send buffer to megabytes for a peer that does
        // not read; a fixed one keeps that bounded and lets the write deadline see the stall.
        // (HTTP replies keep the system's own sizing: packages are large.)
        if (settings_.sendBuffer > 0) {
            beast::error_code ignored;
            Lowest().socket().set_option(net::socket_base::send_buffer_size(settings_.sendBuffer), ignored);
        }
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kReadLimit);
        // One frame per message: fragments of 4 KiB (Beast's default) cost a send each.
        ws_.auto_fragment(false);
        ws_.async_accept(request_, [self = Self()](beast::error_code ec) {
            if (!ec) self->Open();
        });
    }

    void Open() {
        open_ = true;
        request_ = {};
        buffer_.clear();
        buffer_.max_size(kReadLimit + kHeadSlack);
        host_.Opened(id_, this->weak_from_this(), peer_);
        Read();
    }

    void Read() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) return Ended();
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        host_.Received(id_, std::move(text));
        Read();
    }

    void Ended() {
        if (!open_) return;
        open_ = false;
        host_.Ended(id_);
    }

    void WriteFront() {
        writing_ = true;
        writeSince_ = host_.Now();
        ws_.text(true);
        ws_.async_write(net::buffer(queue_.front().text), [self = Self()](beast::error_code ec, size_t) { self->OnWritten(ec); });
    }

    void OnWritten(beast::error_code ec) {
        writing_ = false;
        if (ec) {
            for (Outgoing& o : queue_) host_.GiveText(std::move(o.text));
            queue_.clear();
            return;
        }
        host_.GiveText(std::move(queue_.front().text));
        queue_.pop_front();
        if (aborted_) return;
        if (!queue_.empty()) return WriteFront();
        if (closeWanted_) StartClose();
    }

    void StartClose() {
        if (closing_) return;
        closing_ = true;
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(closeCode_), closeReason_),
                        [self = Self()](beast::error_code) {});
    }

    SessionHost& host_;
    const ServerSettings& settings_;
    ConnectionCounter::Place place_;
    const PeerFacts peer_;
    Ws ws_;
    const ConnectionId id_;
    beast::flat_buffer buffer_;

    // HTTP
    std::optional<http::request_parser<http::string_body>> parser_;
    const HttpRoute* route_ = nullptr;
    unsigned version_ = 11;
    bool keepAlive_ = false, head_ = false;
    std::unique_ptr<FileStream> stream_;
    std::unique_ptr<std::array<char, 4096>> discard_;  // what lingering reads into
    size_t lingerLeft_ = 0;
    http::request<http::string_body> request_;  // the upgrade, kept while it is answered

    // WebSocket
    std::deque<Outgoing> queue_;  // the front is being written while writing_
    double writeSince_ = 0;
    bool open_ = false, writing_ = false, closing_ = false, closeWanted_ = false, aborted_ = false;
    uint16_t closeCode_ = 1000;
    std::string closeReason_;
};

}  // namespace vex::session
