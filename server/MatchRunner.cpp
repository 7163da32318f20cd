// A server-run match. The rules are the same ones a local match runs, stepped the same way;
// what the server adds is who plays each seat, the modes (ServerMatchMode), which commands a
// player may give, and what each player is told.
#include "server/MatchRunner.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/json/JsonCodec.h"
#include "online/NetProtocol.h"
#include "server/SnapshotText.h"

namespace vex {
namespace {

int32_t KindOf(const Planet& p) {
    if (p.cannon) return 2;
    if (p.protector) return 3;
    if (p.emp) return 1;
    return 0;
}

constexpr double kEventLife = 2.0;
constexpr float kMapMargin = 12.0f;

std::vector<MatchSeat> BySeatNumber(std::vector<MatchSeat> seats) {
    std::sort(seats.begin(), seats.end(), [](const MatchSeat& a, const MatchSeat& b) { return a.number < b.number; });
    return seats;
}

std::vector<int32_t> SeatNumbers(const std::vector<MatchSeat>& seats) {
    std::vector<int32_t> numbers;
    for (const MatchSeat& s : seats) numbers.push_back(s.number);
    return numbers;
}

}  // namespace

MatchRunner::MatchRunner(GameMode mode, const std::vector<MatchSeat>& seats, uint32_t seed)
    : gameMode_(mode), seats_(BySeatNumber(seats)), mode_(mode, SeatNumbers(seats_)) {
    // Every player number may hold planets, so visibility covers all of them.
    match_.botCount = kMaxPlayers - 1;
    // The team table decides alliances in the team modes: teammates share defence links,
    // shields and the cannon's defensive salvo, and see each other's events.
    for (const MatchSeat& s : seats_) match_.teams.push_back({s.number, s.team, s.commander});
    if (gameMode_ == GameMode::Invasion) match_.teams.push_back({Invaders, 2, -1});
    match_.teamAlliances = IsTeamMode(gameMode_);
    LayMap(seed);
    match_.botPlayers.clear();
    for (const MatchSeat& s : seats_)
        if (s.bot) match_.botPlayers.push_back(s.number);
    if (gameMode_ == GameMode::Invasion) match_.botPlayers.push_back(Invaders);
    for (auto& list : everOwned_) list.assign(match_.planets.size(), 0);
    MarkOwned();  // the first snapshot, sent before any step, already shows the area around home
    match_.events.clear();
    for (int32_t a = 1; a <= kMaxPlayers; ++a)
        for (int32_t b = 1; b <= kMaxPlayers; ++b) allies_[a][b] = match_.AreAllies(a, b);
}

void MatchRunner::LayMap(uint32_t seed) {
    std::vector<int32_t> mothers;  // map owner k is player mothers[k - 1]
    for (const MatchSeat& s : seats_) mothers.push_back(s.number);
    const auto nodes = StarMap::Generate(static_cast<int32_t>(mothers.size()), static_cast<int32_t>(seed));
    match_.StartCustomMatch([&](Match& m) {
        for (const StarMap::Node& n : nodes) {
            const int32_t owner = n.owner > 0 ? mothers[n.owner - 1] : 0;
            m.AddMapPlanet(n.position, n.size, owner, owner > 0, n.kind, n.ships);
        }
        mode_.Lay(m);
    });
    for (const MatchSeat& s : seats_) match_.matchCommanders[s.number] = std::clamp(s.commander, 0, 3);
    if (gameMode_ == GameMode::Invasion) match_.matchCommanders[Invaders] = -1;
    for (auto& p : match_.planets) p->netId = p->localId;
    minX_ = maxX_ = minZ_ = maxZ_ = 0;
    for (auto& p : match_.planets) {
        minX_ = std::min(minX_, p->pos.x);
        maxX_ = std::max(maxX_, p->pos.x);
        minZ_ = std::min(minZ_, p->pos.z);
        maxZ_ = std::max(maxZ_, p->pos.z);
    }
}

bool MatchRunner::Alive(int32_t player) const {
    return player >= 1 && player <= kMaxPlayers && match_.alive[player];
}

void MatchRunner::HandToBot(int32_t player) {
    if (!match_.IsBot(player)) match_.botPlayers.push_back(player);
}

void MatchRunner::Advance(float dt) {
    if (Done()) return;
    ++steps_;
    StepInput in;
    in.mode = &mode_;
    StepMatch(match_, dt, in);
    CollectEvents();
    ForgetOldEvents();
    TrackScans();
    MarkOwned();
}

void MatchRunner::MarkOwned() {
    for (auto& planet : match_.planets)
        if (planet->owner >= 1 && planet->owner <= kMaxPlayers) everOwned_[planet->owner][planet->localId - 1] = 1;
}

int32_t MatchRunner::NetIdOf(int32_t localId) const {
    const Planet* p = match_.PlanetById(localId);
    return p ? p->netId : 0;
}

void MatchRunner::AddEvent(const char* kind, int32_t owner, int32_t other, Vec3 at, Vec3 to, int32_t target) {
    PendingEvent e;
    e.event.id = nextEventId_++;
    e.event.kind = kind;
    e.event.owner = owner;
    e.event.otherOwner = other;
    e.event.target = target;
    e.event.x = at.x;
    e.event.z = at.z;
    e.event.tx = to.x;
    e.event.tz = to.z;
    e.event.at = static_cast<float>(match_.time);
    e.at = match_.time;
    snapshot_text::Out text(e.text);
    snapshot_text::PutValue(text, e.event);
    text.Finish();
    recent_.push_back(std::move(e));
}

void MatchRunner::CollectEvents() {
    // The rules tell everyone everything; each snapshot then keeps what its seat may see.
    for (const MatchEvent& e : match_.events) {
        switch (e.kind) {
            case MatchEventKind::BattleFire:
                AddEvent("battle", e.owner, e.other, e.pos, {}, NetIdOf(e.planet));
                break;
            case MatchEventKind::InterceptionFire: AddEvent("intercept", e.owner, e.other, e.pos, {}, 0); break;
            case MatchEventKind::ScanEffect: AddEvent("scan", e.owner, 0, e.pos, {}, NetIdOf(e.planet)); break;
            // Shown where the pulse went off, for the EMP planet that fired it.
            case MatchEventKind::EmpEffect: AddEvent("emp", e.owner, 0, e.pos, {}, NetIdOf(e.planet)); break;
            case MatchEventKind::CannonFired: {
                const Planet* target = match_.PlanetById(e.other);
                AddEvent("cannon", e.owner, 0, e.pos, target ? target->pos : e.pos, target ? target->netId : e.other);
                break;
            }
            default: break;
        }
    }
    match_.events.clear();
}

void MatchRunner::ForgetOldEvents() {
    // Each event is sent for two seconds.
    const double cutoff = match_.time - kEventLife;
    size_t drop = 0;
    while (drop < recent_.size() && recent_[drop].at < cutoff) ++drop;
    if (drop > 0) recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(drop));
}

