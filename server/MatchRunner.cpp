// A server-run match. The rules are the same ones a local match runs; what the server adds is
// who plays each seat, the modes' ends, the invasion waves, and what each player is told.
#include "server/MatchRunner.h"

#include <algorithm>
#include <cmath>

#include "online/NetProtocol.h"

namespace vex {

int32_t InvasionRules::WaveShips(int32_t wave) {
    // Waves grow with the square of their number: 26, 44, 74, ... 620 ships, 2,510 in all. An
    // idle mother makes about 960 ships in the five and a half minutes and falls by the middle
    // waves; a defender who takes and links the planets around it outproduces the growth.
    return WaveBase + WaveGrowth * wave * wave;
}

namespace {

int32_t KindOf(const Planet& p) {
    if (p.cannon) return 2;
    if (p.protector) return 3;
    if (p.emp) return 1;
    return 0;
}

constexpr double kEventLife = 2.0;
constexpr float kMapMargin = 12.0f;

}  // namespace

MatchRunner::MatchRunner(const std::string& gameMode, const std::vector<MatchSeat>& seats, uint32_t seed)
    : gameMode_(gameMode), seats_(seats) {
    std::sort(seats_.begin(), seats_.end(), [](const MatchSeat& a, const MatchSeat& b) { return a.number < b.number; });
    match_.gameMode = gameMode_;
    // Every player number may hold planets, so visibility covers all of them.
    match_.botCount = kMaxPlayers - 1;
    match_.teamAlliances = gameMode_ == "2v2" || gameMode_ == "invasion";
    for (const MatchSeat& s : seats_) match_.onlinePlayers.push_back({s.number, s.team, s.commander, 0});
    if (gameMode_ == "invasion") match_.onlinePlayers.push_back({Invaders, 2, -1, 0});
    match_.ConfigureTeamColors(&match_.onlinePlayers);
    LayMap(seed);
    // Nobody watches through the rules' own eyes: every player gets his own snapshot.
    match_.localPlayer = -1;
    match_.botPlayers.clear();
    for (const MatchSeat& s : seats_)
        if (s.bot) match_.botPlayers.push_back(s.number);
    if (gameMode_ == "invasion") match_.botPlayers.push_back(Invaders);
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
        if (gameMode_ == "invasion") {
            // The invaders gather beyond the map's edge, one staging point behind each
            // defender, and never produce there: every ship they bring comes with a wave.
            for (size_t i = 0; i < mothers.size(); ++i) {
                const Vec3 home = m.planets[i]->pos;
                const float len = std::sqrt(home.x * home.x + home.z * home.z);
                const Vec3 dir = len > 0.01f ? Vec3{home.x / len, 0, home.z / len} : Vec3{1, 0, 0};
                Planet* stage = m.AddPlanet(dir * 27.0f, 1.6f, Invaders, false, false, 0);
                stage->rate = 0;
                staging_.push_back(stage);
            }
            m.alive[Invaders] = true;
        }
    });
    for (const MatchSeat& s : seats_) match_.matchCommanders[s.number] = std::clamp(s.commander, 0, 3);
    if (gameMode_ == "invasion") match_.matchCommanders[Invaders] = -1;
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

int32_t MatchRunner::TeamOf(int32_t player) const {
    for (const MatchPlayer& p : match_.onlinePlayers)
        if (p.id == player) return p.team;
    return 0;
}

void MatchRunner::HandToBot(int32_t player) {
    if (!match_.IsBot(player)) match_.botPlayers.push_back(player);
}

