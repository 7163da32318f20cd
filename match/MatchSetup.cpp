// Setting a match up: the records' defaults, the local match on a generated map, planets and
// their stations.
#include <algorithm>
#include <cmath>

#include "common/Random.h"
#include "match/Match.h"

namespace vex {
namespace {

uint32_t DeviceSeed() {
    // Only used when the host gives no seed source: a seed nobody can predict is the point.
    static uint64_t state = reinterpret_cast<uintptr_t>(&state) ^ 0x6A09E667F3BCC909ull;
    return static_cast<uint32_t>(SplitMix64(state));
}

}  // namespace

Match::Match() {
    for (auto& c : matchCommanders) c = -1;
    // Room for a busy match up front, so lists rarely grow while it runs.
    fleets.reserve(4096);
    events.reserve(1024);
    spaceSkirmishes.reserve(256);
    cannonShots.reserve(32);
    scanCircles.reserve(32);
}

// Fleets are raw pointers owned by the pool, so they are handed back here while the pool still
// exists.
Match::~Match() { ClearMatch(); }

void Match::ResetStatistics() {
    kills.fill(0);
    captures.fill(0);
    produced.fill(0);
    homeworlds.fill(0);
    eliminations.fill(0);
}

// Each fleet must be in exactly one list, in flight or among one planet's attackers, because both
// are destroyed here and a fleet in two would be destroyed twice. The event queue is not touched,
// so a MatchStarted raised just before survives.
void Match::ClearMatch() {
    spaceSkirmishes.clear();
    for (RouteForce& g : interceptionGroups) g.forces.clear();
    interceptionGroups.clear();
    // The two index maps hold positions in interceptionGroups and routePairs, so they must be
    // emptied together with them; a leftover entry would point past the end of the new list.
    groupIndex_.clear();
    routePairs.clear();
    activeGroups_.clear();
    routeIndex_.clear();
    cannonShots.clear();
    scanCircles.clear();
    for (Fleet* f : fleets) fleetPool_.Destroy(f);
    fleets.clear();
    // Attackers go back to the pool before the planets that list them are freed.
    for (auto& p : planets)
        for (Fleet* f : p->attackers) fleetPool_.Destroy(f);
    planets.clear();
    MarkFleetsMoved();
    MarkAttackersChanged();
}

// Order matters: the start event is queued ahead of whatever the new match raises, and statistics
// and alive flags are reset before lay runs, because AddMapPlanet fills in both. botCount and
// botPlayers are left as the caller set them.
void Match::StartCustomMatch(const std::function<void(Match&)>& lay) {
    // Leftovers of the previous match: battles, effects, the pending order, its records.
    Emit(MatchEventKind::MatchStarted);
    SetMatchCommanders();
    outcome = {};
    ResetStatistics();
    ClearMatch();
    alive.fill(false);
    lay(*this);
    UpdateMapBounds();
    Discover();
    running = true;
    botTimer = MatchRules::BotPeriod;
}

void Match::StartMatch(std::optional<int32_t> seed) {
    // Player numbers end at 8: more bots than that would write past every per-player array.
    botCount = std::clamp(botCount, 0, kMaxPlayers - 1);
    // A given seed wins, even 0, since presence is tested and not value; then the host's source,
    // then the fallback.
    const int32_t mapSeed = seed ? *seed : static_cast<int32_t>(freshSeed ? freshSeed() : DeviceSeed());
    botPlayers.clear();
    // Player 1 is not a bot, so a botCount of 3 gives bots 2, 3 and 4 on a map generated for 4
    // players.
    for (int32_t b = 2; b <= botCount + 1 && b <= kMaxPlayers; ++b) botPlayers.push_back(b);
    StartCustomMatch([&](Match& m) {
        for (const StarMap::Node& n : StarMap::Generate(botCount + 1, mapSeed))
            m.AddMapPlanet(n.position, n.size, n.owner, n.owner > 0, n.kind, n.ships);
    });
}

// The returned pointer stays valid as more planets are added, because the list holds owning
// pointers and growing it does not move the planets themselves.
Planet* Match::AddPlanet(Vec3 position, float size, int32_t owner, bool mother, bool emp, int32_t ships) {
    auto planet = std::make_unique<Planet>();
    Planet& p = *planet;
    p.owner = owner;
    p.ships = ships;
    // Ids are list position plus one, and PlanetById relies on it, so planets must not be
    // reordered or removed singly during a match.
    p.localId = static_cast<int32_t>(planets.size()) + 1;
    p.homeOwner = mother ? owner : 0;
    p.mother = mother;
    p.emp = emp;
    // The size is replaced before the rate is worked out from it. A mother keeps the size it was
    // given, even when emp is set.
    if (emp && !mother) size = StarMap::SpecialPlanetSize;
    p.size = size;
    p.pos = position;
    p.rate = StarMap::ProductionRate(size, mother, emp);
    p.name = mother ? "Mother planet" : (emp ? "EMP planet" : "Planet");
    p.crownShown = mother;
    p.attackers.reserve(64);
    planets.push_back(std::move(planet));
    MarkAttackersChanged();
    if (mother)
        AddStructure(p, "mother");
    else if (emp)
        AddStructure(p, "emp");
    UpdateMapBounds();
    return &p;
}

// EMP is passed to AddPlanet, which adds its station itself; cannon and shield are set afterwards,
// and their AddStructure call replaces the size and rate AddPlanet chose.
Planet* Match::AddMapPlanet(Vec3 position, float size, int32_t owner, bool mother, int32_t kind, int32_t ships) {
    Planet* p = AddPlanet(position, size, owner, mother, kind == 1, ships);
    if (kind == 2) {
        p->cannon = true;
        p->name = "Cannon planet";
        AddStructure(*p, "cannon");
    } else if (kind == 3) {
        p->protector = true;
        p->name = "Shield planet";
        AddStructure(*p, "shield");
    }
    // Owners outside 1 to kMaxPlayers get no place in the match, which also keeps the per-player
    // arrays within range.
    if (owner > 0 && owner <= kMaxPlayers) {
        alive[owner] = true;
        if (mother) homeworlds[owner] = 1;
    }
    return p;
}

// A mother's station only sets the two flags; the three skill kinds also overwrite size, rate and
// reserve, so call this after those are filled in.
void Match::AddStructure(Planet& p, const char* kind) {
    const std::string k = kind;
    if (k == "emp" || k == "cannon" || k == "shield") {
        p.size = StarMap::SpecialPlanetSize;  // skill planets never produce
        p.rate = 0;
        p.reserve = 0;
    }
    p.hasStructure = true;
    p.structureActive = true;
}

void Match::UpdateMapBounds() {
    if (planets.empty()) return;
    // Starts from the first planet and not from zero, so a map lying wholly off the origin is not
    // stretched to reach it.
    float minX = planets[0]->pos.x, maxX = minX, minZ = planets[0]->pos.z, maxZ = minZ;
    for (auto& p : planets) {
        minX = std::min(minX, p->pos.x);
        maxX = std::max(maxX, p->pos.x);
        minZ = std::min(minZ, p->pos.z);
        maxZ = std::max(maxZ, p->pos.z);
    }
    fleetGrid_.SetBounds(minX, minZ, maxX, maxZ);
    // New bounds change which cell a point falls in, so buckets built for the old ones cannot be
    // used.
    MarkFleetsMoved();
}

Planet* Match::PlanetById(int32_t localId) const {
    // Valid ids run from 1 to the planet count; 0, which events use for no planet, gives null.
    if (localId < 1 || localId > static_cast<int32_t>(planets.size())) return nullptr;
    return planets[localId - 1].get();
}

bool Match::IsBot(int32_t player) const {
    return std::find(botPlayers.begin(), botPlayers.end(), player) != botPlayers.end();
}

Fleet* Match::NewFleet() {
    Fleet* f = fleetPool_.Create();
    // The counter is not reset between matches, so a new match does not start over with serials an
    // earlier one used.
    f->serial = nextSerial_++;
    return f;
}

// Does not take the pointer out of any list; the caller unlinks it first, as Send does with
// RemoveAttacker.
void Match::DestroyFleet(Fleet* f) {
    fleetPool_.Destroy(f);
    MarkFleetsMoved();
}

Fleet* Match::PlaceFleet(int32_t owner, Planet* source, Planet* target, Vec3 pos, int32_t ships, float delay) {
    Fleet* f = NewFleet();
    f->owner = owner;
    f->source = source;
    f->target = target;
    f->pos = pos;
    f->ships = ships;
    f->delay = delay;
    f->inFlight = true;
    fleets.push_back(f);
    MarkFleetsMoved();
    return f;
}

// The fleet is not added to the in-flight list here; it is handed straight to Arrive with the
// planet as both source and target.
void Match::PlaceArrivingFleet(int32_t owner, Planet& at, int32_t ships) {
    Fleet* f = NewFleet();
    f->owner = owner;
    f->source = &at;
    f->target = &at;
    f->pos = at.pos;
    f->ships = ships;
    Arrive(*f);
}

MatchEvent Match::EventAt(MatchEventKind kind, const Planet* p, int32_t owner, int32_t other) {
    // Without a planet, the id stays 0 and the position keeps its default.
    MatchEvent e{};
    e.kind = kind;
    if (p) {
        e.planet = p->localId;
        e.pos = p->pos;
    }
    e.owner = owner;
    e.other = other;
    return e;
}

// The event goes to the back of the queue, and Send relies on that to fill in the serial right
// after the call.
void Match::Emit(MatchEventKind kind, const Planet* p, int32_t owner, int32_t other) { events.push_back(EventAt(kind, p, owner, other)); }

void Match::EmitAt(MatchEventKind kind, Vec3 pos, float radius, int32_t owner, int32_t other) {
    MatchEvent e{};
    e.kind = kind;
    e.pos = pos;
    e.radius = radius;
    e.owner = owner;
    e.other = other;
    events.push_back(e);
}

}  // namespace vex