void MatchRunner::TrackScans() {
    // Scan ids stay with their circle for as long as it lasts.
    std::vector<ScanId> kept;
    for (const ScanCircle& c : match_.scanCircles) {
        int32_t id = 0;
        for (const ScanId& s : scanIds_)
            if (s.owner == c.owner && s.x == c.center.x && s.z == c.center.z && s.until == c.until) id = s.id;
        if (id == 0) id = nextScanId_++;
        kept.push_back({c.owner, c.center.x, c.center.z, c.until, id});
    }
    scanIds_ = std::move(kept);
}

bool MatchRunner::InsideMap(float x, float z) const {
    return std::isfinite(x) && std::isfinite(z) && x >= minX_ - kMapMargin && x <= maxX_ + kMapMargin &&
           z >= minZ_ - kMapMargin && z <= maxZ_ + kMapMargin;
}

bool MatchRunner::Command(int32_t player, const NetCommand& c) {
    const bool changed = Apply(player, c);
    // A skill's effect is told from the moment it is used, not from the next step.
    CollectEvents();
    if (changed) ++steps_;  // what the snapshots share is no longer what it was
    return changed;
}

bool MatchRunner::Apply(int32_t player, const NetCommand& c) {
    if (Done() || !Alive(player) || match_.IsBot(player)) return false;
    const std::optional<OrderAction> action = NetProtocol::ReadOrderAction(c.action);
    if (!action) return false;
    Planet* source = match_.PlanetById(c.source);
    if (!source) return false;
    if (*action == OrderAction::Send) {
        Planet* target = match_.PlanetById(c.target);
        if (!target || match_.AvailableTroops(*source, player) <= 0) return false;
        return match_.Send(source, target, c.half, player).Sent();
    }
    // Skills are used only from one's own planets, and areas only on the map.
    if (source->owner != player) return false;
    const Vec3 center{c.x, 0, c.z};
    switch (*action) {
        case OrderAction::Cannon: {
            Planet* target = match_.PlanetById(c.target);
            return target && match_.UseCannon(source, target).Used();
        }
        case OrderAction::Shield: return InsideMap(c.x, c.z) && match_.UseShieldArea(source, center).Used();
        case OrderAction::Emp: return InsideMap(c.x, c.z) && match_.UseEmp(source, center).Used();
        case OrderAction::Scan: return InsideMap(c.x, c.z) && match_.UseScan(source, center).Used();
        case OrderAction::Send: break;
    }
    return false;
}