void MatchRunner::Advance(float dt) {
    if (done_) return;
    ++steps_;
    match_.AdvanceTime(dt);
    WatchBattles();
    match_.TickSimulation(dt);
    ReportBattles(dt);
    match_.RefreshVisibility();
    botClock_ -= dt;
    if (botClock_ <= 0) {
        botClock_ = MatchRules::BotPeriod;
        std::vector<float> before(match_.planets.size());
        for (size_t i = 0; i < before.size(); ++i) before[i] = match_.planets[i]->cooldown;
        match_.Bots();
        // Bots pulse their EMP planets themselves; the pulse is shown where it was fired from.
        for (size_t i = 0; i < before.size(); ++i) {
            const Planet& p = *match_.planets[i];
            if (p.emp && before[i] <= 0 && p.cooldown > 0) AddEvent("emp", p.owner, 0, p.pos, {}, p.netId);
        }
    }
    if (gameMode_ == "invasion") RunWaves();
    CollectEvents();
    MarkOwned();
    CheckEnd(dt);
}

// The rules tell only their own viewer of fire at a planet; the server has no such viewer, so it
// notices every planet's combat round itself (the battle clock wrapping, exactly as the tick
// advances it) and reports each as a "battle", which every snapshot then filters by sight.
void MatchRunner::WatchBattles() {
    battleWatch_.resize(match_.planets.size());
    for (size_t i = 0; i < match_.planets.size(); ++i) {
        const Planet& p = *match_.planets[i];
        BattleWatch& w = battleWatch_[i];
        w.armed = match_.running && !p.attackers.empty() && p.ships > 0;
        w.clock = p.battleClock;
        w.attacker = w.armed ? p.attackers.front()->owner : 0;
        w.defender = p.owner;
    }
}

void MatchRunner::ReportBattles(float dt) {
    for (size_t i = 0; i < match_.planets.size() && i < battleWatch_.size(); ++i) {
        const BattleWatch& w = battleWatch_[i];
        if (!w.armed) continue;
        const float reached = w.clock + dt;
        const Planet& p = *match_.planets[i];
        if (reached >= MatchRules::BattlePeriod && p.battleClock == reached - MatchRules::BattlePeriod)
            AddEvent("battle", w.attacker, w.defender, p.pos, {}, p.netId);
    }
}

void MatchRunner::MarkOwned() {
    for (auto& planet : match_.planets)
        if (planet->owner >= 1 && planet->owner <= kMaxPlayers) everOwned_[planet->owner][planet->localId - 1] = 1;
}

void MatchRunner::RunWaves() {
    if (wave_ >= InvasionRules::WaveLimit) return;
    const double due = InvasionRules::FirstWave + InvasionRules::WavePeriod * wave_;
    if (match_.time < due) return;
    ++wave_;
    const int32_t ships = InvasionRules::WaveShips(wave_);
    for (size_t i = 0; i < seats_.size() && i < staging_.size(); ++i) {
        const int32_t defender = seats_[i].number;
        if (!Alive(defender)) continue;
        // Aim at the defender's mother while it stands, else at his biggest planet.
        Planet* target = nullptr;
        for (auto& p : match_.planets)
            if (p->owner == defender && p->mother) target = p.get();
        if (!target)
            for (auto& p : match_.planets)
                if (p->owner == defender && (!target || p->ships > target->ships)) target = p.get();
        if (!target) continue;
        Planet* stage = staging_[i];
        // Ten columns a little apart, so the wave is seen coming and can be met in space.
        const Vec3 dir = (target->pos - stage->pos).Normalized();
        const Vec3 side = SideOf(dir);
        for (int32_t k = 0; k < 10; ++k) {
            const int32_t part = ships / 10 + (k < ships % 10 ? 1 : 0);
            if (part <= 0) continue;
            const Vec3 pos = stage->pos + side * (static_cast<float>(k % 5 - 2) * 0.3f);
            match_.PlaceFleet(Invaders, stage, target, pos, part, static_cast<float>(k / 5) * 0.6f);
        }
    }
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
    recent_.push_back(std::move(e));
}

