// The game server's rooms: who sits where, when a match starts, what each player is told.
#include "server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/Utf8.h"
#include "engine/crypto/RandomId.h"
#include "online/NetProtocol.h"

namespace vex {
namespace {

constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t kMaxNameChars = 24;
constexpr int kMaxStepsPerAdvance = 90;  // a stalled server catches up three seconds at most

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

int64_t UnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string CleanName(std::string_view raw) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < raw.size();) {
        const size_t start = i;
        const uint32_t cp = DecodeUtf8(raw, i);
        // A broken byte is dropped (a real U+FFFD is three bytes long and stays).
        const bool broken = cp == kReplacementCodePoint && i - start == 1;
        if (!broken && !IsControl(cp)) cps.push_back(IsSpace(cp) ? ' ' : cp);
    }
    size_t begin = 0, end = cps.size();
    while (begin < end && cps[begin] == ' ') ++begin;
    while (end > begin && cps[end - 1] == ' ') --end;
    end = std::min(end, begin + kMaxNameChars);
    while (end > begin && cps[end - 1] == ' ') --end;
    std::string out;
    for (size_t i = begin; i < end; ++i) AppendUtf8(out, cps[i]);
    return out.empty() ? "Gracz" : out;
}

std::string NewRoomCode() {
    unsigned char bytes[6];
    if (!RandomBytes(bytes, sizeof bytes)) return {};
    std::string code;
    // 256 is a multiple of the alphabet's 32 letters, so every letter is equally likely.
    for (unsigned char b : bytes) code += kCodeAlphabet[b % kCodeAlphabet.size()];
    return code;
}

uint16_t CloseCode(CloseWhy why) {
    switch (why) {
        case CloseWhy::TooLong: return 1009;       // message too big
        case CloseWhy::TakenOver: return 4001;     // ours: do not come back with the same token
        case CloseWhy::JoinDeadline: return 1008;  // policy
        case CloseWhy::Draining: return 1012;      // service restart
    }
    return 1008;
}

const char* CloseText(CloseWhy why) {
    switch (why) {
        case CloseWhy::TooLong: return ServerText::CloseTooLong;
        case CloseWhy::TakenOver: return ServerText::CloseTakenOver;
        case CloseWhy::JoinDeadline: return ServerText::CloseJoinDeadline;
        case CloseWhy::Draining: return ServerText::CloseDraining;
    }
    return "";
}

GameServer::GameServer(const ServerSettings& settings, ServerOutput& out, TicketCheck& tickets)
    : settings_(settings),
      out_(out),
      tickets_(tickets),
      limits_(settings.maxRoomsPerAddress, settings.joinsPerMinute) {}

GameServer::~GameServer() = default;

const MatchRunner* GameServer::MatchOf(const std::string& code) const {
    thread_.Check("GameServer::MatchOf");
    auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second->match.get();
}

void GameServer::Connected(ConnectionId id, double now, std::string_view address) {
    thread_.Check("GameServer::Connected");
    Connection& c = connections_[id];
    c.address = std::string(address);
    c.joinBy = now + settings_.joinDeadline;
    joinDue_.emplace_back(c.joinBy, id);
    if (lastNow_ < 0) lastNow_ = now;
}

void GameServer::Received(ConnectionId id, std::string_view text, double now) {
    thread_.Check("GameServer::Received");
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    if (CountCodePoints(text) > NetProtocol::MaxCommandChars) {
        // Nothing a client sends is this long: whoever sends it is not our client.
        out_.Close(id, CloseWhy::TooLong);
        Disconnected(id, now);
        return;
    }
    while (!c.recent.empty() && c.recent.front() <= now - 1.0) c.recent.pop_front();
    if (static_cast<int32_t>(c.recent.size()) >= MaxCommandsPerSecond) {
        // One notice a second is enough; answering every dropped command would double the flood.
        if (now - c.lastRateError >= 1.0) {
            c.lastRateError = now;
            SendError(id, ServerText::TooMany);
        }
        return;
    }
    c.recent.push_back(now);
    NetCommand cmd;
    const std::optional<CommandType> type = !duplicates_.Found(text) && NetProtocol::Decode(text, cmd)
                                                ? NetProtocol::ReadCommandType(cmd.type)
                                                : std::nullopt;
    if (!type) {
        SendError(id, ServerText::Malformed);
        return;
    }
    Handle(id, c, *type, cmd, now);
}