const MatchRunner::StepFacts& MatchRunner::Facts() {
    StepFacts& f = facts_;
    if (f.step == steps_) return f;
    f.step = steps_;
    // The totals are Match::TotalShips of every player, in one pass instead of one per player
    // and snapshot.
    f.total.fill(0);
    const size_t n = match_.planets.size();
    match_.DefenseBonuses(f.defenseBonus);
    f.attackers.resize(n);
    f.attackedBy.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Planet& p = *match_.planets[i];
        if (p.owner >= 1 && p.owner <= kMaxPlayers) f.total[p.owner] += p.ships;
        std::vector<NetForce>& forces = f.attackers[i];
        forces.clear();
        for (const Fleet* a : p.attackers) {
            if (a->owner >= 1 && a->owner <= kMaxPlayers) f.total[a->owner] += a->ships;
            if (a->ships <= 0) continue;
            if (a->owner >= 1 && a->owner <= kMaxPlayers) f.attackedBy[i] |= static_cast<uint16_t>(1u << a->owner);
            auto it = std::find_if(forces.begin(), forces.end(), [&](const NetForce& x) { return x.owner == a->owner; });
            if (it == forces.end())
                forces.push_back({a->owner, a->ships});
            else
                it->ships += a->ships;
        }
    }
    for (const Fleet* fl : match_.fleets)
        if (fl->inFlight && fl->owner >= 1 && fl->owner <= kMaxPlayers) f.total[fl->owner] += fl->ships;
    return f;
}

void MatchRunner::BuildMessage(int32_t player, bool coarse, NetMessage& m) {
    match_.SeenBy(Watcher(player) ? player : 0, planetsSeen_, fleetsSeen_);
    WriteHeader(player, m);
    WritePlanets(player, m);
    WriteFleets(player, coarse, m);
    WriteAreas(player, coarse, m);
    WriteEvents(player, coarse, m);
    WriteInterceptions(player, m);
}

void MatchRunner::WriteHeader(int32_t player, NetMessage& m) const {
    const double t = match_.time;
    m.type = "state";
    m.gameMode = GameModeWord(gameMode_);
    m.self = player;
    m.time = t;
    m.done = Done();
    m.winner = Winner();
    m.winnerTeam = WinnerTeam();
    m.invasionVictory = gameMode_ == GameMode::Invasion && Done() && WinnerTeam() == 1;
    if (gameMode_ == GameMode::Domination) {
        m.dominationLeader = mode_.Leader();
        m.dominationPercent = mode_.LeaderPercent();
        m.dominationElapsed = static_cast<float>(mode_.LeaderHeld());
    }
    if (gameMode_ == GameMode::Invasion) {
        m.wave = mode_.Wave();
        m.waveLimit = InvasionRules::WaveLimit;
        m.nextWaveIn = mode_.NextWaveIn(t);
    }
}

void MatchRunner::WritePlayers(const std::vector<NetPlayer>& players, NetMessage& m) {
    const StepFacts& facts = Facts();
    m.players = players;  // assigned over the last snapshot's list, reusing its names' memory
    for (NetPlayer& p : m.players) {
        if (p.id < 1 || p.id > kMaxPlayers) continue;
        p.alive = match_.alive[p.id];
        p.kills = match_.kills[p.id];
        p.captures = match_.captures[p.id];
        p.produced = match_.produced[p.id];
        p.homeworlds = match_.homeworlds[p.id];
        p.eliminations = match_.eliminations[p.id];
        p.total = facts.total[p.id];
    }
}

