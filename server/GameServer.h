#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/GameMode.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"
#include "online/NetProtocol.h"
#include "server/AddressLimits.h"
#include "server/Countdown.h"
#include "server/DuplicateKeys.h"
#include "server/MatchRunner.h"
#include "server/ServerSettings.h"
#include "server/ThreadOwner.h"
#include "server/TicketCheck.h"

namespace vex {

using ConnectionId = uint64_t;

// Why the server ends a connection; the transport sends the matching close frame (CloseCode,
// CloseText) so the client can tell its player.
enum class CloseWhy : uint8_t {
    TooLong,       // a message longer than any command
    TakenOver,     // the seat's token was used on a newer connection
    JoinDeadline,  // no seat taken in time after the upgrade
    Draining,      // the server is shutting down
};

// How the game logic reaches the connections; the transport implements it.
class ServerOutput {
public:
    virtual ~ServerOutput() = default;
    virtual void Send(ConnectionId id, std::string text) = 0;
    virtual void Close(ConnectionId id, CloseWhy why) = 0;
    // An empty text to write the next snapshot into: a transport that keeps the memory of sent
    // texts hands it back here, so a snapshot does not cost a large allocation.
    virtual std::string SpareText() { return {}; }
    // Runs work off the rooms' thread (it may wait on a database), then the step it returns (if
    // any) back on the rooms' thread, in a later round. False when it cannot be taken now (too
    // much is waiting already). The default does both at once, for tests that drive the rooms
    // by hand.
    using Aside = std::function<std::function<void()>()>;
    virtual bool RunAside(Aside work) {
        if (std::function<void()> then = work()) then();
        return true;
    }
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
inline constexpr const char* TooManyRooms = "Z tego adresu otwarto już zbyt wiele pokoi. Zamknij któryś i spróbuj ponownie.";
inline constexpr const char* TooManyJoins = "Zbyt wiele prób dołączenia z tego adresu. Spróbuj ponownie za minutę.";
inline constexpr const char* Draining = "Serwer jest zamykany na czas aktualizacji. Spróbuj ponownie za chwilę.";
// Close frames' reasons (at most 123 bytes each).
inline constexpr const char* CloseTooLong = "Wiadomość była zbyt długa.";
inline constexpr const char* CloseTakenOver = "Twoje miejsce przejęło nowe połączenie.";
inline constexpr const char* CloseJoinDeadline = "Nie dołączono do meczu na czas.";
inline constexpr const char* CloseDraining = "Serwer został zamknięty na czas aktualizacji.";
}  // namespace ServerText

// The close frame for each reason: a WebSocket close code and the text shown to the player.
// A seat taken over has a code of its own (4001) so the client knows not to take it back.
uint16_t CloseCode(CloseWhy why);
const char* CloseText(CloseWhy why);

// Sanitised nickname: trimmed, control characters removed, at most 24 characters, "Gracz"
// when nothing is left.
std::string CleanName(std::string_view raw);
// A room code: 6 characters from the alphabet without look-alike letters and digits.
std::string NewRoomCode();

// Rooms, seats, countdowns, matches and snapshots, with the current time in seconds (any
// steady clock) passed in.
//
// Limits per client address (ServerSettings): rooms opened and still open, "join" commands a
// minute; a connection that takes no seat within the join deadline is closed. A dropped seat in
// a waiting room is freed after the lobby grace and neither blocks the countdown nor counts as
// a human; a match with no connected human ends after the empty-match grace. Drain stops new
// rooms and joins and lets running matches finish (up to the drain limit).
//
// Accounts: a "join" with a match ticket is seated once the ticket has been redeemed (off this
// thread), under the account's nickname whatever name it claims; the account stays with the seat
// through resumes. When a match ends, every signed-in seat's result goes to the account service;
// a signed-in player who leaves a running match, or whose place in it expires, is recorded at
// once as having abandoned it. None of that waits on the database here.
//
// Threads: one thread owns every room, seat, connection record and match. It is the thread that
// first calls an entry point (Connected, Received, Disconnected, Advance, Drain, MatchOf): in the
// server, the thread running WebSocketServer::Run, where every socket's handlers execute;
// in a test, the test's own thread. Those entry points check it and stop the program when
// called from any other thread. Nothing here locks: the transport makes every call on that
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

    // address: the client's IP address, for the limits per address.
    void Connected(ConnectionId id, double now, std::string_view address = {});
    void Received(ConnectionId id, std::string_view text, double now);
    void Disconnected(ConnectionId id, double now);
    // Timers, match steps and snapshots up to now.
    void Advance(double now);
    // Starts the shutdown: no new rooms or joins, waiting players told (an "error"), running
    // matches play on to their end or the drain limit, whichever is first. Once Drained, the
    // transport closes every connection.
    void Drain(double now);
    bool Draining() const { return draining_; }
    bool Drained() const { return draining_ && rooms_.empty(); }