void GameServer::SendError(ConnectionId id, const std::string& message, const std::string& code) {
    NetMessage m;
    m.type = "error";
    m.message = message;
    m.code = code;
    out_.Send(id, NetProtocol::Encode(m));
}

GameServer::Room* GameServer::RoomOf(const Connection& c) {
    if (c.room.empty()) return nullptr;
    auto it = rooms_.find(c.room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

GameServer::Seat* GameServer::SeatOf(Room& room, int32_t number) {
    for (Seat& s : room.seats)
        if (s.number == number) return &s;
    return nullptr;
}

void GameServer::Handle(ConnectionId id, Connection& c, CommandType type, const NetCommand& cmd, double now) {
    if (type == CommandType::Join) {
        if (RoomOf(c) || c.joining) return SendError(id, ServerText::AlreadyIn);
        // Counted before anything is looked up, so a flood of joins costs the same whatever
        // it asks for.
        if (!limits_.TakeJoin(c.address, now)) return SendError(id, ServerText::TooManyJoins);
        if (!cmd.token.empty()) return Resume(id, c, cmd.token, now);
        if (draining_) return SendError(id, ServerText::Draining);
        return Join(id, c, cmd, now);
    }
    if (type == CommandType::Leave) return Leave(id, c, now);
    Room* room = RoomOf(c);
    Seat* seat = room ? SeatOf(*room, c.player) : nullptr;
    if (!room || !seat) return SendError(id, ServerText::NotInRoom);
    const bool waiting = !room->match;
    const bool host = room->host == seat->number;
    switch (type) {
        case CommandType::Command:
            // A command that does not fit what the player may do changes nothing and says
            // nothing: the next snapshot shows the truth.
            if (room->match && !seat->inLobby) room->match->Command(seat->number, cmd);
            return;
        case CommandType::Ready:
            if (!waiting) return SendError(id, ServerText::NotNow);
            seat->ready = cmd.ready;
            UpdateTimers(*room);
            return SendLobby(*room);
        case CommandType::Team: {
            if (!room->isPrivate || !host) return SendError(id, ServerText::HostOnly);
            Seat* target = SeatOf(*room, cmd.target);
            if (!waiting || room->gameMode != GameMode::Teams2v2 || !target) return SendError(id, ServerText::NotNow);
            const int32_t other = target->team == 1 ? 2 : 1;
            const auto inOther = std::count_if(room->seats.begin(), room->seats.end(),
                                               [&](const Seat& s) { return s.team == other; });
            if (inOther >= 2) return SendError(id, ServerText::NotNow);
            target->team = other;
            UpdateTimers(*room);
            return SendLobby(*room);
        }
        case CommandType::Bot:
            if (!room->isPrivate || !host) return SendError(id, ServerText::HostOnly);
            return HandleBot(id, *room, cmd);
        case CommandType::Rematch: return HandleRematch(id, *room, *seat);
        case CommandType::Join:
        case CommandType::Leave: break;
    }
}

void GameServer::HandleBot(ConnectionId id, Room& room, const NetCommand& cmd) {
    if (room.match) return SendError(id, ServerText::NotNow);
    const std::optional<BotSeatAction> action = NetProtocol::ReadBotSeatAction(cmd.action);
    if (!action) return SendError(id, ServerText::Malformed);
    switch (*action) {
        case BotSeatAction::Add:
            if (static_cast<int32_t>(room.seats.size()) >= ModeCapacity(room.gameMode))
                return SendError(id, ServerText::RoomFull);
            AddSeat(room, true, "", 0);
            break;
        case BotSeatAction::Remove: {
            Seat* target = SeatOf(room, cmd.target);
            if (!target || !target->bot) return SendError(id, ServerText::NotNow);
            RemoveSeat(room, cmd.target);
            break;
        }
    }
    UpdateTimers(room);
    SendLobby(room);
}

void GameServer::HandleRematch(ConnectionId id, Room& room, Seat& seat) {
    if (!room.match) return SendLobbyTo(room, seat);
    if (draining_) return SendError(id, ServerText::Draining);
    if (!room.match->Done() || seat.inLobby) return SendError(id, ServerText::NotNow);
    seat.inLobby = true;
    seat.ready = false;
    bool everyone = true;
    for (const Seat& s : room.seats)
        if (!s.bot && !s.gone && s.connection != 0 && !s.inLobby) everyone = false;
    if (everyone) {
        EndMatch(room);
        return;
    }
    SendLobbyTo(room, seat);
}

void GameServer::Join(ConnectionId id, Connection& c, const NetCommand& cmd, double now) {
    (void)now;
    if (cmd.authTicket.empty()) return TakeSeat(id, c, cmd, nullptr);
    // The ticket is spent in the database: the rooms go on meanwhile, and this connection is
    // seated (or refused) when the answer is back.
    c.joining = true;
    TicketCheck& tickets = tickets_;
    const bool taken = out_.RunAside([this, &tickets, id, cmd]() -> std::function<void()> {
        std::optional<TicketHolder> holder = tickets.RedeemCommander(cmd.authTicket);
        return [this, id, cmd, holder = std::move(holder)] { Redeemed(id, cmd, holder); };
    });
    if (!taken) {
        c.joining = false;
        SendError(id, ServerText::NotNow);
    }
}

void GameServer::Redeemed(ConnectionId id, const NetCommand& cmd, const std::optional<TicketHolder>& holder) {
    thread_.Check("GameServer::Redeemed");
    auto it = connections_.find(id);
    if (it == connections_.end()) return;  // gone meanwhile (closed, or past the join deadline)
    Connection& c = it->second;
    c.joining = false;
    if (!holder) return SendError(id, ServerText::Ticket);
    if (draining_) return SendError(id, ServerText::Draining);
    TakeSeat(id, c, cmd, &*holder);
}

void GameServer::TakeSeat(ConnectionId id, Connection& c, const NetCommand& cmd, const TicketHolder* holder) {
    // The words are read here, once: behind this point a join knows its way and its mode.
    const std::optional<JoinMode> way = NetProtocol::ReadJoinMode(cmd.mode);
    if (!way) return SendError(id, ServerText::UnknownJoin);
    const std::optional<GameMode> mode = GameModeFromWord(cmd.gameMode);
    // A join by code may leave the mode out: the room has one.
    const bool modeGiven = !(*way == JoinMode::Code && cmd.gameMode.empty());
    if (modeGiven && !mode) return SendError(id, ServerText::UnknownMode);

    auto canTake = [](const Room& r) {
        if (r.match) return false;
        const bool free = static_cast<int32_t>(r.seats.size()) < ModeCapacity(r.gameMode);
        const bool bots = !r.isPrivate && std::any_of(r.seats.begin(), r.seats.end(), [](const Seat& s) { return s.bot; });
        return free || bots;
    };
    Room* room = nullptr;
    switch (*way) {
        case JoinMode::Code: {
            std::string code = cmd.code;
            code.erase(0, std::min(code.find_first_not_of(" \t"), code.size()));
            code.erase(code.find_last_not_of(" \t") + 1);
            std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::toupper(ch); });
            auto it = rooms_.find(code);
            if (it == rooms_.end()) return SendError(id, ServerText::NoRoom);
            room = it->second.get();
            if (room->match) return SendError(id, ServerText::RoomPlaying);
            if (!canTake(*room)) return SendError(id, ServerText::RoomFull);
            break;
        }
        case JoinMode::Quick:
            for (auto& [code, r] : rooms_)
                // Ranked by the humans who are there: a room of dropped seats is no better than
                // an empty one.
                if (!r->isPrivate && r->gameMode == *mode && canTake(*r) &&
                    (!room || ConnectedHumans(*r) > ConnectedHumans(*room)))
                    room = r.get();
            break;
        case JoinMode::Create: break;
    }
    if (!room) {
        if (!limits_.MayOpenRoom(c.address)) return SendError(id, ServerText::TooManyRooms);
        auto fresh = std::make_unique<Room>();
        do fresh->code = NewRoomCode();
        while (!fresh->code.empty() && rooms_.count(fresh->code));
        if (fresh->code.empty()) return SendError(id, ServerText::NotNow);
        fresh->gameMode = *mode;  // given: only a join by code finds an existing room
        fresh->isPrivate = *way == JoinMode::Create;
        fresh->opener = c.address;
        limits_.RoomOpened(c.address);
        room = fresh.get();
        rooms_[fresh->code] = std::move(fresh);
    }
    // A full public room gives a bot's seat to the newcomer.
    if (static_cast<int32_t>(room->seats.size()) >= ModeCapacity(room->gameMode))
        for (size_t i = room->seats.size(); i-- > 0;)
            if (room->seats[i].bot) {
                RemoveSeat(*room, room->seats[i].number);
                break;
            }
    const std::string token = RandomHex(16);
    if (token.empty()) return SendError(id, ServerText::NotNow);
    // A signed-in commander plays under his account's nickname, whatever the join claims.
    Seat* seat = AddSeat(*room, false, CleanName(holder ? holder->nick : cmd.name), std::clamp(cmd.commander, 0, 3));
    if (holder) {
        seat->account = holder->account;
        seat->cosmetics = holder->cosmetics;
    }
    seat->connection = id;
    seat->token = token;
    tokens_[token] = {room->code, seat->number};
    c.room = room->code;
    c.player = seat->number;
    c.seated = true;
    RecomputeHost(*room);
    UpdateTimers(*room);
    Welcome(*room, *seat);
    SendLobby(*room);
}