void MatchRunner::SeatPart(const Planet& p, int32_t slot, float& empRemaining, bool& permanent) const {
    empRemaining = static_cast<float>(std::max(0.0, p.empBlockedUntil[slot] - match_.time));
    permanent = p.discovered[slot];
}

void MatchRunner::FillPlanet(size_t i, int32_t slot, NetPlanet& np) {
    const StepFacts& facts = Facts();
    const double t = match_.time;
    const Planet& p = *match_.planets[i];
    np.id = p.netId;
    np.owner = p.owner;
    np.homeOwner = p.homeOwner;
    np.ships = p.ships;
    np.kind = KindOf(p);
    np.captureReturnOwner = p.captureReturnOwner;
    np.defenseBonus = facts.defenseBonus[i];
    np.x = p.pos.x;
    np.z = p.pos.z;
    np.size = p.size;
    np.cooldown = p.cooldown;
    np.shieldRemaining = static_cast<float>(std::max(0.0, p.shieldUntil - t));
    np.captureElapsed = p.captureElapsed;
    np.empOwnerRemaining = p.owner >= 1 && p.owner <= kMaxPlayers
                               ? static_cast<float>(std::max(0.0, p.empBlockedUntil[p.owner] - t))
                               : 0.0f;
    np.mother = p.mother;
    np.captureActive = p.captureActive;
    SeatPart(p, slot, np.empRemaining, np.permanent);
    np.attackers = facts.attackers[i];
}

void MatchRunner::WritePlanets(int32_t player, NetMessage& m) {
    const bool watcher = Watcher(player);
    const int32_t slot = watcher ? player : 0;
    // The list is written over the last snapshot's records: a planet's attackers keep their
    // memory from one snapshot to the next.
    size_t planets = 0;
    for (size_t i = 0; i < match_.planets.size(); ++i) {
        if (!watcher || !planetsSeen_[i]) continue;
        if (planets == m.planets.size()) m.planets.emplace_back();
        FillPlanet(i, slot, m.planets[planets++]);
    }
    m.planets.resize(planets);
}

void MatchRunner::WriteFleets(int32_t player, bool coarse, NetMessage& m) const {
    // One-ship fleets of one order's row fly side by side and are sent as one fleet; when a
    // snapshot would grow too large, whole routes are merged instead.
    m.fleets.clear();
    if (!Watcher(player)) return;
    const Fleet* head = nullptr;
    for (size_t i = 0; i < match_.fleets.size(); ++i) {
        const Fleet& f = *match_.fleets[i];
        if (!fleetsSeen_[i]) continue;
        const int32_t src = f.source ? f.source->netId : 0;
        const int32_t dst = f.target ? f.target->netId : 0;
        if (head && !m.fleets.empty()) {
            NetFleet& last = m.fleets.back();
            const bool sameRoute = last.owner == f.owner && last.source == src && last.target == dst &&
                                   last.intercepting == f.intercepting;
            if (sameRoute && (coarse || (head->ships == 1 && f.ships == 1 && head->delay == f.delay))) {
                last.ships += f.ships;
                continue;
            }
        }
        head = &f;
        NetFleet nf;
        nf.intercepting = f.intercepting;
        nf.id = static_cast<int32_t>(f.serial);
        nf.owner = f.owner;
        nf.source = src;
        nf.target = dst;
        nf.ships = f.ships;
        nf.x = f.pos.x;
        nf.z = f.pos.z;
        nf.delay = f.delay;
        m.fleets.push_back(nf);
    }
}

void MatchRunner::WriteAreas(int32_t player, bool coarse, NetMessage& m) {
    const StepFacts& facts = Facts();
    const bool watcher = Watcher(player);
    // Troops see around themselves: each of the player's fleets as sent, and every planet his
    // ships attack. Left out of a coarse snapshot.
    if (coarse) {
        m.troopVision.reset();
    } else {
        if (!m.troopVision) m.troopVision.emplace();
        std::vector<NetArea>& sight = *m.troopVision;
        sight.clear();
        for (const NetFleet& f : m.fleets)
            if (f.owner == player) sight.push_back({0, player, f.x, f.z, 3.0f, 0});
        if (watcher)
            for (size_t i = 0; i < match_.planets.size(); ++i)
                if (facts.attackedBy[i] & (1u << player)) {
                    const Planet& p = *match_.planets[i];
                    sight.push_back({0, player, p.pos.x, p.pos.z, 6.0f, 0});
                }
    }
    m.explored.clear();
    if (watcher)
        for (size_t i = 0; i < match_.planets.size(); ++i)
            if (everOwned_[player][i]) {
                const Planet& p = *match_.planets[i];
                m.explored.push_back({0, player, p.pos.x, p.pos.z, 10.0f, 0});
            }
    m.scans.clear();
    const double t = match_.time;
    for (const ScanId& s : scanIds_)
        if (s.owner == player)
            m.scans.push_back({s.id, s.owner, s.x, s.z, MatchRules::SkillRadius, static_cast<float>(std::max(0.0, s.until - t))});
}