void MatchRunner::CollectEvents() {
    for (const MatchEvent& e : match_.events) {
        // Fire at planets is found by ReportBattles.
        if (e.kind == MatchEventKind::CannonFired) {
            const Planet* target = match_.PlanetById(e.other);
            AddEvent("cannon", e.owner, 0, e.pos, target ? target->pos : e.pos, e.other);
        }
    }
    match_.events.clear();
    // The rules only report fire in space to their own viewer; the server sees every battle
    // lose ships and reports the volley itself.
    std::map<std::pair<int32_t, int32_t>, int32_t> now;
    for (const SpaceSkirmish& s : match_.spaceSkirmishes) {
        const auto key = std::make_pair(s.group, s.groupB);
        const int32_t ships = s.shipsA + s.shipsB;
        now[key] = ships;
        auto it = skirmishShips_.find(key);
        if (it != skirmishShips_.end() && ships < it->second) AddEvent("intercept", s.a, s.b, s.pos, {}, 0);
    }
    skirmishShips_ = std::move(now);
    // Each event is sent for two seconds.
    const double cutoff = match_.time - kEventLife;
    size_t drop = 0;
    while (drop < recent_.size() && recent_[drop].at < cutoff) ++drop;
    if (drop > 0) recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(drop));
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

void MatchRunner::CheckEnd(float dt) {
    auto finish = [&](int32_t winner, int32_t team) {
        done_ = true;
        winner_ = winner;
        winnerTeam_ = team;
        match_.running = false;
    };
    int32_t aliveCount = 0, last = 0;
    bool team1 = false, team2 = false;
    for (const MatchSeat& s : seats_)
        if (Alive(s.number)) {
            ++aliveCount;
            last = s.number;
            (TeamOf(s.number) == 1 ? team1 : team2) = true;
        }
    if (gameMode_ == "invasion") {
        if (aliveCount == 0) return finish(0, 2);
        if (wave_ >= InvasionRules::WaveLimit) {
            bool invadersLeft = false;
            for (const Fleet* f : match_.fleets)
                if (f->inFlight && f->owner == Invaders && f->ships > 0) invadersLeft = true;
            for (auto& p : match_.planets) {
                for (const Fleet* a : p->attackers)
                    if (a->owner == Invaders && a->ships > 0) invadersLeft = true;
                // A planet the invaders still hold in a capture keeps the wave alive.
                if (p->owner == Invaders && p->captureActive) invadersLeft = true;
            }
            if (!invadersLeft) return finish(0, 1);
        }
        return;
    }
    if (gameMode_ == "2v2") {
        if (!team1 || !team2) finish(0, team1 ? 1 : (team2 ? 2 : 0));
        return;
    }
    if (aliveCount <= 1) return finish(last, 0);
    if (gameMode_ != "domination") return;
    // Domination: the owner of the most planets (the lowest number on a tie) leads.
    PerPlayer<int32_t> owned{};
    for (auto& p : match_.planets)
        if (p->owner >= 1 && p->owner <= kMaxPlayers) ++owned[p->owner];
    int32_t leader = 0;
    for (int32_t i = 1; i <= kMaxPlayers; ++i)
        if (owned[i] > 0 && (leader == 0 || owned[i] > owned[leader])) leader = i;
    const int32_t total = static_cast<int32_t>(match_.planets.size());
    const int32_t percent = total > 0 && leader > 0 ? owned[leader] * 100 / total : 0;
    if (leader != leader_ || percent < DominationRules::Percent) leaderHeld_ = 0;
    leader_ = leader;
    leaderPercent_ = percent;
    if (percent >= DominationRules::Percent) {
        leaderHeld_ += dt;
        if (leaderHeld_ >= DominationRules::Hold) finish(leader, 0);
    }
}

bool MatchRunner::InsideMap(float x, float z) const {
    return std::isfinite(x) && std::isfinite(z) && x >= minX_ - kMapMargin && x <= maxX_ + kMapMargin &&
           z >= minZ_ - kMapMargin && z <= maxZ_ + kMapMargin;
}

