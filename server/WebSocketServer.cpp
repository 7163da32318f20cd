// The network side of the game server. One thread runs it all: the sockets, the rooms and the
// matches, one handler at a time. What the rooms send in a round is queued on each socket and
// written in bursts of a few rooms' rounds (each socket belongs to one room), so a busy server
// wakes each receiver once per round rather than once per message, and a room's players do not
// wait for every other room of the tick.
#include "server/WebSocketServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>

#include "online/NetProtocol.h"
#include "server/ConnectionCounter.h"
#include "server/GameServer.h"
#include "server/HttpRouting.h"
#include "server/HttpWorkers.h"
#include "server/ServerSession.h"
#include "server/SessionHost.h"
#include "server/TextPool.h"

namespace vex {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr auto kTickPeriod = std::chrono::microseconds(1000000 / 30);
constexpr size_t kFlushBurst = 64;  // sockets with a round queued (eight full rooms)
constexpr auto kUpkeepPeriod = std::chrono::seconds(1);
constexpr int kTrimEvery = 10;  // upkeeps between memory trims
// Descriptors kept back from the connection cap: the listener, the files a service opens, the
// process's own.
constexpr int32_t kReservedDescriptors = 128;
// Files streamed at once (each holds a descriptor besides its socket).
constexpr int kMaxFileStreams = 256;
// Requests waiting for an HTTP worker; more are refused with 503.
constexpr size_t kMaxQueuedServices = 1024;
// The rooms' account work waiting for its thread (tickets to redeem, matches to record).
constexpr size_t kMaxQueuedAccountWork = 4096;
// After the drain's close frames, how long the peers have to answer before the process ends.
constexpr auto kCloseGrace = std::chrono::seconds(3);
constexpr auto kMinAcceptBackoff = std::chrono::milliseconds(10);
constexpr auto kMaxAcceptBackoff = std::chrono::milliseconds(1000);

// A refusal written straight to a fresh socket, before any session exists for it.
constexpr std::string_view kServerFull = "Serwer jest pełny. Spróbuj ponownie za chwilę.\n";
constexpr std::string_view kAddressFull = "Zbyt wiele połączeń z tego adresu.\n";

using PlainSession = session::ServerSession<websocket::stream<beast::tcp_stream>>;
using TlsSession = session::ServerSession<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

// The address a peer is counted under: IPv4 as it is (an IPv4-mapped IPv6 address as its IPv4
// self), IPv6 by its /64, since one subscriber usually holds a whole /64.
PeerFacts Peer(net::ip::address a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    PeerFacts p;
    p.address = a.to_string();
    p.loopback = a.is_loopback();
    if (a.is_v4()) {
        p.limitKey = p.address;
    } else {
        net::ip::address_v6::bytes_type bytes = a.to_v6().to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        p.limitKey = net::ip::address_v6(bytes).to_string() + "/64";
    }
    return p;
}

// Raises the soft descriptor limit to the hard one where allowed and returns the soft limit.
int64_t RaiseDescriptorLimit() {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 1024;
    if (rl.rlim_cur < rl.rlim_max) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
    }
    if (rl.rlim_cur == RLIM_INFINITY) return int64_t(1) << 30;
    return static_cast<int64_t>(rl.rlim_cur);
}

}  // namespace

struct WebSocketServer::Impl final : ServerOutput, SessionHost {
    Impl(const ServerSettings& s, TicketCheck& t, std::vector<HttpRoute> r)
        : settings(s),
          tickets(t),
          routes(std::move(r)),
          counter(s.maxConnections, s.maxConnectionsPerAddress),
          core(s, *this, t) {}

