// Battles in space: hostile fleets flying one route in opposite directions meet and fight in
// half-second volleys; the fleets held in a battle do not move.
#include <algorithm>
#include <cmath>

#include "match/Match.h"

namespace vex {

int64_t Match::RouteKey(const Planet& source, const Planet& target, int32_t owner) {
    return (static_cast<int64_t>(source.localId) << 32) | (static_cast<int64_t>(target.localId) << 8) |
           static_cast<int64_t>(owner);
}

const RouteForce* Match::FindGroup(int64_t key) const {
    auto it = groupIndex_.find(key);
    return it == groupIndex_.end() ? nullptr : &interceptionGroups[it->second];
}

RouteForce& Match::GroupFor(Fleet& f) {
    const int64_t key = RouteKey(*f.source, *f.target, f.owner);
    // A fleet's route never changes, so the group found once is remembered on the fleet.
    if (f.routeGroup >= 0 && f.routeGroup < static_cast<int32_t>(interceptionGroups.size()) &&
        interceptionGroups[f.routeGroup].key == key)
        return interceptionGroups[f.routeGroup];
    auto [it, added] = groupIndex_.try_emplace(key, static_cast<int32_t>(interceptionGroups.size()));
    if (added) {
        RouteForce g;
        g.key = key;
        g.source = f.source;
        g.target = f.target;
        g.owner = f.owner;
        interceptionGroups.push_back(std::move(g));
    }
    f.routeGroup = it->second;
    return interceptionGroups[it->second];
}

void Match::UpdateInterceptions(float dt) {
    // A new stamp empties the set of fleets already claimed by a battle this frame.
    ++claimStamp_;
    for (RouteForce& g : interceptionGroups) g.forces.clear();
    for (Fleet* f : fleets) {
        f->intercepting = false;
        if (!f->inFlight || f->ships < 1 || f->delay > 0 || !f->source || !f->target || f->source == f->target) continue;
        GroupFor(*f).forces.push_back(f);
    }
    OpenSpaceBattles(dt);
    ResolveSpaceBattles(dt);
}

namespace {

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
    for (size_t gi = 0; gi < interceptionGroups.size(); ++gi) {
        const RouteForce& g = interceptionGroups[gi];
        if (g.forces.empty() || g.source->localId >= g.target->localId) continue;
        for (int32_t o = 1; o <= kMaxPlayers; ++o) {
            if (AreAllies(g.owner, o)) continue;
            const RouteForce* opposite = FindGroup(RouteKey(*g.target, *g.source, o));
            if (!opposite || opposite->forces.empty()) continue;
            bool open = false;
            for (const SpaceSkirmish& s : spaceSkirmishes)
                if (s.source == g.source && s.target == g.target && s.a == g.owner && s.b == o) open = true;
            if (open) continue;
            Fleet* leadA = Nearest(g.forces, g.target->pos);
            Fleet* leadB = Nearest(opposite->forces, g.source->pos);
            const float reach = (TravelSpeed(g.owner) + TravelSpeed(o)) * dt + 1;
            if (!Within(leadA->pos, leadB->pos, reach)) continue;
            const Vec3 mid = (leadA->pos + leadB->pos) * 0.5f;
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
            spaceSkirmishes.push_back(s);
        }
    }
}

void Match::Collect(int32_t owner, const Planet* source, const Planet* target, Vec3 pos, std::vector<Fleet*>& out) {
    out.clear();
    const RouteForce* g = FindGroup(RouteKey(*source, *target, owner));
    if (!g) return;
    for (Fleet* f : g->forces)
        if (f->claimedFrame != claimStamp_ && f->ships > 0 && Within(f->pos, pos, 1.8f)) out.push_back(f);
}

void Match::ResolveSpaceBattles(float dt) {
    for (size_t i = 0; i < spaceSkirmishes.size(); ++i) {
        SpaceSkirmish& s = spaceSkirmishes[i];
        Collect(s.a, s.source, s.target, s.pos, sideA_);
        Collect(s.b, s.target, s.source, s.pos, sideB_);
        int32_t A = Count(sideA_), B = Count(sideB_);
        if (A == 0 || B == 0) {
            spaceSkirmishes.erase(spaceSkirmishes.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        for (Fleet* f : sideA_) f->claimedFrame = claimStamp_, f->intercepting = true;
        for (Fleet* f : sideB_) f->claimedFrame = claimStamp_, f->intercepting = true;
        s.damage = std::max(s.damage, static_cast<int32_t>(std::ceil(static_cast<float>(std::min(A, B)) * 0.25f)));
        s.clock += dt;
        while (s.clock >= MatchRules::VolleyPeriod && A > 0 && B > 0) {
            s.clock -= MatchRules::VolleyPeriod;
            const int32_t loss = std::min({A, B, s.damage});
            Damage(sideA_, loss);
            Damage(sideB_, loss);
            kills[std::clamp(s.a, 0, kMaxPlayers)] += loss;
            kills[std::clamp(s.b, 0, kMaxPlayers)] += loss;
            if (s.a == localPlayer || s.b == localPlayer || TroopsSee(s.pos, localPlayer))
                EmitAt(MatchEventKind::InterceptionFire, s.pos, 0, s.a, s.b);
            A -= loss;
            B -= loss;
        }
        s.shipsA = A;
        s.shipsB = B;
        if (A > 0 && B > 0) continue;
        for (Fleet* f : sideA_) f->intercepting = false;
        for (Fleet* f : sideB_) f->intercepting = false;
        spaceSkirmishes.erase(spaceSkirmishes.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
}

}  // namespace vex
