#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/GameMode.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"
#include "online/NetProtocol.h"
#include "server/Countdown.h"
#include "server/MatchRunner.h"
#include "server/ServerSettings.h"
#include "server/ThreadOwner.h"
#include "server/TicketCheck.h"

namespace vex {

using ConnectionId = uint64_t;

// How the game logic reaches the connections; the transport implements it.
class ServerOutput {
public:
    virtual ~ServerOutput() = default;
    virtual void Send(ConnectionId id, std::string text) = 0;
    virtual void Close(ConnectionId id) = 0;
    // An empty text to write the next snapshot into: a transport that keeps the memory of sent
    // texts hands it back here, so a snapshot does not cost a large allocation.
    virtual std::string SpareText() { return {}; }
};

// Player-facing texts of the server.
namespace ServerText {
inline constexpr const char* Expired = "Twoje miejsce w meczu wygasło.";
inline constexpr const char* TooMany = "Zbyt wiele poleceń.";
inline constexpr const char* Ticket = "Zaloguj się ponownie przed dołączeniem do meczu.";
inline constexpr const char* Malformed = "Nieprawidłowa wiadomość.";
inline constexpr const char* UnknownMode = "Nieznany tryb gry.";
inline constexpr const char* UnknownJoin = "Nieznany sposób dołączenia.";
inline constexpr const char* NoRoom = "Nie ma pokoju o tym kodzie.";
inline constexpr const char* RoomFull = "Pokój jest pełny.";
inline constexpr const char* RoomPlaying = "Mecz w tym pokoju już trwa.";
inline constexpr const char* NotInRoom = "Najpierw dołącz do pokoju.";
inline constexpr const char* AlreadyIn = "Już jesteś w pokoju.";
inline constexpr const char* HostOnly = "Tylko gospodarz prywatnego pokoju może to zrobić.";
inline constexpr const char* NotNow = "Teraz nie można tego zrobić.";
}  // namespace ServerText

// Sanitised nickname: trimmed, control characters removed, at most 24 characters, "Gracz"
// when nothing is left.
std::string CleanName(std::string_view raw);
// A room code: 6 characters from the alphabet without look-alike letters and digits.
std::string NewRoomCode();

// Rooms, seats, countdowns, matches and snapshots, with the current time in seconds (any
// steady clock) passed in.
//
// Threads: one thread owns every room, seat, connection record and match. It is the thread that
// first calls an entry point (Connected, Received, Disconnected, Advance, MatchOf): in the
// server, the thread running WebSocketServer::Run, where the game strand's handlers execute;
// in a test, the test's own thread. Those entry points check it and stop the program when
// called from any other thread. Nothing here locks: the transport posts every call to that
// thread.
class GameServer {
public:
    static constexpr int32_t MaxCommandsPerSecond = 20;
    static constexpr double StartCountdown = 5;
    static constexpr double AutoFillDelay = 20;
    static constexpr double EndedSnapshots = 10;
    static constexpr int32_t MaxPublicBots = 3;

    GameServer(const ServerSettings& settings, ServerOutput& out, TicketCheck& tickets);
    ~GameServer();

    void Connected(ConnectionId id, double now);
    void Received(ConnectionId id, std::string_view text, double now);
    void Disconnected(ConnectionId id, double now);
    // Timers, match steps and snapshots up to now.
    void Advance(double now);

    size_t RoomCount() const { return rooms_.size(); }
    size_t ConnectionCount() const { return connections_.size(); }
    // The room a code names (tests and diagnostics); null when none.
    const MatchRunner* MatchOf(const std::string& code) const;

private:
    struct Seat {
        int32_t number = 0;
        int32_t team = 0;
        int32_t commander = 0;
        std::string name;
        bool bot = false;
        bool ready = false;
        ConnectionId connection = 0;  // 0: not connected
        std::string token;
        double droppedAt = -1;  // when the connection dropped (real time); -1 while connected
        bool gone = false;      // left or expired during a match: the computer plays on
        bool inLobby = true;    // back in the room (not shown the match)
    };
    struct Room {
        std::string code;
        GameMode gameMode = GameMode::Ffa;
        bool isPrivate = false;
        std::vector<Seat> seats;  // join order
        int32_t host = 0;
        Countdown start, autoFill;  // room clock
        int32_t sentCountdown = -2, sentAutoFill = -2;
        std::unique_ptr<MatchRunner> match;
        double matchClock = 0;  // room clock the match has been stepped to
        Countdown ended;        // real time: how long a finished match is still shown
        double nextSnapshot = 0;
    };
    struct Connection {
        std::string room;  // code, empty when none
        int32_t player = 0;
        std::deque<double> recent;  // arrival times of the last commands
        double lastRateError = -10;
    };

    void Handle(ConnectionId id, Connection& c, CommandType type, const NetCommand& cmd, double now);
    void HandleBot(ConnectionId id, Room& room, const NetCommand& cmd);
    void HandleRematch(ConnectionId id, Room& room, Seat& seat);
    void Join(ConnectionId id, Connection& c, const NetCommand& cmd, double now);
    void Resume(ConnectionId id, Connection& c, const std::string& token, double now);
    void Leave(ConnectionId id, Connection& c, double now);
    void SendError(ConnectionId id, const std::string& message, const std::string& code = "");
    void SendLobby(Room& room);
    void SendLobbyTo(Room& room, Seat& seat);
    void SendState(Room& room, Seat& seat);
    void SendState(Room& room, Seat& seat, const std::vector<NetPlayer>& players);
    void Welcome(Room& room, Seat& seat);
    Seat* SeatOf(Room& room, int32_t number);
    Room* RoomOf(const Connection& c);
    Seat* AddSeat(Room& room, bool bot, const std::string& name, int32_t commander);
    void RemoveSeat(Room& room, int32_t number);
    void RecomputeHost(Room& room);
    void UpdateTimers(Room& room);
    bool StartCondition(const Room& room) const;
    void StartMatch(Room& room);
    void EndMatch(Room& room);
    void AdvanceRoom(Room& room, double now);
    void DropExpired(Room& room, double now);
    bool RoomAbandoned(const Room& room) const;
    std::vector<NetPlayer> Players(const Room& room) const;
    // The lobby's two countdowns in whole seconds (-1: not running).
    int32_t StartSeconds(const Room& room) const { return room.start.SecondsLeft(roomClock_); }
    int32_t AutoFillSeconds(const Room& room) const { return room.autoFill.SecondsLeft(roomClock_); }

    ServerSettings settings_;
    ServerOutput& out_;
    mutable ThreadOwner thread_;
    TicketCheck& tickets_;
    std::map<ConnectionId, Connection> connections_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;  // by code
    std::map<std::string, std::pair<std::string, int32_t>> tokens_;  // resume token -> room, player
    double lastNow_ = -1;
    double roomClock_ = 0;
    size_t lastSnapshotSize_ = 0;
};

}  // namespace vex
