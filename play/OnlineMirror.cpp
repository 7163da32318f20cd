/*
 * Copies the server's messages into the local match records and turns its reports into match
 * events. ReceiveOnline sorts messages by type. A "state" goes through Snapshot, which builds an
 * empty map if no match is on, then rewrites players, planets and fleets, and last feeds the fog
 * and plays new events. Each snapshot raises stamp_, and a planet or fleet without the current
 * stamp was not listed in it. Between snapshots UpdateOnlineFrame moves fleets, the clock and
 * shells. Fleet records circulate between the match, the planets' attacker lists and spare_, so
 * they are reused instead of made anew.
 */
#include "play/OnlineMirror.h"

#include <algorithm>
#include <cmath>

#include "engine/json/JsonWriter.h"
#include "play/MatchView.h"

namespace vex {
namespace {

// A planet only seen right now stays on screen this long after each snapshot.
constexpr double kSeenHold = 0.3;
// Attacking fighters drawn per owner at one planet, whatever the ship count.
constexpr int32_t kMaxAttackerBodies = 64;
// A capture that ran this long and ended in the local player's hands was his capture.
constexpr float kCaptureHeard = 4.5f;
// Planet ids below this are found by index; the server numbers its planets from 1.
constexpr int32_t kIndexedPlanetIds = 4096;

// A mode word that can't be read counts as Ffa.
GameMode ModeOf(const NetMessage& m) { return GameModeFromWord(m.gameMode).value_or(GameMode::Ffa); }

}  // namespace

OnlineMirror::OnlineMirror(MatchView& view, MirrorPresenter* presenter)
    : view_(view), match_(view.match), presenter_(presenter) {
    view_.online = true;
}

OnlineMirror::~OnlineMirror() = default;  // the records belong to the match

// Ids within planetIndex_ are answered from it alone, the rest from the map. With ids 1 and 5
// known the index has 6 slots: id 3 gives its null slot, id 5000 goes to the map. Null means no
// planet was made for the id in this match.
Planet* OnlineMirror::PlanetByNetId(int32_t id) const {
    if (id >= 0 && size_t(id) < planetIndex_.size()) return planetIndex_[size_t(id)];
    auto it = netPlanets_.find(id);
    return it == netPlanets_.end() ? nullptr : it->second;
}

Fleet* OnlineMirror::FleetByNetId(int32_t id) const {
    auto it = netFleets_.find(id);
    return it == netFleets_.end() ? nullptr : it->second.fleet;
}

// Reading clears the flag, so a second caller gets false until another match is reported over.
bool OnlineMirror::TakeMatchFinished() {
    const bool f = matchFinished_;
    matchFinished_ = false;
    return f;
}

void OnlineMirror::Dump(JsonWriter& w) const {
    static const char* kPhases[] = {"idle", "lobby", "match", "results", "left"};
    // Indexed by the enum's value: the words above must keep the order and number of OnlinePhase.
    w.Field("phase", std::string(kPhases[size_t(phase_)]));
    w.Field("onlineMatch", onlineMatch_);
    w.Field("onlineDone", onlineDone_);
    w.Field("teamVictory", teamVictory_);
    w.Field("expired", expired_);
    w.Field("notice", notice_);
    w.Field("lastEvent", lastEvent_);
    w.Field("lastServerTime", lastServerTime_);
    w.Field("mapsBuilt", mapsBuilt_);
    w.Field("localPlayer", view_.localPlayer);
    w.Field("gameMode", std::string(GameModeWord(view_.mode)));
    w.Field("roomCode", roomCode_);
    w.Field("roomHost", roomHost_);
    w.Field("privateRoom", privateRoom_);
    w.Field("countdown", startCountdown_);
    w.Field("autoFillCountdown", autoFillCountdown_);
    // The server's player list of the last snapshot, as the player list and scoreboard read it.
    w.Key("players");
    w.BeginArray();
    for (const NetPlayer& p : players_) {
        w.BeginObject();
        w.Field("id", p.id);
        w.Field("name", p.name);
        w.Field("team", p.team);
        w.Field("total", p.total);
        w.Field("alive", p.alive);
        w.Field("connected", p.connected);
        w.Field("bot", p.bot);
        w.EndObject();
    }
    w.EndArray();
    w.Key("netPlanets");
    w.BeginArray();
    for (const auto& p : match_.planets)
        if (p->netId) w.Value(p->netId);
    w.EndArray();
    w.Key("netFleets");
    w.BeginArray();
    // Holds fleets in flight only; TakeFleet keeps attacking fighters out of this list.
    for (const Fleet* f : match_.fleets) w.Value(f->netId);
    w.EndArray();
}

// Messages of other types are ignored, and so are errors with a code other than "expired".
void OnlineMirror::ReceiveOnline(const NetMessage& m) {
    if (m.type == "error") {
        if (m.code != "expired") return;
        // Must come before the lines below: it ends in phase Left, which then becomes Lobby so
        // that the notice is shown there.
        LeaveOnline();
        match_.running = false;
        expired_ = true;
        notice_ = m.message;
        phase_ = OnlinePhase::Lobby;
    } else if (m.type == "welcome") {
        view_.localPlayer = m.self;
        view_.status.SetViewer(m.self);
    } else if (m.type == "lobby") {
        Lobby(m);
    } else if (m.type == "state") {
        Snapshot(m);
    }
}

void OnlineMirror::Lobby(const NetMessage& m) {
    view_.mode = ModeOf(m);
    players_ = m.players;
    match_.teams.clear();
    for (const NetPlayer& p : m.players) match_.teams.push_back({p.id, p.team, p.commander});
    view_.palette.Configure(view_.mode, match_.teams);
    roomCode_ = m.room;
    view_.localPlayer = m.self;
    view_.status.SetViewer(m.self);
    startCountdown_ = m.countdown;
    roomHost_ = m.host;
    privateRoom_ = m.privateRoom;
    autoFillCountdown_ = m.autoFillCountdown;
    // With this cleared, the next "state" goes through BeginMatch and builds a new map. The old
    // records stay in place until then.
    onlineMatch_ = false;
    match_.running = false;
    phase_ = OnlinePhase::Lobby;
}

// The order of steps matters: the viewer and players come before the team verdict, the clock and
// stamp before the records, and planets before the fleets and events that look them up.
void OnlineMirror::Snapshot(const NetMessage& m) {
    view_.mode = ModeOf(m);
    if (!onlineMatch_) BeginMatch(m);
    if (m.interceptions)
        interceptions_.assign(m.interceptions->begin(), m.interceptions->end());
    else
        interceptions_.clear();
    // The battles in space the HUD badges: the server's, in the rules' own record.
    match_.spaceSkirmishes.resize(interceptions_.size());
    for (size_t i = 0; i < interceptions_.size(); ++i) {
        const NetSpaceBattle& b = interceptions_[i];
        SpaceSkirmish& k = match_.spaceSkirmishes[i];
        // resize keeps the old elements, so each is blanked to stop fields the message lacks from
        // carrying over.
        k = SpaceSkirmish{};
        k.a = b.ownerA;
        k.b = b.ownerB;
        k.shipsA = b.shipsA;
        k.shipsB = b.shipsB;
        k.pos = {b.x, 0, b.z};
    }
    view_.localPlayer = m.self;
    view_.status.SetViewer(m.self);
    ReadPlayers(m);
    botCount_ = view_.mode == GameMode::Teams2v2 ? 3 : 7;
    const int32_t team = LocalTeam();
    // LocalTeam gives 0 for a player who is not listed; the test for at least 1 keeps that from
    // matching a winnerTeam of 0.
    teamVictory_ = m.done && IsTeamMode(view_.mode) && team >= 1 && team == m.winnerTeam;
    // The server's verdict, where the results and the view read an outcome.
    if (m.done) match_.outcome = {true, m.winner, m.winnerTeam};
    objective_ = {m.dominationLeader, m.dominationPercent, m.dominationElapsed, m.wave, m.waveLimit, m.nextWaveIn};
    // Raised only on the change from running to done. Snapshots with done false, true, true raise
    // it at the second. BeginMatch resets onlineDone_, so a match that is already over in its
    // first snapshot raises it too.
    if (m.done && !onlineDone_) matchFinished_ = true;
    onlineDone_ = m.done;
    lastServerTime_ = m.time;
    // Replaces the time that UpdateOnlineFrame ran on locally. MirrorPlanet adds remaining times
    // to it, so it must be set before the planets are read.
    match_.time = m.time;
    // Raised before mirroring, so the first snapshot has stamp 1 and the 0 of a new planetStamp_
    // slot does not pass for current.
    ++stamp_;
    MirrorPlanets(m);
    MirrorFleets(m);
    match_.RecordsChanged();
    FeedFog(m);
    PlayEvents(m);
    const int32_t me = view_.localPlayer;
    const bool alive = me >= 1 && me <= kMaxPlayers && match_.alive[me];
    // Runs again on each snapshot after the player's fall, so the title changes when the match
    // itself ends later.
    if (m.done || !alive) ShowResults(m);
}

// Runs once per match, inside its first snapshot. It drops every pointer into the old match's
// records and leaves an empty map, which the rest of that snapshot fills.
void OnlineMirror::BeginMatch(const NetMessage& m) {
    ++mapsBuilt_;
    // Whatever a previous match left goes: records, bodies, fog, selection and armed skills.
    if (presenter_) presenter_->ClearMap();
    // The setup callback adds nothing: planets come from the server through NewPlanet.
    match_.StartCustomMatch([](Match&) {});
    spare_.clear();  // their records went with the old match
    netPlanets_.clear();
    planetIndex_.clear();
    netFleets_.clear();
    // Slots are found by localId - 1, so this list has to restart together with the match's
    // planets.
    planetStamp_.clear();
    onlineScans_.clear();
    // Event ids are compared with this; a value left from the last match would silence the new
    // one's events up to that id.
    lastEvent_ = 0;
    // Ids missing from the player list stay dead; ReadPlayers sets the listed ones later in the
    // same snapshot.
    match_.alive.fill(false);
    match_.teamAlliances = IsTeamMode(ModeOf(m));
    match_.teams.clear();
    for (const NetPlayer& p : m.players) match_.teams.push_back({p.id, p.team, p.commander});
    view_.palette.Configure(ModeOf(m), match_.teams);
    view_.ClearSelection();
    expired_ = false;
    notice_.clear();
    onlineMatch_ = true;
    onlineDone_ = false;
    match_.running = true;
    phase_ = OnlinePhase::Match;
}

// The roster and teams keep the message's order and length, while the per-player tables are
// indexed by id.
void OnlineMirror::ReadPlayers(const NetMessage& m) {
    players_ = m.players;
    view_.roster.resize(m.players.size());
    match_.teams.resize(m.players.size());
    for (size_t i = 0; i < m.players.size(); ++i) {
        const NetPlayer& p = m.players[i];
        view_.roster[i] = {p.id, p.team, p.commander, p.total};
        match_.teams[i] = {p.id, p.team, p.commander};
        // An id outside 1 to kMaxPlayers has no slot in the tables below, but it stays in the
        // lists above.
        if (p.id < 1 || p.id > kMaxPlayers) continue;
        match_.alive[p.id] = p.alive;
        match_.kills[p.id] = p.kills;
        match_.captures[p.id] = p.captures;
        match_.produced[p.id] = p.produced;
        match_.homeworlds[p.id] = p.homeworlds;
        match_.eliminations[p.id] = p.eliminations;
        match_.matchCommanders[p.id] = p.commander;
    }
}

int32_t OnlineMirror::LocalTeam() const {
    for (const NetPlayer& p : players_)
        if (p.id == view_.localPlayer) return p.team;
    return 0;
}

// Makes the local record, its id entries, its stamp slot and its body. Kind 1 is passed on as a
// flag to AddPlanet; kinds 2 and 3 get a cannon or shield structure here. MirrorPlanet fills in
// the rest right afterwards.
Planet& OnlineMirror::NewPlanet(const NetPlanet& r) {
    Planet& p = *match_.AddPlanet({r.x, 0, r.z}, r.size, r.owner, r.mother, r.kind == 1, r.ships);
    if (r.kind == 2) {
        p.cannon = true;
        p.name = "Cannon planet";
        match_.AddStructure(p, "cannon");
    } else if (r.kind == 3) {
        p.protector = true;
        p.name = "Shield planet";
        match_.AddStructure(p, "shield");
    }
    p.size = r.size;  // the server's size, whatever the skill planets have here
    p.rate = 0;       // the server produces
    p.netId = r.id;
    netPlanets_.emplace(r.id, &p);
    if (r.id >= 0 && r.id < kIndexedPlanetIds) {
        // Gaps are filled with null, which PlanetByNetId returns for ids not yet seen.
        if (size_t(r.id) >= planetIndex_.size()) planetIndex_.resize(size_t(r.id) + 1, nullptr);
        planetIndex_[size_t(r.id)] = &p;
    }
    // One slot per planet made, so that localId - 1 is a valid index when MirrorPlanets writes the
    // stamp.
    planetStamp_.push_back(0);
    if (presenter_) {
        presenter_->AddPlanetBody(p);
        // The test above zero keeps a planet without a home owner from matching a local player of
        // 0. The camera moves only when the planet's record is made, not on later snapshots.
        if (r.homeOwner == view_.localPlayer && r.homeOwner > 0) presenter_->FocusHome(p);
    }
    return p;
}

void OnlineMirror::MirrorPlanets(const NetMessage& m) {
    for (const NetPlanet& r : m.planets) {
        Planet* known = PlanetByNetId(r.id);
        const bool fresh = !known;
        Planet& p = fresh ? NewPlanet(r) : *known;
        planetStamp_[size_t(p.localId - 1)] = stamp_;
        MirrorPlanet(p, r, fresh);
    }
    // Planets the local player no longer sees leave the view and his discovery.
    const int32_t me = std::clamp(view_.localPlayer, 0, kMaxPlayers);
    // Planets not listed are hidden, not removed: the record, id and body stay and serve again
    // when the server lists the planet once more.
    for (auto& up : match_.planets) {
        Planet& p = *up;
        if (planetStamp_[size_t(p.localId - 1)] == stamp_) continue;
        p.shown = false;
        p.discovered[me] = false;
        p.scannedUntil[me] = 0;
    }
}

// Changes are detected by comparing the record with the message, so each test must run before its
// field is overwritten. A fresh planet raises no flash, since it has no earlier cooldown to
// compare.
void OnlineMirror::MirrorPlanet(Planet& p, const NetPlanet& r, bool fresh) {
    const double now = match_.time;
    const int32_t me = std::clamp(view_.localPlayer, 0, kMaxPlayers);
    if (r.owner != p.owner) {
        p.owner = r.owner;
        Emit(MatchEventKind::OwnerChanged, &p, r.owner);
    }
    // A cooldown that jumped up: the skill was just used from here.
    if (!fresh && p.hasStructure && p.cooldown + 1 < r.cooldown) Emit(MatchEventKind::StationFlash, &p, p.owner);
    view_.SetServerDefenseBonus(p, r.defenseBonus);
    p.ships = r.ships;
    p.homeOwner = r.homeOwner;
    p.mother = r.mother;
    // Stored after the jump test. Going from 2 to 30 counts as a use of the skill; going from 10
    // to 10.5 stays within the margin of 1.
    p.cooldown = r.cooldown;
    // captureElapsed is still the previous snapshot's value here. A capture last seen at 4.6 that
    // has now ended with the local player as owner is heard; one last seen at 3 is not.
    if (p.captureActive && !r.captureActive && r.owner == view_.localPlayer && p.captureElapsed >= kCaptureHeard)
        Emit(MatchEventKind::SoundCapture, &p, view_.localPlayer);
    p.captureActive = r.captureActive;
    p.captureElapsed = r.captureElapsed;
    p.captureReturnOwner = r.captureReturnOwner;
    // Remaining times become deadlines on the match clock: at time 100 with 2.5 left, the shield
    // lasts until 102.5 and runs out locally without another message.
    p.shieldUntil = now + r.shieldRemaining;
    p.discovered[me] = r.permanent;
    // Temporary sight is renewed by every snapshot that lists the planet: at time 50 it holds
    // until 50.3.
    p.scannedUntil[me] = r.permanent ? 0 : now + kSeenHold;
    p.empBlockedUntil[me] = now + r.empRemaining;
    // When the local player owns the planet, this overwrites the line above, so the owner's value
    // counts.
    if (p.owner > 0 && p.owner <= kMaxPlayers) p.empBlockedUntil[p.owner] = now + r.empOwnerRemaining;
    p.shown = true;
    p.crownShown = r.mother;
    // A fallen mother's station is switched off.
    if (p.hasStructure) p.structureActive = !(r.homeOwner > 0 && !r.mother);
    SyncAttackers(p, r.attackers);
}

// Gives a record from spare_ if there is one, otherwise a new one from the match. Either way it
// ends up in match_.fleets only when inFlight is true. The caller sets the ships and, for a fleet
// in flight, the server id.
Fleet* OnlineMirror::TakeFleet(int32_t owner, Planet* source, Planet* target, Vec3 pos, bool inFlight) {
    Fleet* f;
    if (!spare_.empty()) {
        f = spare_.back();
        spare_.pop_back();
        *f = Fleet{};
        // The record has just been blanked, so nothing of its former fleet survives.
        f->owner = owner;
        f->source = source;
        f->target = target;
        f->pos = pos;
        if (inFlight) {
            f->inFlight = true;
            match_.fleets.push_back(f);
        }
    } else {
        ++recordsMade_;
        f = match_.PlaceFleet(owner, source, target, pos, 0, 0);
        if (!inFlight) {
            // PlaceFleet has put the record at the end of the list. An attacker must not stay
            // there: it has no server id, so MirrorFleets would take it for a fleet that is gone
            // and return it while the planet still holds it.
            match_.fleets.pop_back();
            f->inFlight = false;
        }
    }
    return f;
}

// Only shelves the record. The caller must also drop it from the attackers or fleets list, or its
// next use would appear in both places.
void OnlineMirror::ReturnFleet(Fleet* f) {
    f->inFlight = false;
    f->ships = 0;
    spare_.push_back(f);
}

// Brings the number of fighters of each owner to his ship count, capped at kMaxAttackerBodies,
// then spreads the ships over them. An owner missing from forces has 0 ships and loses his
// fighters.
void OnlineMirror::SyncAttackers(Planet& planet, const std::vector<NetForce>& forces) {
    // Ships per owner: the last record of an owner counts.
    PerPlayer<int32_t> ships{}, have{};
    for (const NetForce& f : forces)
        if (f.owner >= 1 && f.owner <= kMaxPlayers) ships[f.owner] = std::max(0, f.ships);
    for (const Fleet* a : planet.attackers)
        if (a->owner >= 1 && a->owner <= kMaxPlayers) ++have[a->owner];
    for (int32_t owner = 1; owner <= kMaxPlayers; ++owner) {
        const int32_t count = std::min(ships[owner], kMaxAttackerBodies);
        if (have[owner] == count) continue;  // the usual snapshot: the same fighters
        ownerScratch_.clear();
        for (Fleet* a : planet.attackers)
            if (a->owner == owner) ownerScratch_.push_back(a);
        while (int32_t(ownerScratch_.size()) > count) {
            Fleet* last = ownerScratch_.back();
            ownerScratch_.pop_back();
            // Erasing one element keeps the others in order, so the remaining fighters hold their
            // places in the list.
            for (size_t i = planet.attackers.size(); i-- > 0;)
                if (planet.attackers[i] == last) {
                    planet.attackers.erase(planet.attackers.begin() + long(i));
                    break;
                }
            ReturnFleet(last);
        }
        while (int32_t(ownerScratch_.size()) < count) {
            Fleet* a = TakeFleet(owner, nullptr, &planet, planet.pos, false);
            planet.attackers.push_back(a);
            ownerScratch_.push_back(a);
        }
    }
    // Each owner's fighters share his ships; the first ones carry the remainder.
    PerPlayer<int32_t> index{};
    for (Fleet* a : planet.attackers) {
        const int32_t o = a->owner;
        if (o < 1 || o > kMaxPlayers) continue;
        const int32_t count = std::min(ships[o], kMaxAttackerBodies);
        const int32_t i = index[o]++;
        // 200 ships on 64 fighters give 3 each with 8 left over, so the first 8 carry 4 and the
        // other 56 carry 3. count is at least 1 here, because an owner with no ships had his
        // fighters removed above.
        a->ships = ships[o] / count + (i < ships[o] % count ? 1 : 0);
    }
}

// Works in three passes: stamp the known fleets that are listed, shelve those left unstamped, then
// update or create one record per listed id.
void OnlineMirror::MirrorFleets(const NetMessage& m) {
    // Fleets gone from the snapshot (landed, destroyed or out of sight) go first, so their
    // records serve the new ids of the same snapshot.
    for (const NetFleet& r : m.fleets) {
        auto it = netFleets_.find(r.id);
        if (it != netFleets_.end()) it->second.stamp = stamp_;
    }
    auto& fleets = match_.fleets;
    size_t keep = 0;
    for (size_t i = 0; i < fleets.size(); ++i) {
        Fleet* f = fleets[i];
        auto it = netFleets_.find(f->netId);
        if (it != netFleets_.end() && it->second.stamp == stamp_) {
            // Survivors move forward in place and keep their order; the resize after the loop cuts
            // off the rest.
            fleets[keep++] = f;
            continue;
        }
        if (it != netFleets_.end()) netFleets_.erase(it);
        ReturnFleet(f);
    }
    fleets.resize(keep);

    for (const NetFleet& r : m.fleets) {
        // Null when the id has no mirrored planet, which is why planets are mirrored first.
        Planet* source = PlanetByNetId(r.source);
        Planet* target = PlanetByNetId(r.target);
        auto it = netFleets_.find(r.id);
        if (it == netFleets_.end()) {
            Fleet* f = TakeFleet(r.owner, source, target, {r.x, 0, r.z}, true);
            f->netId = r.id;
            it = netFleets_.emplace(r.id, NetFleetEntry{f, stamp_}).first;
        }
        Fleet& f = *it->second.fleet;
        f.intercepting = r.intercepting;
        f.owner = r.owner;
        f.ships = r.ships;
        // For a known fleet only the goal is set; pos is left to slide there in UpdateOnlineFrame.
        // A new fleet starts with both at the same point.
        f.netPosition = {r.x, 0, r.z};
        f.source = source;  // unknown ends: no route drawn, no turning
        f.target = target;
        f.shown = true;
    }
}

void OnlineMirror::FeedFog(const NetMessage& m) {
    if (!presenter_) {
        // Without a presenter only the scan ids are remembered, with nothing drawn.
        for (const NetArea& s : m.scans)
            if (std::find(onlineScans_.begin(), onlineScans_.end(), s.id) == onlineScans_.end()) onlineScans_.push_back(s.id);
        return;
    }
    const int32_t me = view_.localPlayer;
    for (const NetArea& a : m.explored) presenter_->RevealExplored(me, a.x, a.z, a.radius);
    // Troop vision is replaced as a whole by each snapshot, so a message without any leaves none.
    presenter_->ClearTroopVision();
    if (m.troopVision)
        for (const NetArea& a : *m.troopVision) presenter_->RevealTroops(me, a.x, a.z, a.radius);
    for (const NetArea& s : m.scans) {
        if (std::find(onlineScans_.begin(), onlineScans_.end(), s.id) != onlineScans_.end()) continue;
        // A scan stays in several snapshots; its id is kept so that it is revealed only at its
        // first.
        onlineScans_.push_back(s.id);
        presenter_->RevealScan(me, s.x, s.z, s.radius, s.remaining);
    }
}

void OnlineMirror::PlayEvents(const NetMessage& m) {
    if (!m.events) return;
    for (const NetEvent& e : *m.events) {
        // Snapshots may repeat events: with 7 played, a list of 6, 7, 8 plays only 8. Ids must
        // ascend within a list, since a lower one after a higher one is skipped.
        if (e.id <= lastEvent_) continue;
        ShowOnlineEffect(e);
        lastEvent_ = e.id;
    }
}

// Events give positions instead of planet ids. A planet matches within 0.01 on both x and z,
// height is ignored, and hidden planets are found too.
Planet* OnlineMirror::PlanetAt(float x, float z) const {
    for (const auto& p : match_.planets)
        if (std::fabs(p->pos.x - x) <= 0.01f && std::fabs(p->pos.z - z) <= 0.01f) return p.get();
    return nullptr;
}

void OnlineMirror::Emit(MatchEventKind kind, const Planet* p, int32_t owner, int32_t other) {
    match_.events.push_back(Match::EventAt(kind, p, owner, other));
}

// For effects at a place and not at a planet: the event's planet field keeps its default.
void OnlineMirror::EmitAt(MatchEventKind kind, float x, float z, float radius, int32_t owner, int32_t other, int32_t value) {
    MatchEvent e{};
    e.kind = kind;
    e.pos = {x, 0, z};
    e.radius = radius;
    e.owner = owner;
    e.other = other;
    e.value = value;
    match_.events.push_back(e);
}

// Turns a server event into the match's own events; an unknown kind does nothing. For an EMP the
// value is a bit mask of witnesses, so local player 3 gives 1 << 3, or 8, and player 0 gives an
// empty mask.
void OnlineMirror::ShowOnlineEffect(const NetEvent& e) {
    const int32_t me = std::clamp(view_.localPlayer, 0, kMaxPlayers);
    if (e.kind == "cannon") {
        Planet* from = PlanetAt(e.x, e.z);
        Planet* to = PlanetAt(e.tx, e.tz);
        if (from && from->hasStructure) {
            // Aiming needs a known target, while the flash below needs only the station.
            if (to) Emit(MatchEventKind::StationAim, from, e.owner, to->localId);
            Emit(MatchEventKind::StationFlash, from, e.owner);
        }
        // A salvo needs both ends, for its distance and its impacts.
        if (!from || !to) return;
        // The salvo is drawn from a shot with no damage: the server lands the real one.
        CannonShot shot;
        shot.source = from;
        shot.target = to;
        shot.shooter = e.owner;
        shot.distance = std::sqrt((to->pos.x - from->pos.x) * (to->pos.x - from->pos.x) +
                                  (to->pos.z - from->pos.z) * (to->pos.z - from->pos.z));
        // The serial ties the CannonFired event to the CannonImpact events AdvanceSalvos raises
        // later.
        shot.serial = ++salvoSerial_;
        match_.cannonShots.push_back(shot);
        MatchEvent fired{};
        fired.kind = MatchEventKind::CannonFired;
        fired.serial = shot.serial;
        fired.planet = from->localId;
        fired.other = to->localId;
        fired.owner = e.owner;
        fired.pos = from->pos;
        match_.events.push_back(fired);
    } else if (e.kind == "emp") {
        // The server sent it to this player: he witnessed it.
        EmitAt(MatchEventKind::EmpEffect, e.x, e.z, MatchRules::SkillRadius, e.owner, 0, me > 0 ? 1 << me : 0);
    } else if (e.kind == "scan") {
        EmitAt(MatchEventKind::ScanEffect, e.x, e.z, MatchRules::SkillRadius, e.owner);
    } else if (e.kind == "intercept") {
        EmitAt(MatchEventKind::InterceptionFire, e.x, e.z, 0, e.owner, e.otherOwner);
    } else if (e.kind == "battle") {
        Planet* p = PlanetAt(e.x, e.z);
        // The first attacker stands for the attacking side; with no attackers mirrored, no fire is
        // shown.
        if (p && !p->attackers.empty()) Emit(MatchEventKind::BattleFire, p, p->attackers.front()->owner, p->owner);
    }
}

// Each shot has three shells. Shell 0 lands after the flight time, distance over ShellSpeed, and
// the next two one and two ShellIntervals later. A long frame can land several at once.
void OnlineMirror::AdvanceSalvos(float dt) {
    auto& shots = match_.cannonShots;
    size_t keep = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        CannonShot& s = shots[i];
        s.age += dt;
        for (int shell = 0; shell < 3; ++shell) {
            // One bit per shell, so each raises its impact once.
            if (s.hitMask & (1u << shell)) continue;
            if (s.age < MatchRules::ShellInterval * float(shell) + s.distance / MatchRules::ShellSpeed) continue;
            s.hitMask |= uint8_t(1u << shell);
            MatchEvent hit{};
            hit.kind = MatchEventKind::CannonImpact;
            hit.serial = s.serial;
            hit.value = shell;
            hit.planet = s.target ? s.target->localId : 0;
            match_.events.push_back(hit);
        }
        // Bits 1, 2 and 4 add up to 7: all three shells have landed and the shot is dropped.
        if (s.hitMask != 7) shots[keep++] = s;
    }
    shots.resize(keep);
}