    ServerSettings settings;
    TicketCheck& tickets;
    std::vector<HttpRoute> routes;
    TextPool textPool;
    ConnectionCounter counter;
    std::unordered_map<ConnectionId, std::weak_ptr<SessionBase>> sessions;  // open match connections
    std::vector<std::shared_ptr<SessionBase>> dirty;                       // queued texts to write
    ConnectionId nextId = 1;
    int fileStreams = 0;
    bool started = false, draining = false, finishing = false;
    size_t peakSessions = 0;
    int upkeeps = 0;
    GameServer core;
    const std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    std::optional<ssl::context> tls;
    // Declared after what the sessions use: destroying the context destroys the sessions first.
    net::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    net::steady_timer ticker{ioc}, upkeep{ioc}, acceptRetry{ioc}, closing{ioc};
    std::chrono::steady_clock::duration acceptBackoff = kMinAcceptBackoff;
    std::optional<net::signal_set> signals;
    std::chrono::steady_clock::time_point nextTick, closeBy;
    uint16_t port = 0;
    // Declared after the context: the workers are joined, and the jobs they drop release their
    // sessions, while the context still stands.
    std::unique_ptr<HttpWorkers> workers;
    // The rooms' account work, on a thread of its own so a slow database holds up neither the
    // rooms nor the HTTP services. One thread keeps it in order (a departure is written before
    // the end of its match), and what is queued when the server ends is still written.
    std::unique_ptr<HttpWorkers> accountWork;

    // ---- ServerOutput: what the rooms send -------------------------------------------------
    void Send(ConnectionId id, std::string text) override {
        auto s = Find(id);
        if (!s) return textPool.Give(std::move(text));
        const bool state = NetProtocol::IsStateText(text);
        s->Queue(std::move(text), state);
    }
    std::string SpareText() override { return textPool.Take(); }
    // Rooms' rounds go out in bursts of a few rooms: each socket still gets one write a round,
    // a room's players wait for a few rooms' work at most rather than the whole tick's, and a
    // client machine reading many sockets is woken once per burst rather than once per room.
    void Flush() override {
        if (dirty.size() >= kFlushBurst) FlushDirty();
    }
    bool RunAside(Aside work) override {
        auto job = [this, work = std::move(work)] {
            std::function<void()> then = work();
            if (!then) return;
            net::post(ioc, [this, then = std::move(then)] {
                then();
                FlushDirty();
            });
        };
        return accountWork && accountWork->Post(std::move(job));
    }
    void Close(ConnectionId id, CloseWhy why) override {
        if (auto s = Find(id)) s->CloseWith(CloseCode(why), CloseText(why));
    }

    // ---- SessionHost -------------------------------------------------------------------------
    const ServerSettings& Settings() const override { return settings; }
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    }
    ConnectionId NextId() override { return nextId++; }
    bool Draining() const override { return draining; }
    void Opened(ConnectionId id, std::weak_ptr<SessionBase> s, const PeerFacts& peer) override {
        sessions[id] = std::move(s);
        peakSessions = std::max(peakSessions, sessions.size());
        core.Connected(id, Now(), peer.limitKey);
        FlushDirty();
    }
    void Received(ConnectionId id, std::string text) override {
        core.Received(id, text, Now());
        FlushDirty();
    }
    void Ended(ConnectionId id) override {
        sessions.erase(id);
        core.Disconnected(id, Now());
        FlushDirty();
    }
    void MarkDirty(std::shared_ptr<SessionBase> s) override { dirty.push_back(std::move(s)); }
    void GiveText(std::string&& text) override { textPool.Give(std::move(text)); }
    const HttpRoute* Route(std::string_view path) const override { return FindRoute(routes, path); }
    bool RunService(std::function<void()> job) override { return workers && workers->Post(std::move(job)); }
    bool TakeFileStream() override {
        if (fileStreams >= kMaxFileStreams) return false;
        ++fileStreams;
        return true;
    }
    void ReleaseFileStream() override { --fileStreams; }

    std::shared_ptr<SessionBase> Find(ConnectionId id) {
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second.lock();
    }

    // Every socket's texts of this round go out together.
    void FlushDirty() {
        for (size_t i = 0; i < dirty.size(); ++i) dirty[i]->Flush();
        dirty.clear();
    }

    void Accept();
    void Admit(tcp::socket socket);
    void RefuseSocket(tcp::socket& socket, std::string_view text);
    void Tick();
    void Upkeep();
    void TrimMemory();
    void BeginDrain();
    void FinishDrain();
    void WaitForCloses();
    void WatchSignals();
    void StopNow();
};

