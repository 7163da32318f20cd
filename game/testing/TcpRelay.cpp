/*
 * Passes bytes both ways between each accepted client and a server connection opened for it. A
 * single thread in Serve owns these socket pairs, so they need no lock; other threads steer it
 * through atomics. Cut and the destructor also write to a pipe that Serve polls, so it reacts
 * without waiting for traffic.
 */
#include "game/testing/TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace vex::test {
namespace {

int ConnectLoopback(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Copies what is waiting on `from` to `to`; false when either side is done.
bool Pump(int from, int to) {
    char buffer[65536];
    const ssize_t n = read(from, buffer, sizeof buffer);
    // Zero is the end of the stream and a negative value an error; either ends the whole pair.
    if (n <= 0) return false;
    for (ssize_t sent = 0; sent < n;) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error instead of a SIGPIPE that would kill the test process.
        const ssize_t w = send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
        if (w <= 0) return false;
        sent += w;
    }
    return true;
}

}  // namespace

// The flag is set before the wake-up byte, and the descriptors are closed only after the join,
// because Serve polls them until it returns.
TcpRelay::~TcpRelay() {
    stop_ = true;
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
}

bool TcpRelay::Start(const std::string& serverUrl, std::string& error) {
    // "ws://127.0.0.1:PORT/vex-ws"
    const size_t hostAt = serverUrl.find("://");
    const size_t colon = serverUrl.find(':', hostAt == std::string::npos ? 0 : hostAt + 3);
    const size_t slash = serverUrl.find('/', colon == std::string::npos ? 0 : colon);
    if (hostAt == std::string::npos || colon == std::string::npos || slash == std::string::npos) {
        error = "no port in " + serverUrl;
        return false;
    }
    serverPort_ = uint16_t(std::stoi(serverUrl.substr(colon + 1, slash - colon - 1)));
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in `a` is still 0, so bind picks a free one and getsockname writes it back for the
    // URL.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || pipe(wake_) != 0) {
        error = "the relay could not listen";
        return false;
    }
    url_ = serverUrl.substr(0, colon + 1) + std::to_string(ntohs(a.sin_port)) + serverUrl.substr(slash);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// Serve clears cut_ once the pairs are closed, which ends the wait here; it lasts about a second
// at most (200 times 5 ms).
void TcpRelay::Cut() {
    cut_ = true;
    (void)!write(wake_[1], "x", 1);
    // The cut is done when the relay thread has closed the pairs; wait for it briefly.
    for (int i = 0; i < 200 && cut_; ++i) usleep(5000);
}

void TcpRelay::Serve() {
    struct Pair {
        int client, server;
    };
    std::vector<Pair> pairs;
    auto closePair = [](Pair& p) {
        shutdown(p.client, SHUT_RDWR);
        shutdown(p.server, SHUT_RDWR);
        close(p.client);
        close(p.server);
    };
    while (!stop_) {
        // Rebuilt every round: the listener is entry 0, the pipe entry 1, and pair i has entries
        // 2+2i and 3+2i. `pairs` must not change before those results are read.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 200) < 0) continue;
        // Emptied so that an old wake-up byte does not make every later poll return at once.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            (void)!read(wake_[0], drain, sizeof drain);
        }
        if (cut_) {
            for (Pair& p : pairs) closePair(p);
            pairs.clear();
            cut_ = false;
            // The poll results still describe the closed pairs, so a new round has to begin.
            continue;
        }
        std::vector<Pair> kept;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const pollfd& c = fds[2 + 2 * i];
            const pollfd& s = fds[3 + 2 * i];
            bool alive = true;
            // Hang-ups and errors go through Pump too, so waiting data is still forwarded and the
            // read decides whether the pair is over.
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) alive = Pump(pairs[i].client, pairs[i].server);
            if (alive && (s.revents & (POLLIN | POLLHUP | POLLERR))) alive = Pump(pairs[i].server, pairs[i].client);
            if (alive)
                kept.push_back(pairs[i]);
            else
                closePair(pairs[i]);
        }
        pairs.swap(kept);
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // While refusing, the client is accepted first and then closed, just as when the
            // server cannot be reached; neither case counts in relayed_.
            const int server = refusing_ ? -1 : ConnectLoopback(serverPort_);
            if (server < 0) {
                close(client);
                continue;
            }
            pairs.push_back({client, server});
            ++relayed_;
        }
    }
    for (Pair& p : pairs) closePair(p);
}

}  // namespace vex::test