void GameServer::Resume(ConnectionId id, Connection& c, const std::string& token, double now) {
    auto it = tokens_.find(token);
    Room* room = nullptr;
    Seat* seat = nullptr;
    if (it != tokens_.end()) {
        auto r = rooms_.find(it->second.first);
        if (r != rooms_.end()) {
            room = r->second.get();
            seat = SeatOf(*room, it->second.second);
        }
    }
    if (!seat || seat->gone || seat->token != token ||
        (seat->connection == 0 && seat->droppedAt >= 0 && now - seat->droppedAt > SeatWindow(*room, *seat))) {
        // A waiting room's seat is gone when a drain begins: the drain is the reason to give.
        if (draining_) return SendError(id, ServerText::Draining);
        return SendError(id, ServerText::Expired, "expired");
    }
    if (seat->connection != 0 && seat->connection != id) {
        // The same player on a new socket: the old one is stale, and is told why it ends.
        auto old = connections_.find(seat->connection);
        if (old != connections_.end()) old->second.room.clear();
        out_.Close(seat->connection, CloseWhy::TakenOver);
    }
    seat->connection = id;
    seat->droppedAt = -1;
    c.room = room->code;
    c.player = seat->number;
    c.seated = true;
    UpdateTimers(*room);
    Welcome(*room, *seat);
    if (seat->inLobby)
        SendLobby(*room);
    else
        SendState(*room, *seat);
}