void WebSocketServer::Impl::Accept() {
    // Sessions use the context's own executor, not a strand each: one thread runs the context
    // (Run), so a session's handlers never run at once anyway.
    acceptor.async_accept(ioc.get_executor(), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;  // stopping or draining
        if (ec) {
            // Out of descriptors (or memory): retrying at once would spin the one thread that
            // serves every match. Wait, longer each time, until sockets have closed.
            acceptRetry.expires_after(acceptBackoff);
            acceptBackoff = std::min<std::chrono::steady_clock::duration>(acceptBackoff * 2, kMaxAcceptBackoff);
            acceptRetry.async_wait([this](beast::error_code e) {
                if (!e) Accept();
            });
            return;
        }
        acceptBackoff = kMinAcceptBackoff;
        Admit(std::move(socket));
        Accept();
    });
}

void WebSocketServer::Impl::Admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return;  // already gone
    PeerFacts peer = Peer(remote.address());
    switch (counter.Take(peer.limitKey)) {
        case ConnectionCounter::Verdict::ServerFull: return RefuseSocket(socket, kServerFull);
        case ConnectionCounter::Verdict::AddressFull: return RefuseSocket(socket, kAddressFull);
        case ConnectionCounter::Verdict::Taken: break;
    }
    ConnectionCounter::Place place(&counter, peer.limitKey);
    // Snapshots are small writes that must leave at once: without this, Nagle's algorithm
    // holds one back until the client's delayed acknowledgement (up to 40 ms).
    socket.set_option(tcp::no_delay(true), ec);
    if (tls)
        std::make_shared<TlsSession>(*this, std::move(place), std::move(peer), std::move(socket), *tls)->Begin();
    else
        std::make_shared<PlainSession>(*this, std::move(place), std::move(peer), std::move(socket))->Begin();
}

