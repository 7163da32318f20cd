#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/json/JsonCodec.h"
#include "engine/net/WebSocketClient.h"
#include "online/MatchTickets.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"

namespace vex {

// The game's one connection to the game server: opens the WebSocket, sends commands, hands
// every server message to the game once per frame, and across short losses reconnects on its
// own and resumes the match with the token the server gave. A server that closes with a reason
// has it shown (Error); after a seat taken over or a restart nothing is tried again. Frame
// thread only; the socket's worker only fills the inbox (snapshots through its latest-only
// slot).
class VexNetwork {
public:
    struct Settings {
        // Built-in address of the game server; VEX_SERVER_URL replaces it as a whole.
        std::string defaultUrl = "wss://vexmora.pl/vex-ws";
        // Sent as "Origin" on every connection: the game's web site.
        std::string origin = "https://vexmora.pl";
        // Tests and tools may read the environment through their own function.
        std::function<const char*(const char*)> getenv;
        WebSocketOptions socket;
        // Diagnostics ("Network message: ..."); stderr when unset.
        std::function<void(const std::string&)> warn;
    };

    VexNetwork();
    explicit VexNetwork(Settings settings, MatchTickets* account = nullptr);
    ~VexNetwork();
    VexNetwork(const VexNetwork&) = delete;
    VexNetwork& operator=(const VexNetwork&) = delete;

    std::function<void(const NetMessage&)> Received;
    std::string Error;
    std::string Token;
    bool Connected = false;

    // Starts a connection for a room; ignored while a ticket for an earlier one is awaited.
    void Connect(const std::string& name, const std::string& mode, const std::string& code, const std::string& gameMode,
                 int32_t commander);
    // Sent only while connected; otherwise dropped (there is no outbound queue).
    void Send(const NetCommand& command);
    void Send(const std::string& json);
    // Leaves online play: "leave" if connected, no more reconnects, the socket closed.
    void Leave();
    // Per frame, with the real (unscaled) time in seconds.
    void Update(double now);

    bool Wanted() const { return wanted_; }
    double Retry() const { return retry_; }
    const std::string& Url() const { return url_; }

    static constexpr double FirstRetry = 2.0;
    static constexpr double NextRetry = 4.0;
    // Close codes after which the connection is not opened again: the seat was taken over by a
    // newer connection (the server's own code), the server is restarting.
    static constexpr int TakenOverCode = 4001;
    static constexpr int RestartCode = 1012;

private:
    void Finish(const std::string& ticket);
    void Open();
    void OnOpen();
    // The connection ended: the server's close code and reason (0 and empty when it just broke).
    void OnClosed(int code, const std::string& reason);
    void OnMessage(const std::string& text);
    void JoinRoutine();

    Settings settings_;
    MatchTickets* account_;
    std::unique_ptr<WebSocketClient> socket_;
    // Kept between messages: a "state" of up to 500,000 characters arrives every frame, and a
    // kept reader and record decode it without a new parser or fresh lists each time.
    JsonReader reader_;
    NetMessage message_;
    std::string hello_;
    std::string url_;
    bool wanted_ = false;
    double retry_ = 0;
    double now_ = 0;
    bool connectingAccount_ = false;
    uint64_t accountConnectGeneration_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // ticket callbacks after destruction do nothing
};

}  // namespace vex