void MatchRunner::WriteEvents(int32_t player, bool coarse, NetMessage& m) const {
    if (coarse) {
        m.events.reset();
        return;
    }
    if (!m.events) m.events.emplace();
    std::vector<NetEvent>& events = *m.events;
    events.clear();
    for (const PendingEvent& e : recent_)
        if (EventSeen(e, player)) events.push_back(e.event);
}

bool MatchRunner::EventSeen(const PendingEvent& e, int32_t player) const {
    // One's own events, one's allies', and whatever happens where one sees.
    const Vec3 at{e.event.x, 0, e.event.z};
    return e.event.owner == player || Allies(e.event.owner, player) || match_.SeesPoint(player, at);
}

void MatchRunner::WriteInterceptions(int32_t player, NetMessage& m) const {
    if (!m.interceptions) m.interceptions.emplace();
    std::vector<NetSpaceBattle>& battles = *m.interceptions;
    battles.clear();
    for (const SpaceSkirmish& s : match_.spaceSkirmishes) {
        if (s.shipsA <= 0 || s.shipsB <= 0) continue;
        if (s.a != player && s.b != player && !match_.SeesPoint(player, s.pos)) continue;
        const int32_t id = ((s.group + 1) * 4096 + (s.groupB + 1)) & 0x7fffffff;
        battles.push_back({id, s.a, s.b, s.shipsA, s.shipsB, s.pos.x, s.pos.z});
    }
}

std::string_view MatchRunner::PlayersText(const std::vector<NetPlayer>& players, uint64_t roster) {
    if (roster != 0 && roster == playersRoster_ && steps_ == playersStep_) return playersText_;
    WritePlayers(players, message_);
    playersText_.clear();
    JsonWriter w(playersText_);
    WriteJson(w, message_.players);
    playersRoster_ = roster;
    playersStep_ = steps_;
    return playersText_;
}

namespace {

// Writes a message's fields as the record codec does, but its players' list from text written
// before: the list is the same for every seat of a round, so it is encoded once, not eight
// times. Every other field goes through the codec's own writer, in the record's order.
struct FieldsWithPlayers {
    JsonWriter& w;
    std::string_view players;
    json_detail::EmitFields fields{w};

    template <class K, class F>
    void operator()(const K& name, F& field) {
        if constexpr (std::is_same_v<F, std::vector<NetPlayer>>) {
            w.Key(name);
            w.Raw(players);
        } else {
            fields(name, field);
        }
    }
};

}  // namespace

void MatchRunner::Encode(const NetMessage& m, std::string_view players, std::string& out) {
    JsonWriter w(out);
    w.BeginObject();
    FieldsWithPlayers visit{w, players};
    const_cast<NetMessage&>(m).Fields(visit);  // Fields only reads when writing
    w.EndObject();
}

// The fields of a planet's record that depend on the seat end a piece each: the record is
// written up to each of their keys, and the seat's values go in between when it is copied.
struct MatchRunner::PlanetHook {
    uint32_t emp = 0, permanent = 0;
    template <class V, class F>
    bool Take(V& fields, std::string_view name, F&) {
        if (name != "empRemaining" && name != "permanent") return false;
        fields.Key(name);
        (name == "permanent" ? permanent : emp) = static_cast<uint32_t>(fields.o.Size());
        return true;
    }
};

