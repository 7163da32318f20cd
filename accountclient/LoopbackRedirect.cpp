/*
 * Receives one browser redirect over a small HTTP listener bound to 127.0.0.1. Open must come
 * first, as it picks the port RedirectUri reports; Receive then takes connections one at a time
 * and lets Serve read and answer each until one carries a usable request. Every wait goes through
 * WaitReadable, which watches a wake-up pipe beside the socket, so that Cancel from another thread
 * interrupts it. Once Receive has waited, any way out of it closes the listener, while the pipe
 * stays until the next Open or destruction.
 */
#include "accountclient/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vex::oauth {
namespace {

using Clock = std::chrono::steady_clock;

// A browser sends its request at once; a connection that dawdles longer is not the browser.
constexpr auto kRequestTime = std::chrono::seconds(5);
// Tested before each read, so the head can grow to at most 16384 + 2048 = 18432 bytes.
constexpr size_t kHeadLimit = 16 * 1024;

// Owns an accepted connection, so each early return in Serve still ends with the descriptor
// closed.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a closed connection an error return; without it SIGPIPE would by
        // default end the whole game.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the browser went away; nothing more to tell it
        sent += static_cast<size_t>(n);
    }
}

void Answer(int fd, const char* statusLine, const std::string& html) {
    // Content-Length counts bytes, as html.size() does, so Polish letters of two bytes each are
    // counted properly.
    std::string out = std::string("HTTP/1.1 ") + statusLine +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                      "Connection: close\r\nContent-Length: " +
                      std::to_string(html.size()) + "\r\n\r\n" + html;
    SendAll(fd, out);
}

std::string PlainPage(const char* text) {
    return std::string("<!doctype html><html lang=\"pl\"><head><meta charset=\"utf-8\"><title>Vexmora</title></head>"
                       "<body><p>") +
           text + "</p></body></html>";
}

}  // namespace

LoopbackRedirect::LoopbackRedirect() = default;
LoopbackRedirect::~LoopbackRedirect() { CloseAll(); }

void LoopbackRedirect::CloseListener() {
    // Setting -1 afterwards makes a repeated close harmless; a stale number could by then belong
    // to another file.
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
}

void LoopbackRedirect::CloseAll() {
    CloseListener();
    for (int* fd : {&wakeRead_, &wakeWrite_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool LoopbackRedirect::Open(std::string& error) {
    CloseAll();
    int wake[2];
    // Non-blocking, so the write in Cancel cannot hang even if the pipe is full.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a wake-up pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_ < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only, never the network
    // Port 0 lets the system choose a free port, which getsockname below reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The message is made before CloseAll, because close may change errno.
        error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        CloseAll();
        return false;
    }
    port_ = ntohs(addr.sin_port);
    cancelled_ = false;
    return true;
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kPath;
}

// Sets the flag before writing, so the woken thread finds it set. The byte is never read back: the
// pipe stays readable, and a later wait on the same Open ends as cancelled too.
void LoopbackRedirect::Cancel() {
    cancelled_ = true;
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &byte, 1);
    }
}

// Waits in slices of at most a second and works out the remaining time on each turn: with 3500 ms
// left it polls for 1000 ms, then looks again. A cancel wins over data that arrives at the same
// moment.
LoopbackRedirect::Wait LoopbackRedirect::WaitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        if (cancelled_) return Wait::Cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Wait::TimedOut;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Wait::Failed;
        if (cancelled_ || (fds[1].revents & POLLIN)) return Wait::Cancelled;
        // Errors and hang-ups count as ready too, so that the accept or recv that follows finds
        // out what happened.
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) return Wait::Ready;
    }
}

// True means query is filled and the browser answered. False with wait left at Ready means only
// this connection is done and Receive should take the next; Cancelled or TimedOut ends the whole
// wait.
bool LoopbackRedirect::Serve(int client, Clock::time_point deadline, const Page& page, FormFields& query, Wait& wait) {
    // With 300 s left a connection gets 5 s, with 2 s left it gets 2 s.
    const Clock::time_point until = std::min(deadline, Clock::now() + kRequestTime);
    std::string head;
    char buffer[2048];
    // Searches all that has arrived, since the blank line ending the head may be split between two
    // reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kHeadLimit) {
            Answer(client, "431 Request Header Fields Too Large", PlainPage("Za długie żądanie."));
            return false;
        }
        wait = WaitReadable(client, until);
        if (wait != Wait::Ready) {
            // Only the whole sign-in's deadline or a cancel ends the wait; a slow stray
            // connection merely loses its turn.
            if (wait == Wait::TimedOut && Clock::now() < deadline) wait = Wait::Ready;
            return false;
        }
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // 0 means the peer closed before finishing its request.
        if (n <= 0) return false;
        head.append(buffer, static_cast<size_t>(n));
    }
    // "GET /callback?code=…&state=… HTTP/1.1"
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    // For "GET /x?a=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4, "/x?a=1", and the path is "/x".
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) {
        Answer(client, "400 Bad Request", PlainPage("Nieczytelne żądanie."));
        return false;
    }
    const std::string method = line.substr(0, sp1);
    const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    // Browsers also ask for things like /favicon.ico; those get a 404 and the listener goes on
    // waiting for the redirect.
    if (method != "GET" || path != kPath) {
        Answer(client, "404 Not Found", PlainPage("Nie ma takiej strony."));
        return false;
    }
    auto fields = DecodeForm(q == std::string::npos ? std::string_view() : std::string_view(target).substr(q + 1));
    if (!fields) {
        Answer(client, "400 Bad Request", PlainPage("Nieczytelna odpowiedź logowania."));
        return false;
    }
    // Filled before the answer is made, because the page callback reads it to choose its text.
    query = std::move(*fields);
    Answer(client, "200 OK", page ? page(query) : PlainPage(""));
    return true;
}

LoopbackRedirect::Outcome LoopbackRedirect::Receive(Clock::time_point deadline, const Page& page, FormFields& query,
                                                    std::string& error) {
    if (listen_ < 0) {
        error = "the redirect listener is not open";
        return Outcome::Failed;
    }
    for (;;) {
        const Wait wait = WaitReadable(listen_, deadline);
        // The comma operator closes the listener first and then yields the outcome.
        if (wait == Wait::Cancelled) return CloseListener(), Outcome::Cancelled;
        if (wait == Wait::TimedOut) return CloseListener(), Outcome::TimedOut;
        if (wait == Wait::Failed) {
            error = std::string("waiting for the redirect failed: ") + std::strerror(errno);
            CloseListener();
            return Outcome::Failed;
        }
        // The listener is non-blocking, so a connection that vanished after poll makes this fail
        // at once instead of hanging past the deadline.
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;  // the peer gave up before we took it, or a signal: wait again
        Socket client(fd);
        // Starts as Ready because Serve may return false without touching it, and the loop then
        // goes on to the next connection.
        Wait served = Wait::Ready;
        if (Serve(client.Get(), deadline, page, query, served)) {
            CloseListener();
            return Outcome::Arrived;
        }
        if (served == Wait::Cancelled) return CloseListener(), Outcome::Cancelled;
        if (served == Wait::TimedOut) return CloseListener(), Outcome::TimedOut;
    }
}

}  // namespace vex::oauth