bool MatchRunner::Command(int32_t player, const NetCommand& c) {
    const bool changed = Apply(player, c);
    if (changed) ++steps_;  // what the snapshots share is no longer what it was
    return changed;
}

bool MatchRunner::Apply(int32_t player, const NetCommand& c) {
    if (done_ || !Alive(player) || match_.IsBot(player)) return false;
    Planet* source = match_.PlanetById(c.source);
    if (!source) return false;
    const Vec3 center{c.x, 0, c.z};
    if (c.action == "send") {
        Planet* target = match_.PlanetById(c.target);
        if (!target || match_.AvailableTroops(*source, player) <= 0) return false;
        return match_.Send(source, target, c.half, player);
    }
    // Skills are used only from one's own planets.
    if (source->owner != player) return false;
    if (c.action == "cannon") {
        Planet* target = match_.PlanetById(c.target);
        return target && match_.UseCannon(source, target);
    }
    if (!InsideMap(c.x, c.z)) return false;
    if (c.action == "shield") return match_.UseShieldArea(source, center);
    if (c.action == "emp" || c.action == "scan") {
        const float before = source->cooldown;
        if (c.action == "emp")
            match_.UseEmp(source, center);
        else
            match_.UseScan(source, center);
        if (!(before <= 0 && source->cooldown > 0)) return false;
        AddEvent(c.action == "emp" ? "emp" : "scan", player, 0, center, {}, source->netId);
        return true;
    }
    return false;
}

bool MatchRunner::SeesPoint(int32_t player, Vec3 point, const std::vector<Planet*>& owned) const {
    for (const Planet* p : owned)
        if (Within(p->pos, point, 10.0f)) return true;
    return match_.TroopsSee(point, player);
}