const MatchRunner::PlanetText& MatchRunner::PlanetPieces(size_t i) {
    if (planetTexts_.size() != match_.planets.size()) planetTexts_.assign(match_.planets.size(), {});
    PlanetText& t = planetTexts_[i];
    if (t.step == steps_) return t;
    t.step = steps_;
    FillPlanet(i, 0, planetScratch_);
    bitsScratch_.clear();
    snapshot_text::PutBits(bitsScratch_, planetScratch_);
    if (!t.text.empty() && bitsScratch_ == t.bits) return t;
    t.bits.swap(bitsScratch_);
    t.text.clear();
    snapshot_text::Out o(t.text);
    PlanetHook cuts;
    snapshot_text::PutRecord(o, planetScratch_, cuts);
    t.emp = cuts.emp;
    t.permanent = cuts.permanent;
    return t;
}

// The lists a seat's snapshot shares with the others' are copied in as text: the players'
// list, each planet's pieces and each event's record. Everything else is the message's own.
struct MatchRunner::StateHook {
    MatchRunner& runner;
    int32_t player;
    std::string_view players;

    template <class V, class F>
    bool Take(V& fields, std::string_view name, F&) {
        snapshot_text::Out& o = fields.o;
        if (name == "players") {
            fields.Key(name);
            o.Append(players);
            return true;
        }
        if (name == "planets") {
            fields.Key(name);
            o.Put('[');
            if (runner.Watcher(player)) {
                bool first = true;
                for (size_t i = 0; i < runner.match_.planets.size(); ++i) {
                    if (!runner.planetsSeen_[i]) continue;
                    const PlanetText& t = runner.PlanetPieces(i);
                    const char* text = t.text.data();
                    const uint32_t end = static_cast<uint32_t>(t.text.size());
                    float emp = 0;
                    bool permanent = false;
                    runner.SeatPart(*runner.match_.planets[i], player, emp, permanent);
                    if (!first) o.Put(',');
                    first = false;
                    o.Append(text, t.emp);
                    o.Done(snapshot_text::PutNumber(o.Room(snapshot_text::kNumberRoom), emp));
                    o.Append(text + t.emp, t.permanent - t.emp);
                    o.Done(snapshot_text::PutNumber(o.Room(snapshot_text::kNumberRoom), permanent));
                    o.Append(text + t.permanent, end - t.permanent);
                }
            }
            o.Put(']');
            return true;
        }
        if (name == "events") {
            fields.Key(name);
            o.Put('[');
            bool first = true;
            for (const PendingEvent& e : runner.recent_) {
                if (!runner.EventSeen(e, player)) continue;
                if (!first) o.Put(',');
                first = false;
                o.Append(e.text);
            }
            o.Put(']');
            return true;
        }
        return false;
    }
};

void MatchRunner::WriteText(int32_t player, std::string_view players, std::string& out) {
    match_.SeenBy(Watcher(player) ? player : 0, planetsSeen_, fleetsSeen_);
    WriteHeader(player, message_);
    WriteFleets(player, false, message_);
    WriteAreas(player, false, message_);
    WriteInterceptions(player, message_);
    out.clear();
    snapshot_text::Out o(out);
    StateHook shared{*this, player, players};
    snapshot_text::PutRecord(o, message_, shared);
}

void MatchRunner::Snapshot(int32_t player, const std::vector<NetPlayer>& players, std::string& out, uint64_t roster) {
    WriteText(player, PlayersText(players, roster), out);
    if (out.size() <= NetProtocol::MaxMessageChars) return;
    Shrink(player, out);
}

void MatchRunner::SnapshotByRecord(int32_t player, const std::vector<NetPlayer>& players, std::string& out) {
    const std::string_view playersText = PlayersText(players, 0);
    BuildMessage(player, false, message_);
    out.clear();
    Encode(message_, playersText, out);
    if (out.size() <= NetProtocol::MaxMessageChars) return;
    Shrink(player, out);
}

void MatchRunner::Shrink(int32_t player, std::string& out) {
    // Too much on the map for one message: merge routes, leave out the optional lists, and as
    // a last resort drop the fleets that do not fit.
    BuildMessage(player, true, message_);
    for (;;) {
        out.clear();
        NetProtocol::EncodeInto(message_, out);
        if (out.size() <= NetProtocol::MaxMessageChars) return;
        if (message_.fleets.empty() && message_.explored.empty()) break;
        const size_t keep = message_.fleets.size() * 3 / 4;
        message_.fleets.resize(keep);
        if (keep == 0) message_.explored.clear();
    }
    // Only the fixed part is left; planets are few enough that this cannot be reached.
    message_.planets.clear();
    out.clear();
    NetProtocol::EncodeInto(message_, out);
}

}  // namespace vex