void GameServer::Leave(ConnectionId id, Connection& c, double now) {
    Room* room = RoomOf(c);
    Seat* seat = room ? SeatOf(*room, c.player) : nullptr;
    c.room.clear();
    c.player = 0;
    if (!seat) return;
    tokens_.erase(seat->token);
    if (room->match && !seat->inLobby) {
        seat->connection = 0;
        SeatGone(*room, *seat);
    } else {
        RemoveSeat(*room, seat->number);
    }
    RecomputeHost(*room);
    UpdateTimers(*room);
    if (RoomAbandoned(*room)) {
        EraseRoom(rooms_.find(room->code));
        return;
    }
    SendLobby(*room);
    (void)id;
    (void)now;
}

void GameServer::Disconnected(ConnectionId id, double now) {
    thread_.Check("GameServer::Disconnected");
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Room* room = RoomOf(it->second);
    Seat* seat = room ? SeatOf(*room, it->second.player) : nullptr;
    connections_.erase(it);
    if (!seat || seat->connection != id) return;
    seat->connection = 0;
    seat->droppedAt = now;
    // The countdown and the auto-fill count only the humans who are there.
    UpdateTimers(*room);
    if (!room->match || seat->inLobby) SendLobby(*room);
}

GameServer::Seat* GameServer::AddSeat(Room& room, bool bot, const std::string& name, int32_t commander) {
    int32_t number = 1;
    while (SeatOf(room, number)) ++number;
    Seat s;
    s.number = number;
    s.bot = bot;
    s.ready = bot;
    s.name = bot ? "Bot " + std::to_string(number) : name;
    s.commander = bot ? (number - 1) % 4 : commander;
    if (room.gameMode == GameMode::Teams2v2) {
        const auto ones = std::count_if(room.seats.begin(), room.seats.end(), [](const Seat& x) { return x.team == 1; });
        const auto twos = std::count_if(room.seats.begin(), room.seats.end(), [](const Seat& x) { return x.team == 2; });
        s.team = ones <= twos ? 1 : 2;
    } else if (room.gameMode == GameMode::Invasion) {
        s.team = 1;
    }
    room.seats.push_back(std::move(s));
    return &room.seats.back();
}

