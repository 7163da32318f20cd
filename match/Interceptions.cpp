// Battles in space: hostile fleets flying one route in opposite directions meet and fight in
// half-second volleys; the fleets held in a battle do not move.
#include <algorithm>
#include <cmath>

#include "match/Match.h"

namespace vex {

// Packs a one-way route and its owner into one number: source id in the high half, target id from
// bit 8 up, owner in the low byte. Source 3, target 7, owner 2 gives 3 * 2^32 + 7 * 256 + 2 =
// 12884903682. The reverse flight gets a different key. Keys stay distinct only while the owner
// fits in 8 bits and the target id in the 24 above it.
int64_t Match::RouteKey(const Planet& source, const Planet& target, int32_t owner) {
    return (static_cast<int64_t>(source.localId) << 32) | (static_cast<int64_t>(target.localId) << 8) |
           static_cast<int64_t>(owner);
}

const RouteForce* Match::FindGroup(int64_t key) const {
    auto it = groupIndex_.find(key);
    return it == groupIndex_.end() ? nullptr : &interceptionGroups[it->second];
}

// Returns the group of the fleet's owner and direction, creating it on first use. The reference
// points into interceptionGroups, so a later call that adds a group may invalidate it; use it
// before calling again.
RouteForce& Match::GroupFor(Fleet& f) {
    // A fleet's route never changes, so the group found once is remembered on the fleet.
    if (f.routeGroup >= 0 && f.routeGroup < static_cast<int32_t>(interceptionGroups.size())) {
        RouteForce& g = interceptionGroups[f.routeGroup];
        // The remembered index may point at another group once the list has been cleared and
        // refilled, so owner and both planets must match before it is used.
        if (g.owner == f.owner && g.source == f.source && g.target == f.target) return g;
    }
    const int64_t key = RouteKey(*f.source, *f.target, f.owner);
    // The value stored is the index the new group will take, so nothing else may be appended to
    // interceptionGroups before the push_back below.
    auto [it, added] = groupIndex_.try_emplace(key, static_cast<int32_t>(interceptionGroups.size()));
    if (added) {
        RouteForce g;
        g.key = key;
        g.source = f.source;
        g.target = f.target;
        g.owner = f.owner;
        // Both directions share one route pair, keyed by the lower id first: 3 to 7 and 7 to 3
        // both become (3, 7). Slot 0 then holds groups flying from low to high and slot 1 those
        // flying back, which is how OpenSpaceBattles finds the opponents.
        const Planet* low = f.source->localId < f.target->localId ? f.source : f.target;
        const Planet* high = low == f.source ? f.target : f.source;
        const int64_t pairKey = (static_cast<int64_t>(low->localId) << 32) | static_cast<int64_t>(static_cast<uint32_t>(high->localId));
        auto [pair, newPair] = routeIndex_.try_emplace(pairKey, static_cast<int32_t>(routePairs.size()));
        if (newPair) routePairs.emplace_back();
        g.route = pair->second;
        if (f.owner >= 0 && f.owner <= kMaxPlayers)
            routePairs[g.route].groups[low == f.source ? 0 : 1][f.owner] = it->second;
        interceptionGroups.push_back(std::move(g));
    }
    f.routeGroup = it->second;
    return interceptionGroups[it->second];
}

// Regroups the fleets by route from scratch each frame, then opens battles where opposing groups
// meet and resolves the open ones. Opening comes first, so a battle that starts now already
// gathers fleets and counts dt in the same frame.
void Match::UpdateInterceptions(float dt) {
    // A new stamp empties the set of fleets already claimed by a battle this frame.
    ++claimStamp_;
    // Only the groups used last frame can hold fleets, so only they are emptied. This has to
    // happen before the pass below, which takes an empty list to mean not yet active.
    for (int32_t gi : activeGroups_) interceptionGroups[gi].forces.clear();
    activeGroups_.clear();
    for (Fleet* f : fleets) {
        f->intercepting = false;
        // Fleets still waiting out their launch delay cannot fight, and one whose source is its
        // target has no route to meet anyone on.
        if (!f->inFlight || f->ships < 1 || f->delay > 0 || !f->source || !f->target || f->source == f->target) continue;
        RouteForce& g = GroupFor(*f);
        if (g.forces.empty()) activeGroups_.push_back(f->routeGroup);
        g.forces.push_back(f);
    }
    // Only groups with fleets this frame can fight; visit them in the groups' creation order.
    std::sort(activeGroups_.begin(), activeGroups_.end());
    // Alliances and speeds are worked out once per frame into tables, since the battle loops ask
    // for them per group and opponent.
    for (int32_t a = 0; a <= kMaxPlayers; ++a)
        for (int32_t b = 0; b <= kMaxPlayers; ++b) allied_[a][b] = AreAllies(a, b);
    for (int32_t o = 0; o <= kMaxPlayers; ++o) speed_[o] = TravelSpeed(o);
    OpenSpaceBattles(dt);
    ResolveSpaceBattles(dt);
}

namespace {

// Null only for an empty list. On equal distances the earlier fleet wins, so the result follows
// list order.
Fleet* Nearest(const std::vector<Fleet*>& forces, Vec3 point) {
    Fleet* best = nullptr;
    float bestSq = 0;
    for (Fleet* f : forces) {
        float sq = SqrDistance(f->pos, point);
        if (!best || sq < bestSq) {
            best = f;
            bestSq = sq;
        }
    }
    return best;
}

int32_t Count(const std::vector<Fleet*>& side) {
    int32_t n = 0;
    for (const Fleet* f : side) n += f->ships;
    return n;
}

// Takes the loss from the front of the list: a loss of 2 on one-ship fleets empties the first two.
// Emptied fleets stay in the list with 0 ships; Collect and the next regrouping pass over them.
void Damage(std::vector<Fleet*>& side, int32_t loss) {
    for (Fleet* f : side) {
        if (loss <= 0) break;
        int32_t take = std::min(f->ships, loss);
        f->ships -= take;
        loss -= take;
    }
}

}  // namespace

void Match::OpenSpaceBattles(float dt) {
    // Index loop: opening battles never adds groups, but keep it safe against reallocation.
    for (int32_t gi : activeGroups_) {
        const RouteForce& g = interceptionGroups[gi];
        // Only the low-to-high group opens battles, so a meeting is not opened a second time from
        // the other side.
        if (g.source->localId >= g.target->localId) continue;
        const int32_t owner = std::clamp(g.owner, 0, kMaxPlayers);
        Fleet* leadA = nullptr;
        for (int32_t o = 1; o <= kMaxPlayers; ++o) {
            if (allied_[owner][o]) continue;
            // The group is on its route's first direction (lower id first); the other faces it.
            const int32_t oppositeIndex = g.route >= 0 ? routePairs[g.route].groups[1][o] : -1;
            if (oppositeIndex < 0) continue;
            const RouteForce* opposite = &interceptionGroups[oppositeIndex];
            if (opposite->forces.empty()) continue;
            if (g.openBattles & (1u << o)) continue;  // one battle per route, owners and direction
            if (!leadA) leadA = Nearest(g.forces, g.target->pos);
            Fleet* leadB = Nearest(opposite->forces, g.source->pos);
            // Two fleets flying at each other close the gap by the sum of their speeds times dt,
            // so a fixed distance could let fast ones pass through between frames. With speeds of
            // 2 each and dt 0.05 the reach is 0.2 + 1 = 1.2.
            const float reach = (speed_[owner] + speed_[o]) * dt + 1;
            if (!Within(leadA->pos, leadB->pos, reach)) continue;
            const Vec3 mid = (leadA->pos + leadB->pos) * 0.5f;
            // No battle opens too close to either planet: for a size of 1.5 the midpoint must be
            // at least 0.9 + 0.3 = 1.2 from its centre.
            const float clearSource = g.source->size * 0.6f + 0.3f;
            const float clearTarget = g.target->size * 0.6f + 0.3f;
            if (SqrDistance(mid, g.source->pos) < clearSource * clearSource) continue;
            if (SqrDistance(mid, g.target->pos) < clearTarget * clearTarget) continue;
            SpaceSkirmish s;
            s.source = g.source;
            s.target = g.target;
            s.a = g.owner;
            s.b = o;
            s.pos = mid;
            s.group = static_cast<int32_t>(gi);
            s.groupB = oppositeIndex;
            spaceSkirmishes.push_back(s);
            // The bit stays set across frames until EndSpaceBattle clears it, which keeps this
            // pair from opening a second battle meanwhile.
            interceptionGroups[gi].openBattles |= static_cast<uint16_t>(1u << o);
        }
    }
}

// Fleets claimed by a battle earlier in the list this frame are left out, so no fleet fights twice
// in a frame. Fleets that come within 1.8 later join a battle already under way.
void Match::Collect(int32_t group, Vec3 pos, std::vector<Fleet*>& out) {
    out.clear();
    if (group < 0 || group >= static_cast<int32_t>(interceptionGroups.size())) return;
    const RouteForce* g = &interceptionGroups[group];
    for (Fleet* f : g->forces)
        if (f->claimedFrame != claimStamp_ && f->ships > 0 && Within(f->pos, pos, 1.8f)) out.push_back(f);
}

void Match::EndSpaceBattle(SpaceSkirmish& s) {
    if (s.group >= 0 && s.group < static_cast<int32_t>(interceptionGroups.size()))
        interceptionGroups[s.group].openBattles &= static_cast<uint16_t>(~(1u << s.b));
    s.source = nullptr;  // marked; the list is compacted after the pass, keeping its order
}

void Match::ResolveSpaceBattles(float dt) {
    bool ended = false;
    for (size_t i = 0; i < spaceSkirmishes.size(); ++i) {
        SpaceSkirmish& s = spaceSkirmishes[i];
        Collect(s.group, s.pos, sideA_);
        Collect(s.groupB, s.pos, sideB_);
        int32_t A = Count(sideA_), B = Count(sideB_);
        if (A == 0 || B == 0) {
            EndSpaceBattle(s);
            ended = true;
            continue;
        }
        for (Fleet* f : sideA_) f->claimedFrame = claimStamp_, f->intercepting = true;
        for (Fleet* f : sideB_) f->claimedFrame = claimStamp_, f->intercepting = true;
        // Volley damage is a quarter of the smaller side, rounded up: 10 against 6 gives 1.5, so
        // 2. It may grow with reinforcements but does not shrink as ships are lost, so battles do
        // not tail off into ever smaller volleys.
        s.damage = std::max(s.damage, static_cast<int32_t>(std::ceil(static_cast<float>(std::min(A, B)) * 0.25f)));
        s.clock += dt;
        // A long frame fires several volleys: a clock of 1.2 fires two and carries 0.2 over.
        while (s.clock >= MatchRules::VolleyPeriod && A > 0 && B > 0) {
            s.clock -= MatchRules::VolleyPeriod;
            // Both sides lose the same number, capped by the smaller one, so neither count goes
            // below zero. 10 against 6 at damage 2 ends after three volleys with 4 against 0.
            const int32_t loss = std::min({A, B, s.damage});
            Damage(sideA_, loss);
            Damage(sideB_, loss);
            kills[std::clamp(s.a, 0, kMaxPlayers)] += loss;
            kills[std::clamp(s.b, 0, kMaxPlayers)] += loss;
            EmitAt(MatchEventKind::InterceptionFire, s.pos, 0, s.a, s.b);
            A -= loss;
            B -= loss;
        }
        s.shipsA = A;
        s.shipsB = B;
        if (A > 0 && B > 0) continue;
        // Survivors are released at once instead of staying held until the next regrouping, but
        // their claim stands, so no later battle takes them this frame.
        for (Fleet* f : sideA_) f->intercepting = false;
        for (Fleet* f : sideB_) f->intercepting = false;
        EndSpaceBattle(s);
        ended = true;
    }
    if (ended)
        spaceSkirmishes.erase(std::remove_if(spaceSkirmishes.begin(), spaceSkirmishes.end(),
                                             [](const SpaceSkirmish& s) { return s.source == nullptr; }),
                              spaceSkirmishes.end());
}

}  // namespace vex