    size_t RoomCount() const { return rooms_.size(); }
    size_t ConnectionCount() const { return connections_.size(); }
    size_t AddressCount() const { return limits_.Addresses(); }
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
        std::string account;    // the signed-in commander's account; empty for guests and bots
        double leftAt = 0;      // match time when he left or expired (gone seats)
        std::optional<VexCosmeticLoadout> cosmetics;  // what he wears, from his ticket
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
        Countdown unattended;   // real time: how long a running match has had no connected human
        double nextSnapshot = 0;
        std::string opener;     // address of the client who opened it (limits per address)
        std::string matchId;    // of the running match, for the accounts' histories
        bool recorded = false;  // its end has gone to the accounts
    };
    struct Connection {
        std::string room;  // code, empty when none
        int32_t player = 0;
        std::deque<double> recent;  // arrival times of the last commands
        double lastRateError = -10;
        std::string address;
        bool seated = false;  // has taken a seat since it connected
        double joinBy = 0;    // when it must have taken one
        bool joining = false; // its "join" waits for the ticket to be redeemed
    };
    using RoomMap = std::map<std::string, std::unique_ptr<Room>>;

    void Handle(ConnectionId id, Connection& c, CommandType type, const NetCommand& cmd, double now);
    void HandleBot(ConnectionId id, Room& room, const NetCommand& cmd);
    void HandleRematch(ConnectionId id, Room& room, Seat& seat);
    void Join(ConnectionId id, Connection& c, const NetCommand& cmd, double now);
    // The ticket of a join has been redeemed (holder: its commander; none: refused).
    void Redeemed(ConnectionId id, const NetCommand& cmd, const std::optional<TicketHolder>& holder);
    void TakeSeat(ConnectionId id, Connection& c, const NetCommand& cmd, const TicketHolder* holder);
    void Resume(ConnectionId id, Connection& c, const std::string& token, double now);
    void Leave(ConnectionId id, Connection& c, double now);
    void SendError(ConnectionId id, const std::string& message, const std::string& code = "");
    void SendLobby(Room& room);
    void SendLobbyTo(Room& room, Seat& seat);
    void SendState(Room& room, Seat& seat);
    // roster: the round's number when every seat gets the same players (0: this one alone).
    void SendState(Room& room, Seat& seat, const std::vector<NetPlayer>& players, uint64_t roster = 0);
    void Welcome(Room& room, Seat& seat);
    Seat* SeatOf(Room& room, int32_t number);
    Room* RoomOf(const Connection& c);
    Seat* AddSeat(Room& room, bool bot, const std::string& name, int32_t commander);
    void RemoveSeat(Room& room, int32_t number);
    void RecomputeHost(Room& room);
    void UpdateTimers(Room& room);
    bool StartCondition(const Room& room) const;
    void StartMatch(Room& room);
    // False when the room is done with (drained).
    bool EndMatch(Room& room);
    // False when the room is done with: its match ran without a connected human past the grace,
    // or it finished while draining.
    bool AdvanceRoom(Room& room, double now);
    void DropExpired(Room& room, double now);
    // The seat is out of the running match (left or expired): the computer plays on, and a
    // signed-in player's history gets the match as abandoned.
    void SeatGone(Room& room, Seat& seat);
    // The room's match as the account service records it: every seat, its figures so far, its
    // result ("win"/"loss" once the match is done, "abandoned" for those who left).
    MatchRecord Record(const Room& room) const;
    void RecordEnd(Room& room);
    void RecordDeparture(const Room& room, const Seat& seat);
    bool RoomAbandoned(const Room& room) const;
    // Removes a room: its seats' tokens, its connections' places, its opener's count.
    RoomMap::iterator EraseRoom(RoomMap::iterator it);
    void CloseLateJoiners(double now);
    // How long a dropped seat keeps its place: the lobby grace in a waiting room (or back in
    // the lobby after a match), the resume window in a running match.
    double SeatWindow(const Room& room, const Seat& seat) const;
    static bool ConnectedHuman(const Seat& s) { return !s.bot && !s.gone && s.connection != 0; }
    static int32_t ConnectedHumans(const Room& room);
    std::vector<NetPlayer> Players(const Room& room) const;
    // The lobby's two countdowns in whole seconds (-1: not running).
    int32_t StartSeconds(const Room& room) const { return room.start.SecondsLeft(roomClock_); }
    int32_t AutoFillSeconds(const Room& room) const { return room.autoFill.SecondsLeft(roomClock_); }

    ServerSettings settings_;
    ServerOutput& out_;
    mutable ThreadOwner thread_;
    TicketCheck& tickets_;
    std::map<ConnectionId, Connection> connections_;
    RoomMap rooms_;  // by code
    std::map<std::string, std::pair<std::string, int32_t>> tokens_;  // resume token -> room, player
    AddressLimits limits_;
    DuplicateKeys duplicates_;
    // Connections in the order they came, with the moment each must have taken a seat by (one
    // deadline for all, so the front is always the next due).
    std::deque<std::pair<double, ConnectionId>> joinDue_;
    double lastNow_ = -1;
    double roomClock_ = 0;
    double nextPrune_ = 0;
    size_t lastSnapshotSize_ = 0;
    uint64_t rosters_ = 0;  // rounds of snapshots so far (each names its players' list)
    bool draining_ = false;
    double drainEnd_ = 0;
};

}  // namespace vex