void GameServer::RemoveSeat(Room& room, int32_t number) {
    for (auto it = room.seats.begin(); it != room.seats.end(); ++it)
        if (it->number == number) {
            if (!it->token.empty()) tokens_.erase(it->token);
            room.seats.erase(it);
            return;
        }
}

void GameServer::RecomputeHost(Room& room) {
    room.host = 0;
    for (const Seat& s : room.seats)
        if (!s.bot && !s.gone) {
            room.host = s.number;
            return;
        }
}

bool GameServer::StartCondition(const Room& room) const {
    // The humans who are there must all be ready, and at least one must be there; a dropped
    // seat keeps its place in the teams but is not waited for (it is freed after the lobby
    // grace, or comes back into the match with its token).
    int32_t humans = 0, team1 = 0, team2 = 0;
    for (const Seat& s : room.seats) {
        if (s.gone) continue;
        if (ConnectedHuman(s)) {
            ++humans;
            if (!s.ready) return false;
        }
        if (s.team == 1) ++team1;
        if (s.team == 2) ++team2;
    }
    if (humans == 0) return false;
    switch (room.gameMode) {
        case GameMode::Teams2v2: return team1 >= 2 && team2 >= 2;
        case GameMode::Invasion: return team1 >= 1;
        case GameMode::Ffa:
        case GameMode::Domination: break;
    }
    return room.seats.size() >= 2;
}

void GameServer::UpdateTimers(Room& room) {
    if (room.match) {
        room.start.Stop();
        room.autoFill.Stop();
        return;
    }
    room.start.Keep(!draining_ && StartCondition(room), roomClock_, StartCountdown);
    const int32_t humans = ConnectedHumans(room);
    int32_t bots = 0;
    for (const Seat& s : room.seats) bots += s.bot ? 1 : 0;
    const bool fill = !draining_ && !room.isPrivate && humans > 0 && bots < MaxPublicBots &&
                      static_cast<int32_t>(room.seats.size()) < ModeCapacity(room.gameMode);
    room.autoFill.Keep(fill, roomClock_, AutoFillDelay);
}

std::vector<NetPlayer> GameServer::Players(const Room& room) const {
    std::vector<NetPlayer> list;
    for (const Seat& s : room.seats) {
        NetPlayer p;
        p.id = s.number;
        p.commander = s.commander;
        p.team = s.team;
        p.name = s.name;
        p.ready = s.ready;
        p.bot = s.bot || s.gone;
        p.connected = s.bot || s.connection != 0;
        p.alive = true;
        // Every client draws the others' frames, fleets and mothers; a seat the computer
        // plays on wears a bot's.
        if (!p.bot) p.cosmetics = s.cosmetics;
        list.push_back(std::move(p));
    }
    std::sort(list.begin(), list.end(), [](const NetPlayer& a, const NetPlayer& b) { return a.id < b.id; });
    if (room.match && room.gameMode == GameMode::Invasion) {
        NetPlayer inv;
        inv.id = MatchRunner::Invaders;
        inv.commander = -1;
        inv.team = 2;
        inv.name = "Najeźdźcy";
        inv.ready = inv.bot = inv.connected = true;
        list.push_back(std::move(inv));
    }
    return list;
}

void GameServer::Welcome(Room& room, Seat& seat) {
    NetMessage m;
    m.type = "welcome";
    m.token = seat.token;
    m.self = seat.number;
    m.gameMode = GameModeWord(room.gameMode);
    out_.Send(seat.connection, NetProtocol::Encode(m));
}

void GameServer::SendLobbyTo(Room& room, Seat& seat) {
    if (seat.connection == 0 || !seat.inLobby) return;
    NetMessage m;
    m.type = "lobby";
    m.room = room.code;
    m.gameMode = GameModeWord(room.gameMode);
    m.self = seat.number;
    m.host = room.host;
    m.privateRoom = room.isPrivate;
    m.countdown = StartSeconds(room);
    m.autoFillCountdown = AutoFillSeconds(room);
    m.players = Players(room);
    out_.Send(seat.connection, NetProtocol::Encode(m));
}

