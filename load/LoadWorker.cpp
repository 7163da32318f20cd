// The load generator's clients: plain WebSockets on loopback that play like bots and time the
// snapshots. Beast and Asio stay in this file.
#include "load/LoadWorker.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <limits>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "common/Utf8.h"
#include "engine/json/JsonCodec.h"
#include "online/NetProtocol.h"

namespace vex {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Seconds since the first call in the process. All threads share that origin, so their values are
// comparable.
double LoadNow() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string LoadSourceAddress(int32_t index, int32_t addresses) {
    if (addresses <= 0 || index < 1) return {};
    const int32_t n = (index - 1) % addresses;
    return "127.1." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

namespace {

// The head of a snapshot holds the match time and the end flag; they are read from there
// without parsing the whole text (most snapshots are only timed, not played).
constexpr size_t kHeadChars = 640;
// A match's first snapshots teach the client its best-case delay; the ones after are measured.
constexpr int32_t kSettlingStates = 20;

// Parses the number directly after the first occurrence of the key, which must include its colon;
// from_chars skips no blanks. In "time":12.5, it stops at the comma and gives 12.5.
bool HeadNumber(std::string_view head, std::string_view key, double& out) {
    const size_t at = head.find(key);
    if (at == std::string_view::npos) return false;
    const char* begin = head.data() + at + key.size();
    const auto [end, ec] = std::from_chars(begin, head.data() + head.size(), out);
    return ec == std::errc() && end != begin;
}

}  // namespace

// State of one worker. Everything here is touched only by handlers on ioc once it runs, so there
// are no locks; the public methods post their work there. The measuring flag is held by reference
// and must outlive the worker.
struct LoadWorker::Impl {
    Impl(const LoadOptions& o, const std::atomic<bool>& m) : options(o), measuring(m) {}

    class Client;

    LoadOptions options;
    const std::atomic<bool>& measuring;
    net::io_context ioc{1};
    // Keeps Run from returning while no operation is pending, for instance before the first client
    // is added. Stop releases it.
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    // Declared after ioc, so these sockets are destroyed while their context still exists.
    std::vector<std::shared_ptr<Client>> clients;
    LoadStats stats;
    JsonReader reader;  // shared by this thread's clients
    // One decode target for all clients: anything needed after the current handler must be copied
    // out, as self_ is.
    NetMessage message;
    bool stopping = false;
    // Must not be zero: the xorshift in Jitter would then return zero forever.
    uint64_t random = 0x9E3779B97F4A7C15ull;

    double Jitter() {  // 0..1, for spreading the clients' orders over the period
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        // The top 53 bits fit a double exactly, so the result reaches 0 but never 1.
        return static_cast<double>(random >> 11) / static_cast<double>(1ull << 53);
    }
};

// One simulated player: connect, handshake, join, then a read loop that drives everything else.
// Each pending handler holds a shared_ptr to the client, so it outlives its removal from the
// clients list until its last operation ends. It must therefore be created with make_shared.
class LoadWorker::Impl::Client : public std::enable_shared_from_this<Client> {
public:
    Client(Impl& worker, int32_t index) : w_(worker), ws_(worker.ioc.get_executor()), index_(index) {}

    void Start() {
        beast::error_code ec;
        // The host has to be a numeric address; no name is resolved.
        const auto address = net::ip::make_address(w_.options.host, ec);
        if (ec) return Fail("address");
        const std::string source = address.is_v4() ? LoadSourceAddress(index_, w_.options.addresses) : std::string();
        if (!source.empty()) {
            auto& socket = beast::get_lowest_layer(ws_).socket();
            socket.open(tcp::v4(), ec);
            // Port 0 lets the system pick a free one. The socket has to be opened before it can be
            // bound, and the connect below then uses it as it is.
            if (!ec) socket.bind(tcp::endpoint(net::ip::make_address(source), 0), ec);
            if (ec) return Fail("bind the source address");
        }
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(15));
        beast::get_lowest_layer(ws_).async_connect(tcp::endpoint(address, w_.options.port),
                                                   [self = shared_from_this()](beast::error_code ec) {
                                                       if (ec) return self->Fail("connect");
                                                       beast::error_code ignored;
                                                       // Without Nagle's algorithm small commands leave at
                                                       // once instead of waiting for earlier data to be
                                                       // acknowledged.
                                                       beast::get_lowest_layer(self->ws_).socket().set_option(
                                                           tcp::no_delay(true), ignored);
                                                       self->Handshake();
                                                   });
    }

    // Drops the TCP connection without a WebSocket closing handshake. Pending operations then
    // finish with an error, which goes uncounted because Stop has already set stopping.
    void Close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // Held means connected and with a snapshot in the last second; lastState_ is -1 until the
    // first one arrives.
    bool HeldAt(double now) const { return open_ && lastState_ >= 0 && now - lastState_ <= 1.0; }

private:
    void Fail(const char* what) {
        if (w_.stopping) return;
        ++w_.stats.connectFailures;
        ++w_.stats.errorTexts[std::string("cannot ") + what];
    }

    void Handshake() {
        // Ends the 15-second connect deadline: the WebSocket stream has its own timeouts, set
        // next, and the two must not run together.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        if (!w_.options.origin.empty())
            ws_.set_option(websocket::stream_base::decorator([origin = w_.options.origin](websocket::request_type& req) {
                req.set(beast::http::field::origin, origin);
            }));
        // Room for a snapshot at the limit even when every character took four bytes; the
        // limit itself is checked on the text.
        ws_.read_message_max(NetProtocol::MaxMessageChars * 4);
        const std::string host = w_.options.host + ":" + std::to_string(w_.options.port);
        ws_.async_handshake(host, w_.options.path, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Fail("open the WebSocket");
            // Has to come before the join, since Send drops text while open_ is false.
            self->open_ = true;
            NetCommand join;
            join.type = "join";
            join.mode = "quick";
            join.gameMode = self->w_.options.gameMode;
            join.name = "Obciążenie " + std::to_string(self->index_);
            join.commander = self->index_ % 4;
            self->Send(NetProtocol::Encode(join));
            self->Read();
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Ended(ec);
            const auto data = self->buffer_.cdata();
            // The view points into buffer_ and is valid only until the consume below; flat_buffer
            // keeps the message in one contiguous piece.
            self->OnMessage(std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->buffer_.consume(self->buffer_.size());
            // The next read starts only after this message is handled, so one read at most is
            // outstanding.
            self->Read();
        });
    }

    // Any read error ends the client for good; there is no reconnect.
    void Ended(beast::error_code ec) {
        open_ = false;
        if (w_.stopping) return;
        ++w_.stats.closedByServer;
        ++w_.stats.errorTexts["closed: " + ec.message()];
    }

    void OnMessage(std::string_view text) {
        // Taken before any parsing, so that decoding this message does not count as delay.
        const double now = LoadNow();
        if (NetProtocol::IsStateText(text)) return OnState(text, now);
        NetMessage& m = w_.message;
        if (!w_.reader.Read(text, m)) {
            ++w_.stats.badMessages;
            ++w_.stats.errorTexts["unreadable message"];
            return;
        }
        if (m.type == "state") {  // a state that does not begin as every state must
            ++w_.stats.badMessages;
            ++w_.stats.errorTexts["state without its prefix"];
        } else if (m.type == "welcome") {
            self_ = m.self;
        } else if (m.type == "lobby") {
            // Makes the next snapshot start a new match even if its time is not lower than the
            // last one seen.
            inMatch_ = false;
            // One "ready" per lobby visit: every join and ready of the others sends a new
            // lobby before the server has seen ours.
            for (const NetPlayer& p : m.players)
                if (p.id == self_ && !p.ready && !readySent_) {
                    readySent_ = true;
                    NetCommand ready;
                    ready.type = "ready";
                    ready.ready = true;
                    Send(NetProtocol::Encode(ready));
                }
        } else if (m.type == "error") {
            ++w_.stats.serverErrors;
            ++w_.stats.errorTexts["server: " + m.message];
        }
    }

    void OnState(std::string_view text, double now) {
        // A text never has more code points than bytes, so the slow count runs only when the byte
        // size is already over. Such a state is counted as bad but still timed.
        if (text.size() > NetProtocol::MaxMessageChars && CountCodePoints(text) > NetProtocol::MaxMessageChars) {
            ++w_.stats.badMessages;
            ++w_.stats.errorTexts["state over the limit"];
        }
        const std::string_view head = text.substr(0, kHeadChars);
        double time = 0;
        if (!HeadNumber(head, "\"time\":", time)) {
            ++w_.stats.badMessages;
            ++w_.stats.errorTexts["state without a time"];
            return;
        }
        // A match starts with the first snapshot after a lobby, or when the match time jumps back,
        // as in a game that restarts without one.
        if (!inMatch_ || time < lastTime_) {
            // A new match: its clock starts again, and so does the best case.
            inMatch_ = true;
            readySent_ = false;
            statesInMatch_ = 0;
            bestOffset_ = std::numeric_limits<double>::infinity();
            // The first order falls 0.5 to 1.5 periods from now, so clients that start together do
            // not order together.
            nextOrder_ = now + w_.options.orderPeriod * (0.5 + w_.Jitter());
            sizeCounted_ = false;
        }
        lastTime_ = time;
        // Saved before lastState_ is overwritten; the gap below needs it.
        const double previous = lastState_;
        lastState_ = now;
        ++statesInMatch_;
        // The server stamps each snapshot with the match time of its tick; arrival minus that
        // time is the delay plus a constant, and the smallest such value seen is the constant.
        const double offset = now - time;
        // Updated first, so the delay below is never negative. With offsets of 100.030, 100.012
        // and 100.050 s, the third snapshot counts as 38 ms late. This is lateness against the
        // best case, not the absolute travel time.
        bestOffset_ = std::min(bestOffset_, offset);
        // Relaxed order is enough: the flag only switches counting and publishes no other data.
        // The best offset is learned outside the window too.
        if (w_.measuring.load(std::memory_order_relaxed)) {
            ++w_.stats.states;
            w_.stats.stateBytes += text.size();
            if (statesInMatch_ > kSettlingStates) w_.stats.AddDelay(offset - bestOffset_);
            // The wait since this client's last snapshot of the same match: what a player
            // feels as a stutter.
            if (statesInMatch_ > 1) w_.stats.AddGap(now - previous);
        }
        // A finished match gets one rematch request, however many final snapshots follow; the
        // first running snapshot rearms it.
        if (head.find("\"done\":true") != std::string_view::npos) {
            if (!rematchAsked_) {
                rematchAsked_ = true;
                NetCommand rematch;
                rematch.type = "rematch";
                Send(NetProtocol::Encode(rematch));
            }
            return;
        }
        rematchAsked_ = false;
        // The first running snapshot is parsed in full even when no order is due, because the
        // seats are counted from it.
        if (now >= nextOrder_ || !sizeCounted_) Play(text, now);
    }

    // Reads the whole snapshot and orders like a bot: the fullest own planet sends half its
    // ships to the nearest planet it does not own.
    void Play(std::string_view text, double now) {
        NetMessage& m = w_.message;
        if (!w_.reader.Read(text, m)) {
            ++w_.stats.badMessages;
            ++w_.stats.errorTexts["unreadable state"];
            return;
        }
        if (!sizeCounted_) {
            sizeCounted_ = true;
            int32_t seats = 0;
            // Ids 1 to 7 always count as a seat, id 8 only when it has a commander.
            for (const NetPlayer& p : m.players) seats += p.id >= 1 && p.id <= 7 ? 1 : (p.id == 8 && p.commander >= 0);
            ++w_.stats.matchSizes[seats];
            if (now < nextOrder_) return;
        }
        // Set before a planet is sought, so a client with nothing to send also waits. A period of
        // 2 s gives 1.5 to 2.5 s.
        nextOrder_ = now + w_.options.orderPeriod * (0.75 + 0.5 * w_.Jitter());
        const NetPlanet* from = nullptr;
        for (const NetPlanet& p : m.planets)
            if (p.owner == m.self && p.ships >= 6 && (!from || p.ships > from->ships)) from = &p;
        if (!from) return;
        const NetPlanet* to = nullptr;
        float best = 0;
        for (const NetPlanet& p : m.planets) {
            if (p.owner == m.self) continue;
            // Squared distance ranks the planets the same way and saves the root.
            const float d = (p.x - from->x) * (p.x - from->x) + (p.z - from->z) * (p.z - from->z);
            if (!to || d < best) to = &p, best = d;
        }
        if (!to) return;
        NetCommand order;
        order.type = "command";
        order.action = "send";
        order.source = from->id;
        order.target = to->id;
        order.half = true;
        Send(NetProtocol::Encode(order));
        if (w_.measuring.load(std::memory_order_relaxed)) ++w_.stats.orders;
    }

    void Send(std::string text) {
        if (!open_) return;
        queue_.push_back(std::move(text));
        // Beast allows one write at a time. A size of 1 means none was in flight; otherwise the
        // running write's handler picks this text up.
        if (queue_.size() == 1) Write();
    }

    void Write() {
        ws_.text(true);
        // The buffer only refers to the string, so it stays at the front until the write
        // completes. Adding to a deque's end does not move it.
        ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->queue_.clear();
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->Write();
        });
    }

    Impl& w_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    const int32_t index_;
    int32_t self_ = 0;
    bool open_ = false, inMatch_ = false, rematchAsked_ = false, sizeCounted_ = false, readySent_ = false;
    int32_t statesInMatch_ = 0;
    double lastTime_ = 0, lastState_ = -1, nextOrder_ = 0;
    double bestOffset_ = std::numeric_limits<double>::infinity();
};

