#include "online/VexNetwork.h"

#include <cstdio>
#include <cstdlib>

#include "online/NetProtocol.h"

namespace vex {
namespace {
constexpr const char* kConnecting = "Łączenie z serwerem…";
constexpr const char* kLost = "Utracono połączenie. Próba powrotu do meczu…";
constexpr const char* kCannotConnect = "Nie można połączyć z serwerem gry.";
constexpr const char* kSignInAgain = "Zaloguj się ponownie przed dołączeniem do meczu.";
constexpr const char* kRetrying = "Próba powrotu do meczu…";
// The server's own words for the two closes after which coming back makes no sense, for a
// close frame that came without its reason.
constexpr const char* kTakenOver = "Twoje miejsce przejęło nowe połączenie.";
constexpr const char* kServerClosed = "Serwer został zamknięty na czas aktualizacji.";
}  // namespace

VexNetwork::VexNetwork() : VexNetwork(Settings{}) {}

VexNetwork::VexNetwork(Settings settings, MatchTickets* account) : settings_(std::move(settings)), account_(account) {
    if (!settings_.getenv) settings_.getenv = [](const char* name) -> const char* { return std::getenv(name); };
    if (!settings_.warn) settings_.warn = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    settings_.socket.maxMessageBytes = NetProtocol::MaxMessageChars;
    settings_.socket.latestOnly = [](std::string_view text) { return NetProtocol::IsStateText(text); };
}

VexNetwork::~VexNetwork() {
    *alive_ = false;
    Leave();
}

void VexNetwork::Connect(const std::string& name, const std::string& mode, const std::string& code,
                         const std::string& gameMode, int32_t commander) {
    if (connectingAccount_) return;
    const uint64_t attempt = ++accountConnectGeneration_;
    connectingAccount_ = true;
    NetCommand join;
    join.type = "join";
    join.name = name;
    join.mode = mode;
    join.code = code;
    join.gameMode = gameMode;
    join.commander = commander;
    hello_ = NetProtocol::Encode(join);
    if (!account_ || !account_->SignedIn()) {
        connectingAccount_ = false;
        return Finish("");
    }
    std::weak_ptr<bool> alive = alive_;
    account_->Ticket([this, alive, attempt](std::optional<std::string> ticket) {
        if (alive.expired() || !*alive.lock()) return;
        if (!ticket) {
            Error = account_->Status();
            connectingAccount_ = false;
            return;
        }
        if (attempt != accountConnectGeneration_) return;  // a leave or a newer connect came in between
        connectingAccount_ = false;
        Finish(*ticket);
    });
}

void VexNetwork::Finish(const std::string& ticket) {
    NetCommand join;
    NetProtocol::Decode(hello_, join);
    join.authTicket = ticket;
    hello_ = NetProtocol::Encode(join);
    wanted_ = true;
    Token.clear();
    Error = kConnecting;
    Open();
}

void VexNetwork::Open() {
    const char* env = settings_.getenv("VEX_SERVER_URL");
    url_ = env && *env ? env : settings_.defaultUrl;
    // A fresh socket each time: whatever the old one still had in flight is dropped with it.
    socket_ = std::make_unique<WebSocketClient>(settings_.socket);
    HttpHeaders headers{{"Origin", settings_.origin}};
    if (!socket_->Connect(url_, headers)) {
        // Refused before it started (a malformed address): the same as a failed connect.
        Error = kCannotConnect;
        OnClosed(0, "");
    }
}

void VexNetwork::Send(const NetCommand& command) { Send(NetProtocol::Encode(command)); }

void VexNetwork::Send(const std::string& json) {
    if (!Connected || !socket_) return;
    socket_->Send(json);  // a failed send ends the connection, which reports itself
}

void VexNetwork::Leave() {
    ++accountConnectGeneration_;
    connectingAccount_ = false;
    NetCommand leave;
    leave.type = "leave";
    Send(leave);
    Token.clear();
    wanted_ = false;
    Connected = false;
    retry_ = 0;
    if (socket_) socket_->Close();  // the queued "leave" goes out first; nothing more is posted
}

void VexNetwork::OnOpen() {
    Connected = true;
    Error.clear();
    JoinRoutine();
}

void VexNetwork::OnClosed(int code, const std::string& reason) {
    Connected = false;
    // Another connection has this seat now (coming back with the token would take it from
    // there, and that one back again), or the server is going down for a restart and keeps no
    // match: either way the player is told the server's reason and nothing is tried again.
    if (code == TakenOverCode || code == RestartCode) {
        Error = !reason.empty() ? reason : code == TakenOverCode ? kTakenOver : kServerClosed;
        retry_ = 0;
        return;
    }
    Error = reason.empty() ? std::string(kLost) : reason + " " + kRetrying;
    retry_ = now_ + FirstRetry;
}

void VexNetwork::JoinRoutine() {
    if (!Token.empty()) {
        NetCommand resume;
        resume.type = "join";
        resume.token = Token;
        return Send(resume);
    }
    NetCommand join;
    if (!NetProtocol::Decode(hello_, join)) return;
    if (join.authTicket.empty()) {
        if (wanted_) Send(join);
        return;
    }
    // A ticket is good for one join: a new socket needs a new one.
    if (!account_ || !account_->SignedIn()) {
        Error = kSignInAgain;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    account_->Ticket([this, alive, join](std::optional<std::string> ticket) mutable {
        if (alive.expired() || !*alive.lock() || !wanted_) return;
        if (!ticket) {
            Error = kSignInAgain;
            return;
        }
        join.authTicket = *ticket;
        Send(join);
    });
}

void VexNetwork::OnMessage(const std::string& text) {
    if (!reader_.Read(text, message_)) {
        settings_.warn("Network message: " + reader_.Error());
        return;
    }
    const NetMessage& m = message_;
    if (m.type == "welcome") Token = m.token;
    if (m.type == "error") Error = m.message;
    if (Received) Received(m);
}

void VexNetwork::Update(double now) {
    now_ = now;
    if (!socket_) return;
    std::vector<WebSocketEvent> events = socket_->Poll();
    if (!wanted_) return;  // what a left connection still had is dropped unread
    for (WebSocketEvent& e : events) {
        switch (e.kind) {
            case WebSocketEvent::Kind::Opened: OnOpen(); break;
            case WebSocketEvent::Kind::Message: OnMessage(e.text); break;
            case WebSocketEvent::Kind::Error: Error = kCannotConnect; break;
            case WebSocketEvent::Kind::Closed: OnClosed(e.closeCode, e.text); break;
        }
        if (!wanted_) return;  // the game left online play from inside Received
    }
    if (wanted_ && !Connected && retry_ > 0 && now >= retry_) {
        retry_ = now + NextRetry;
        Open();
    }
}

}  // namespace vex