void GameServer::SendLobby(Room& room) {
    room.sentCountdown = StartSeconds(room);
    room.sentAutoFill = AutoFillSeconds(room);
    for (Seat& s : room.seats) SendLobbyTo(room, s);
}

void GameServer::SendState(Room& room, Seat& seat) {
    if (room.match) SendState(room, seat, Players(room));
}

void GameServer::SendState(Room& room, Seat& seat, const std::vector<NetPlayer>& players, uint64_t roster) {
    if (!room.match || seat.connection == 0 || seat.inLobby) return;
    // Written into a spare text sized like the last one and handed over whole: the transport
    // keeps it until the socket has sent it.
    std::string text = out_.SpareText();
    text.reserve(lastSnapshotSize_ + lastSnapshotSize_ / 4);
    room.match->Snapshot(seat.number, players, text, roster);
    lastSnapshotSize_ = text.size();
    out_.Send(seat.connection, std::move(text));
}

void GameServer::StartMatch(Room& room) {
    std::vector<MatchSeat> seats;
    for (const Seat& s : room.seats) seats.push_back({s.number, s.team, s.commander, s.bot});
    uint32_t seed = settings_.matchSeed;
    if (seed == 0 && !RandomBytes(&seed, sizeof seed)) seed = static_cast<uint32_t>(roomClock_ * 1000.0);
    room.match = std::make_unique<MatchRunner>(room.gameMode, seats, seed);
    room.matchId = RandomHex(16);
    if (room.matchId.empty()) room.matchId = room.code + "-" + std::to_string(UnixMs());
    room.recorded = false;
    room.matchClock = roomClock_;
    room.ended.Stop();
    room.nextSnapshot = 0;
    room.start.Stop();
    room.autoFill.Stop();
    for (Seat& s : room.seats) s.inLobby = false;
}

bool GameServer::EndMatch(Room& room) {
    // While draining, a finished match is the room's last: its players are told, and not taken
    // back to a lobby that could start another.
    if (draining_) {
        for (const Seat& s : room.seats)
            if (s.connection != 0) SendError(s.connection, ServerText::Draining);
        return false;
    }
    room.match.reset();
    room.ended.Stop();
    room.unattended.Stop();
    // Players who did not ask for a rematch are done with this room; so are the bots that
    // filled a public room (the next match fills it afresh).
    for (size_t i = room.seats.size(); i-- > 0;) {
        Seat& s = room.seats[i];
        const bool drop = s.gone || (s.bot && !room.isPrivate) || (!s.bot && !s.inLobby);
        if (drop) {
            if (s.connection != 0) {
                auto c = connections_.find(s.connection);
                if (c != connections_.end()) c->second.room.clear();
            }
            RemoveSeat(room, s.number);
        }
    }
    for (Seat& s : room.seats) {
        s.inLobby = true;
        s.ready = s.bot;
    }
    RecomputeHost(room);
    UpdateTimers(room);
    SendLobby(room);
    return true;
}

bool GameServer::RoomAbandoned(const Room& room) const {
    for (const Seat& s : room.seats)
        if (!s.bot && !s.gone) return false;
    return true;
}

int32_t GameServer::ConnectedHumans(const Room& room) {
    int32_t n = 0;
    for (const Seat& s : room.seats) n += ConnectedHuman(s) ? 1 : 0;
    return n;
}

double GameServer::SeatWindow(const Room& room, const Seat& seat) const {
    const bool waiting = !room.match || seat.inLobby;
    return waiting ? std::min(settings_.lobbyGrace, settings_.resumeWindow) : settings_.resumeWindow;
}

GameServer::RoomMap::iterator GameServer::EraseRoom(RoomMap::iterator it) {
    Room& room = *it->second;
    for (const Seat& s : room.seats) {
        if (!s.token.empty()) tokens_.erase(s.token);
        if (s.connection == 0) continue;
        auto c = connections_.find(s.connection);
        if (c != connections_.end() && c->second.room == room.code) {
            c->second.room.clear();
            c->second.player = 0;
        }
    }
    limits_.RoomClosed(room.opener);
    return rooms_.erase(it);
}