const MatchRunner::StepFacts& MatchRunner::Facts() {
    StepFacts& f = facts_;
    if (f.step == steps_) return f;
    f.step = steps_;
    // The totals are Match::TotalShips of every player, in one pass instead of one per player
    // and snapshot.
    f.total.fill(0);
    const size_t n = match_.planets.size();
    f.defenseBonus.resize(n);
    f.attackers.resize(n);
    f.attackedBy.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Planet& p = *match_.planets[i];
        if (p.owner >= 1 && p.owner <= kMaxPlayers) f.total[p.owner] += p.ships;
        f.defenseBonus[i] = match_.DefenseBonus(p);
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

void MatchRunner::BuildMessage(int32_t player, const std::vector<NetPlayer>& players, bool coarse, NetMessage& m) {
    const StepFacts& facts = Facts();
    const double t = match_.time;
    m.type = "state";
    m.gameMode = gameMode_;
    m.self = player;
    m.time = t;
    m.done = done_;
    m.winner = winner_;
    m.winnerTeam = winnerTeam_;
    m.invasionVictory = gameMode_ == "invasion" && done_ && winnerTeam_ == 1;
    if (gameMode_ == "domination") {
        m.dominationLeader = leader_;
        m.dominationPercent = leaderPercent_;
        m.dominationElapsed = static_cast<float>(leaderHeld_);
    }
    if (gameMode_ == "invasion") {
        m.wave = wave_;
        m.waveLimit = InvasionRules::WaveLimit;
        const double next = InvasionRules::FirstWave + InvasionRules::WavePeriod * wave_;
        m.nextWaveIn = wave_ >= InvasionRules::WaveLimit ? 0.0f : static_cast<float>(std::max(0.0, next - t));
    }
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

    const bool watcher = player >= 1 && player <= kMaxPlayers;
    match_.SeenBy(watcher ? player : 0, planetsSeen_, fleetsSeen_);
    match_.OwnedPlanets(player, owned_);
    const int32_t slot = watcher ? player : 0;

    // The lists are written over the last snapshot's records: a planet's attackers keep their
    // memory from one snapshot to the next.
    size_t planets = 0;
    for (size_t i = 0; i < match_.planets.size(); ++i) {
        if (!watcher || !planetsSeen_[i]) continue;
        const Planet& p = *match_.planets[i];
        if (planets == m.planets.size()) m.planets.emplace_back();
        NetPlanet& np = m.planets[planets++];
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
        np.empRemaining = static_cast<float>(std::max(0.0, p.empBlockedUntil[slot] - t));
        np.empOwnerRemaining = p.owner >= 1 && p.owner <= kMaxPlayers
                                   ? static_cast<float>(std::max(0.0, p.empBlockedUntil[p.owner] - t))
                                   : 0.0f;
        np.mother = p.mother;
        np.captureActive = p.captureActive;
        np.permanent = p.discovered[slot];
        np.attackers = facts.attackers[i];
    }
    m.planets.resize(planets);

    // One-ship fleets of one order's row fly side by side and are sent as one fleet; when a
    // snapshot would grow too large, whole routes are merged instead.
    m.fleets.clear();
    if (!m.troopVision) m.troopVision.emplace();
    std::vector<NetArea>& sight = *m.troopVision;
    sight.clear();
    const Fleet* head = nullptr;
    for (size_t i = 0; i < match_.fleets.size(); ++i) {
        const Fleet& f = *match_.fleets[i];
        if (!watcher || !fleetsSeen_[i]) continue;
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
        if (f.owner == player) sight.push_back({0, player, f.pos.x, f.pos.z, 3.0f, 0});
    }

    m.explored.clear();
    if (watcher)
        for (size_t i = 0; i < match_.planets.size(); ++i)
            if (everOwned_[player][i]) {
                const Planet& p = *match_.planets[i];
                m.explored.push_back({0, player, p.pos.x, p.pos.z, 10.0f, 0});
            }
    m.scans.clear();
    for (const ScanId& s : scanIds_)
        if (s.owner == player)
            m.scans.push_back({s.id, s.owner, s.x, s.z, MatchRules::SkillRadius, static_cast<float>(std::max(0.0, s.until - t))});

    if (watcher)
        for (size_t i = 0; i < match_.planets.size(); ++i)
            if (facts.attackedBy[i] & (1u << player)) {
                const Planet& p = *match_.planets[i];
                sight.push_back({0, player, p.pos.x, p.pos.z, 6.0f, 0});
            }
    if (coarse) {
        m.troopVision.reset();
        m.events.reset();
    } else {
        if (!m.events) m.events.emplace();
        std::vector<NetEvent>& events = *m.events;
        events.clear();
        for (const PendingEvent& e : recent_) {
            const Vec3 at{e.event.x, 0, e.event.z};
            if (e.event.owner == player || Allies(e.event.owner, player) || SeesPoint(player, at, owned_))
                events.push_back(e.event);
        }
    }
    if (!m.interceptions) m.interceptions.emplace();
    std::vector<NetSpaceBattle>& battles = *m.interceptions;
    battles.clear();
    for (const SpaceSkirmish& s : match_.spaceSkirmishes) {
        if (s.shipsA <= 0 || s.shipsB <= 0) continue;
        if (s.a != player && s.b != player && !SeesPoint(player, s.pos, owned_)) continue;
        const int32_t id = ((s.group + 1) * 4096 + (s.groupB + 1)) & 0x7fffffff;
        battles.push_back({id, s.a, s.b, s.shipsA, s.shipsB, s.pos.x, s.pos.z});
    }
}

void MatchRunner::Snapshot(int32_t player, const std::vector<NetPlayer>& players, std::string& out) {
    BuildMessage(player, players, false, message_);
    out.clear();
    NetProtocol::EncodeInto(message_, out);
    if (out.size() <= NetProtocol::MaxMessageChars) return;
    // Too much on the map for one message: merge routes, leave out the optional lists, and as
    // a last resort drop the fleets that do not fit.
    BuildMessage(player, players, true, message_);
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
