/*
 * Runs a scripted TLS server and child programs for tests. One thread runs one io_context: an
 * accept loop spawns a coroutine per connection, which handshakes, hands each request to the
 * test's handler and writes the reply it returns, until the client goes or a reply ends the
 * connection. Connections share that thread, so a handler that blocks holds up all of them. A
 * child program is forked with its stdout on a pipe, and the constructor waits there for the port
 * line.
 */
#include "releases/tests/support/ScriptedHttpsServer.h"

#include <utility>  // awaitable.hpp of Boost 1.74 uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace vex::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using asio::awaitable;
using asio::ip::tcp;
using boost::system::error_code;

// Needs a local error_code named ec in scope: a failed operation sets it instead of throwing, and
// a successful one clears it.
#define AWAIT_EC asio::redirect_error(asio::use_awaitable, ec)

struct ScriptedHttpsServer::Impl {
    ScriptedHttpsServer& owner;
    ScriptedHandler handler;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    asio::io_context io{1};
    tcp::acceptor acceptor{io};

    Impl(ScriptedHttpsServer& o, ScriptedHandler h) : owner(o), handler(std::move(h)) {}

    awaitable<void> Listen() {
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(AWAIT_EC);
            if (ec) co_return;
            asio::co_spawn(io, Serve(std::move(socket)), asio::detached);
        }
    }

    // Takes the socket by value, so it lives in this coroutine's frame after Listen has gone on to
    // the next accept.
    awaitable<void> Serve(tcp::socket socket) {
        error_code ec;
        std::string peer;
        {
            error_code ignored;
            const auto endpoint = socket.remote_endpoint(ignored);
            if (!ignored) peer = endpoint.address().to_string();
        }
        beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), tls);
        co_await stream.async_handshake(asio::ssl::stream_base::server, AWAIT_EC);
        if (ec) co_return;
        // Kept across requests, because a read may take in the first bytes of the next one, and
        // the following read starts from them.
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> req;
            co_await http::async_read(stream, buffer, req, AWAIT_EC);
            if (ec) co_return;
            ++owner.requests_;
            ScriptedRequest request;
            request.method = std::string(req.method_string());
            request.target = std::string(req.target());
            for (const auto& field : req) {
                std::string name(field.name_string());
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                request.headers.emplace_back(std::move(name), std::string(field.value()));
            }
            request.body = req.body();
            request.peer = peer;
            const ScriptedReply reply = handler(request);
            const bool keepOpen = co_await Write(stream, reply, request.method == "HEAD");
            if (!keepOpen) {
                beast::get_lowest_layer(stream).close();
                co_return;
            }
        }
    }

    // Without a length the client can find the body's end only by the connection closing, so the
    // head says that instead. Status 404 with length 5 gives "HTTP/1.1 404 Not Found", the reply's
    // own headers, then "Content-Length: 5".
    static std::string Head(const ScriptedReply& reply, std::optional<uint64_t> length) {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                           std::string(http::obsolete_reason(http::int_to_status(reply.status))) + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
        else head += "Connection: close\r\n";
        return head + "\r\n";
    }

    // The in-memory body, held at reply.pauseAfter until reply.resume() lets it go on.
    awaitable<void> WriteBody(beast::ssl_stream<beast::tcp_stream>& stream, const ScriptedReply& reply,
                              const std::string& body, error_code& ec) {
        // With pauseAfter 5 and a 12-byte body, 5 bytes go now and 7 after the pause; a pauseAfter
        // of 12 or more sends it whole.
        const size_t first = reply.pauseAfter > 0 ? std::min<size_t>(reply.pauseAfter, body.size()) : body.size();
        co_await asio::async_write(stream, asio::buffer(body.data(), first), AWAIT_EC);
        if (ec || first == body.size()) co_return;
        asio::steady_timer wait(io);
        // Waits on a timer rather than sleeping, so other connections are served meanwhile. An
        // unset resume means no wait.
        while (reply.resume && !reply.resume()) {
            wait.expires_after(std::chrono::milliseconds(10));
            co_await wait.async_wait(AWAIT_EC);
            if (ec) co_return;
        }
        co_await asio::async_write(stream, asio::buffer(body.data() + first, body.size() - first), AWAIT_EC);
    }

    // Returns whether the connection may take another request.
    awaitable<bool> Write(beast::ssl_stream<beast::tcp_stream>& stream, const ScriptedReply& reply, bool head) {
        error_code ec;
        std::string body = reply.body;
        uint64_t length = body.size();
        std::FILE* file = nullptr;
        if (!reply.filePath.empty()) {
            file = std::fopen(reply.filePath.c_str(), "rb");
            if (!file || std::fseek(file, static_cast<long>(reply.fileOffset), SEEK_SET) != 0) {
                if (file) std::fclose(file);
                const std::string missing = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
                co_await asio::async_write(stream, asio::buffer(missing), AWAIT_EC);
                co_return !ec;
            }
            length = reply.fileLength;
        }
        const std::string headText = Head(reply, reply.unframed ? std::nullopt : std::optional<uint64_t>(length));
        co_await asio::async_write(stream, asio::buffer(headText), AWAIT_EC);
        if (!ec && !head && !file) co_await WriteBody(stream, reply, body, ec);
        if (file) {
            // Sent in blocks of 65536 bytes, so a large file is not held whole in memory: 150000
            // bytes go as 65536, 65536 and 18928. A HEAD reply skips the loop but still reaches
            // fclose.
            std::vector<char> block(1 << 16);
            uint64_t left = head ? 0 : length;
            while (left > 0 && !ec) {
                const size_t n = std::fread(block.data(), 1, std::min<uint64_t>(left, block.size()), file);
                if (n == 0) break;
                co_await asio::async_write(stream, asio::buffer(block.data(), n), AWAIT_EC);
                left -= n;
            }
            std::fclose(file);
        }
        if (ec) co_return false;
        if (reply.unframed) {
            // The TLS close tells the client that the body ended here and was not cut off; Serve
            // then closes the socket.
            co_await stream.async_shutdown(AWAIT_EC);
            co_return false;
        }
        co_return true;
    }
};