void WebSocketServer::Impl::RefuseSocket(tcp::socket& socket, std::string_view text) {
    // A plain peer is told why in one write the fresh socket takes at once; a TLS peer would
    // need a whole handshake first, which is what a full server cannot spend.
    beast::error_code ec;
    if (!tls) {
        std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
                            "Connection: close\r\nContent-Length: " +
                            std::to_string(text.size()) + "\r\n\r\n" + std::string(text);
        socket.non_blocking(true, ec);
        if (!ec) socket.send(net::buffer(reply), 0, ec);
    }
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

void WebSocketServer::Impl::Tick() {
    nextTick += kTickPeriod;
    const auto now = std::chrono::steady_clock::now();
    if (nextTick < now - std::chrono::seconds(1)) nextTick = now;  // after a stall, do not rush
    ticker.expires_at(nextTick);
    ticker.async_wait([this](beast::error_code ec) {
        if (ec) return;
        core.Advance(Now());
        FlushDirty();
        if (core.Drained()) return FinishDrain();
        Tick();
    });
}

void WebSocketServer::Impl::Upkeep() {
    upkeep.expires_after(kUpkeepPeriod);
    upkeep.async_wait([this](beast::error_code ec) {
        if (ec) return;
        // A socket whose message has waited past the write deadline gets no more rounds to
        // catch up; this finds the ones no new message came to.
        const double now = Now();
        for (auto& [id, weak] : sessions)
            if (auto s = weak.lock()) s->CheckStall(now);
        if (++upkeeps % kTrimEvery == 0) TrimMemory();
        Upkeep();
    });
}

void WebSocketServer::Impl::TrimMemory() {
    const size_t freed = textPool.Trim();
    // After a burst (many connections gone, or spare texts no longer needed) the heap's free
    // pages go back to the system instead of staying with the process.
    const bool shrank = sessions.size() * 4 < peakSessions * 3;
    peakSessions = sessions.size();
#if defined(__GLIBC__)
    if (shrank || freed > (size_t(1) << 20)) malloc_trim(0);
#else
    (void)freed;
    (void)shrank;
#endif
}

void WebSocketServer::Impl::BeginDrain() {
    if (draining || !started) return;
    draining = true;
    std::fprintf(stderr, "vexmora-server: draining: the port is free, running matches play on for at most %.0f s "
                         "(a second SIGTERM stops at once)\n", settings.drainLimit);
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    core.Drain(Now());
    FlushDirty();
}

void WebSocketServer::Impl::FinishDrain() {
    if (finishing) return;
    finishing = true;
    std::fprintf(stderr, "vexmora-server: drained: closing %zu connections\n", sessions.size());
    for (auto& [id, weak] : sessions)
        if (auto s = weak.lock()) s->CloseWith(CloseCode(CloseWhy::Draining), CloseText(CloseWhy::Draining));
    FlushDirty();
    closeBy = std::chrono::steady_clock::now() + kCloseGrace;
    WaitForCloses();
}

void WebSocketServer::Impl::WaitForCloses() {
    if (sessions.empty() || std::chrono::steady_clock::now() >= closeBy) return StopNow();
    closing.expires_after(std::chrono::milliseconds(50));
    closing.async_wait([this](beast::error_code ec) {
        if (!ec) WaitForCloses();
    });
}

void WebSocketServer::Impl::WatchSignals() {
    signals->async_wait([this](beast::error_code ec, int) {
        if (ec) return;
        if (draining) return StopNow();
        BeginDrain();
        WatchSignals();
    });
}

void WebSocketServer::Impl::StopNow() {
    beast::error_code ignored;
    acceptor.close(ignored);
    ticker.cancel();
    upkeep.cancel();
    acceptRetry.cancel();
    closing.cancel();
    if (signals) signals->cancel(ignored);
    ioc.stop();
}

WebSocketServer::WebSocketServer(const ServerSettings& settings, TicketCheck& tickets, std::vector<HttpRoute> routes)
    : impl_(std::make_unique<Impl>(settings, tickets, std::move(routes))) {}

WebSocketServer::~WebSocketServer() = default;

void WebSocketServer::AddRoute(HttpRoute route) {
    if (impl_->started) return;
    impl_->routes.push_back(std::move(route));
}

bool WebSocketServer::Start(std::string& error) {
    Impl& s = *impl_;
    if (s.started) return error = "already started", false;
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
    // The cap stays below the descriptors the process may open, or accept itself would fail
    // at the limit, for players and for the files the services read.
    const int64_t descriptors = RaiseDescriptorLimit();
    const int64_t room = std::max<int64_t>(16, descriptors - kReservedDescriptors - kMaxFileStreams);
    const int64_t wanted = s.settings.maxConnections > 0 ? s.settings.maxConnections : room;
    s.counter.SetMaxTotal(static_cast<int32_t>(std::min<int64_t>({wanted, room, INT32_MAX})));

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
    s.workers = std::make_unique<HttpWorkers>(s.settings.httpWorkers, kMaxQueuedServices);
    s.accountWork = std::make_unique<HttpWorkers>(1, kMaxQueuedAccountWork, HttpWorkers::AtEnd::FinishQueued);
    s.started = true;
    s.Accept();
    s.Upkeep();
    net::post(s.ioc, [&s] {
        s.nextTick = std::chrono::steady_clock::now();
        s.core.Advance(s.Now());
        s.FlushDirty();
        s.Tick();
    });
    return true;
}

uint16_t WebSocketServer::Port() const { return impl_->port; }

int32_t WebSocketServer::ConnectionCap() const { return impl_->counter.MaxTotal(); }

void WebSocketServer::Run() { impl_->ioc.run(); }

void WebSocketServer::StopOnSignals() {
    Impl& s = *impl_;
    s.signals.emplace(s.ioc, SIGINT, SIGTERM);
    s.WatchSignals();
}

void WebSocketServer::Stop() {
    Impl& s = *impl_;
    net::post(s.ioc, [&s] { s.StopNow(); });
}

void WebSocketServer::Drain() {
    Impl& s = *impl_;
    net::post(s.ioc, [&s] { s.BeginDrain(); });
}

}  // namespace vex