void OnlineMirror::UpdateOnlineFrame(float dt, bool connected) {
    match_.AdvanceTime(dt);  // the clock runs on between snapshots: sight holds, shields, EMP blocks
    // The share of the remaining way covered this frame: about 0.28 at 1/60 s, 0.63 at 0.05 s. The
    // exponential makes two short frames cover as much as one of their combined length, so the
    // slide does not depend on frame rate.
    const float k = std::clamp(1.0f - std::exp(-20.0f * dt), 0.0f, 1.0f);
    for (Fleet* f : match_.fleets) f->pos = f->pos + (f->netPosition - f->pos) * k;
    match_.RecordsChanged();
    AdvanceSalvos(dt);
    view_.MuteAlarm(!connected);
}

// Texts for a match that is not done are for a player who fell while it goes on, since ShowResults
// is otherwise called only when it is done.
std::string OnlineMirror::ResultsTitle(GameMode mode, bool done, bool teamVictory, int32_t localTeam, bool localWinner) {
    switch (mode) {
        case GameMode::Invasion:
            if (!done) return "TWOJA MATKA UPADŁA — SOJUSZNICY WALCZĄ DALEJ";
            return teamVictory ? "INWAZJA ODPARTA — ZWYCIĘSTWO" : "OBRONA UPADŁA — PRZEGRANA";
        case GameMode::Teams2v2:
            if (teamVictory) return std::string("ZWYCIĘSTWO DRUŻYNY ") + (localTeam == 1 ? "A" : "B");
            return done ? "PRZEGRANA DRUŻYNY" : "TWOJA MATKA UPADŁA — DRUŻYNA WALCZY DALEJ";
        default:
            if (localWinner) return "ZWYCIĘSTWO";
            return done ? "PRZEGRANA" : "ZOSTAŁEŚ WYELIMINOWANY";
    }
}