ScriptedHttpsServer::ScriptedHttpsServer(const std::string& certFile, const std::string& keyFile,
                                         ScriptedHandler handler)
    : impl_(std::make_unique<Impl>(*this, std::move(handler))) {
    impl_->tls.use_certificate_chain_file(certFile);
    impl_->tls.use_private_key_file(keyFile, asio::ssl::context::pem);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // Bound to port 0, so the system picked a free port, which can be read only after bind.
    port_ = impl_->acceptor.local_endpoint().port();
    // Queued before the thread starts, since run() returns at once when it has no work.
    asio::co_spawn(impl_->io, impl_->Listen(), asio::detached);
    thread_ = std::thread([this] { impl_->io.run(); });
}

ScriptedHttpsServer::~ScriptedHttpsServer() {
    // Stopping makes run() return even with connections open. The join must come before impl_ is
    // destroyed, because the thread is still using it.
    impl_->io.stop();
    thread_.join();
}

HostProcess::HostProcess(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers reach into the strings of all, which must not change from here on; execv needs
    // the list to end in a null.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit leaves without flushing the stdio buffers copied
        // from the parent.
        _exit(127);
    }
    ::close(pipeFds[1]);
    // With the parent's write end closed, a child that dies early gives end of file at once.
    // Stored before the fork check, so the destructor closes it either way.
    out_ = pipeFds[0];
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return;
    }
    std::string line;
    // The limit only keeps a broken build from hanging the test.
    pollfd p{out_, POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
        char buf[256];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    unsigned port = 0;
    // "port 8080" sets port_ to 8080; "port 0" or "port 70000" leaves it 0, so Ok() is false and
    // the error quotes what was read.
    if (std::sscanf(line.c_str(), "port %u", &port) == 1 && port > 0 && port < 65536) {
        port_ = static_cast<uint16_t>(port);
    } else {
        error_ = "the host did not start: '" + line + "'";
    }
}

HostProcess::~HostProcess() {
    // A failed fork leaves -1, which kill would take as every process it may signal. waitpid
    // blocks until the child has ended, and leaves no zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
}

}  // namespace vex::test