LoadWorker::LoadWorker(const LoadOptions& options, const std::atomic<bool>& measuring)
    : impl_(std::make_unique<Impl>(options, measuring)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
LoadWorker::~LoadWorker() = default;

// Can be called from another thread or before Run; the client is created once the loop gets to it,
// and not at all after Stop.
void LoadWorker::AddClient(int32_t index) {
    net::post(impl_->ioc, [this, index] {
        if (impl_->stopping) return;
        auto c = std::make_shared<Impl::Client>(*impl_, index);
        impl_->clients.push_back(c);
        c->Start();
    });
}

// Blocks the calling thread until Stop has released the work guard and the last handlers have run.
// With busyPoll it spins on poll instead of sleeping, trading a full core for no wake-up delay.
void LoadWorker::Run() {
    if (!impl_->options.busyPoll) {
        impl_->ioc.run();
        return;
    }
    while (!impl_->ioc.stopped()) impl_->ioc.poll();
}

void LoadWorker::Stop() {
    net::post(impl_->ioc, [this] {
        // Set before the sockets close, so the aborted operations are not counted as failures.
        impl_->stopping = true;
        for (auto& c : impl_->clients) c->Close();
        impl_->clients.clear();
        impl_->work.reset();
    });
}

// Blocks until the loop answers, so Run must be active on another thread; called from a handler it
// would wait for itself.
int32_t LoadWorker::Held() {
    std::promise<int32_t> held;
    auto result = held.get_future();
    net::post(impl_->ioc, [this, &held] {
        const double now = LoadNow();
        int32_t n = 0;
        for (const auto& c : impl_->clients) n += c->HeldAt(now);
        held.set_value(n);
    });
    return result.get();
}

// Returns the live object without a lock; read it after Run has returned.
const LoadStats& LoadWorker::Stats() const { return impl_->stats; }

}  // namespace vex