void OnlineMirror::ShowResults(const NetMessage& m) {
    // onlineMatch_ stays set, so later snapshots still update this map instead of building a new
    // one.
    match_.running = false;
    phase_ = OnlinePhase::Results;
    view_.MatchEnded();  // the alarm falls silent, nothing stays armed
    // The test above zero keeps a match without a winner from counting as won by a local player of
    // 0.
    view_.status.Set(ResultsTitle(view_.mode, m.done, teamVictory_, LocalTeam(), m.winner == view_.localPlayer && m.winner > 0));
}

// Resets the player, mode and bot count to fixed values: player 1, Ffa, 3 bots. The planet and
// fleet records remain until the next BeginMatch.
void OnlineMirror::LeaveOnline() {
    // The hook may be empty, as in a mirror built without a connection.
    if (leave) leave();
    onlineMatch_ = false;
    roomCode_.clear();
    players_.clear();
    view_.roster.clear();
    view_.localPlayer = 1;
    view_.status.SetViewer(1);
    botCount_ = 3;
    view_.mode = GameMode::Ffa;
    teamVictory_ = false;
    match_.teams.clear();
    view_.palette.Configure(GameMode::Ffa, match_.teams);
    view_.MatchEnded();
    phase_ = OnlinePhase::Left;
}

}  // namespace vex