void GameServer::CloseLateJoiners(double now) {
    while (!joinDue_.empty() && joinDue_.front().first <= now) {
        const ConnectionId id = joinDue_.front().second;
        joinDue_.pop_front();
        auto it = connections_.find(id);
        // (A record under a reused id has a later deadline of its own further back.)
        if (it == connections_.end() || it->second.seated || it->second.joinBy > now) continue;
        // An upgraded socket that never asks for a seat holds a descriptor for nothing.
        out_.Close(id, CloseWhy::JoinDeadline);
        connections_.erase(it);
    }
}

void GameServer::Drain(double now) {
    thread_.Check("GameServer::Drain");
    if (draining_) return;
    draining_ = true;
    drainEnd_ = now + settings_.drainLimit;
    // Waiting rooms will not start: their players are told now, and keep their connections
    // (and the message on their screens) until the transport closes them at the end.
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        Room& room = *it->second;
        if (room.match) {
            ++it;
            continue;
        }
        for (const Seat& s : room.seats)
            if (s.connection != 0) SendError(s.connection, ServerText::Draining);
        it = EraseRoom(it);
    }
}

void GameServer::DropExpired(Room& room, double now) {
    bool changed = false;
    for (size_t i = room.seats.size(); i-- > 0;) {
        Seat& s = room.seats[i];
        if (s.bot || s.gone || s.connection != 0 || s.droppedAt < 0 || now - s.droppedAt <= SeatWindow(room, s))
            continue;
        changed = true;
        tokens_.erase(s.token);
        if (room.match && !s.inLobby) {
            SeatGone(room, s);
        } else {
            RemoveSeat(room, s.number);
        }
    }
    if (!changed) return;
    RecomputeHost(room);
    UpdateTimers(room);
    SendLobby(room);
}

bool GameServer::AdvanceRoom(Room& room, double now) {
    DropExpired(room, now);
    if (!room.match) {
        if (room.autoFill.Due(roomClock_)) {
            int32_t bots = 0;
            for (const Seat& s : room.seats) bots += s.bot ? 1 : 0;
            while (bots < MaxPublicBots && static_cast<int32_t>(room.seats.size()) < ModeCapacity(room.gameMode)) {
                AddSeat(room, true, "", 0);
                ++bots;
            }
            room.autoFill.Stop();
            UpdateTimers(room);
            SendLobby(room);
        }
        if (room.start.Due(roomClock_)) {
            StartMatch(room);
        } else {
            if (StartSeconds(room) != room.sentCountdown || AutoFillSeconds(room) != room.sentAutoFill) SendLobby(room);
            return true;
        }
    }
    MatchRunner& match = *room.match;
    // Nobody is watching: the match would run its whole resume window for no one.
    room.unattended.Keep(!match.Done() && ConnectedHumans(room) == 0, now, settings_.emptyMatchGrace);
    if (room.unattended.Due(now)) {
        // Everyone walked away from it: for their histories, each abandoned it.
        for (Seat& s : room.seats)
            if (!s.bot && !s.gone) SeatGone(room, s);
        return false;
    }
    int steps = 0;
    // Steps are taken to the nearest step, not the last whole one: the 30 Hz clock that calls
    // this fires within microseconds of a step's end, on either side, and flooring would leave
    // every other snapshot a full step stale.
    while (room.matchClock + MatchRunner::Step * 0.5 <= roomClock_ && !match.Done()) {
        match.Advance(MatchRunner::Step);
        room.matchClock += MatchRunner::Step;
        if (++steps >= kMaxStepsPerAdvance) {
            room.matchClock = roomClock_;
            break;
        }
    }
    if (match.Done() && !room.recorded) RecordEnd(room);
    room.ended.Keep(match.Done(), now, EndedSnapshots);
    if (now >= room.nextSnapshot) {
        room.nextSnapshot = std::max(room.nextSnapshot + 1.0 / settings_.snapshotRate, now);
        if (room.nextSnapshot > now + 1.0 / settings_.snapshotRate) room.nextSnapshot = now + 1.0 / settings_.snapshotRate;
        // One list of the room's players serves every seat's snapshot of this round, and its
        // text is written once for all of them.
        const std::vector<NetPlayer> players = Players(room);
        const uint64_t roster = ++rosters_;
        for (Seat& s : room.seats) SendState(room, s, players, roster);
    }
    if (room.ended.Due(now)) return EndMatch(room);
    return true;
}

void GameServer::SeatGone(Room& room, Seat& seat) {
    seat.gone = true;
    seat.leftAt = room.match->Time();
    room.match->HandToBot(seat.number);
    // Once the match is over, leaving it is no longer giving it up. (Of an account seated twice,
    // only the first seat is his on record.)
    if (seat.account.empty() || room.match->Done()) return;
    for (const Seat& s : room.seats) {
        if (&s == &seat) break;
        if (s.account == seat.account) return;
    }
    RecordDeparture(room, seat);
}

MatchRecord GameServer::Record(const Room& room) const {
    const MatchRunner& match = *room.match;
    const Match& rules = match.Rules();
    MatchRecord r;
    r.id = room.matchId;
    r.endedMs = UnixMs();
    r.mode = GameModeWord(room.gameMode);
    r.publicRoom = !room.isPrivate;
    const bool teams = room.gameMode == GameMode::Teams2v2 || room.gameMode == GameMode::Invasion;
    for (const Seat& s : room.seats) {
        RecordedSeat seat;
        seat.name = s.name;
        seat.team = s.team;
        seat.bot = s.bot;
        // One seat per account in a record: a commander who sat twice (two clients, two
        // tickets) has the second seat counted as a guest's.
        const bool twice = std::any_of(r.seats.begin(), r.seats.end(),
                                       [&](const RecordedSeat& o) { return !s.account.empty() && o.account == s.account; });
        if (!twice) seat.account = s.account;
        const bool won = teams ? match.WinnerTeam() == s.team && s.team != 0 : match.Winner() == s.number;
        seat.result = s.gone ? "abandoned" : match.Done() && won ? "win" : "loss";
        seat.seconds = static_cast<int64_t>(s.gone ? s.leftAt : match.Time());
        if (s.number >= 1 && s.number <= kMaxPlayers) {
            seat.kills = rules.kills[s.number];
            seat.captures = rules.captures[s.number];
            seat.produced = rules.produced[s.number];
            seat.eliminations = rules.eliminations[s.number];
            // Still in at the end: nobody took his mother planet.
            seat.motherHeld = match.Done() && !s.gone && rules.alive[s.number];
        }
        r.seats.push_back(std::move(seat));
    }
    return r;
}

void GameServer::RecordEnd(Room& room) {
    room.recorded = true;
    bool signedIn = false;
    for (const Seat& s : room.seats) signedIn = signedIn || !s.account.empty();
    if (!signedIn) return;
    TicketCheck& tickets = tickets_;
    if (!out_.RunAside([&tickets, record = Record(room)]() -> std::function<void()> {
            tickets.RecordMatch(record);
            return {};
        }))
        std::fprintf(stderr, "vexmora-server: match %s not recorded: too much waits for the database\n",
                     room.matchId.c_str());
}

void GameServer::RecordDeparture(const Room& room, const Seat& seat) {
    MatchRecord record = Record(room);
    // Only the leaver's seat is written; the others' accounts are none of this record's business.
    for (size_t i = 0; i < record.seats.size(); ++i)
        if (room.seats[i].number != seat.number) record.seats[i].account.clear();
    TicketCheck& tickets = tickets_;
    if (!out_.RunAside([&tickets, record = std::move(record), account = seat.account]() -> std::function<void()> {
            tickets.RecordDeparture(record, account);
            return {};
        }))
        std::fprintf(stderr, "vexmora-server: departure from match %s not recorded: too much waits for the database\n",
                     room.matchId.c_str());
}

void GameServer::Advance(double now) {
    thread_.Check("GameServer::Advance");
    if (lastNow_ < 0) lastNow_ = now;
    roomClock_ += std::max(0.0, now - lastNow_) * settings_.timeScale;
    lastNow_ = now;
    CloseLateJoiners(now);
    // Past the drain limit the matches still running are cut: the process must end.
    const bool cut = draining_ && now >= drainEnd_;
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        const bool keep = !cut && AdvanceRoom(*it->second, now);
        if (!keep || RoomAbandoned(*it->second))
            it = EraseRoom(it);
        else
            ++it;
    }
    if (now >= nextPrune_) {
        nextPrune_ = now + 10;
        limits_.Prune(now);
    }
}

}  // namespace vex
