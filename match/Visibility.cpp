// Fog of war: a player sees what his planets discovered, what his scans show and whatever his
// troops are close to. Only visible planets can be ordered to, shot at or chosen by bots.
#include <algorithm>

#include "match/Match.h"

namespace vex {

void Match::EnsureFleetGrid() const {
    if (!fleetGridDirty_) return;
    fleetGrid_.Build(fleets);
    fleetGridDirty_ = false;
}

void Match::EnsureAttackerMasks() const {
    if (!attackerMaskDirty_) return;
    attackerMask_.assign(planets.size(), 0);
    for (size_t i = 0; i < planets.size(); ++i)
        for (const Fleet* a : planets[i]->attackers)
            if (a->ships > 0 && a->owner >= 0 && a->owner <= kMaxPlayers) attackerMask_[i] |= static_cast<uint16_t>(1u << a->owner);
    attackerMaskDirty_ = false;
}

bool Match::TroopsSee(Vec3 point, int32_t owner) const {
    if (owner < 0 || owner > kMaxPlayers) return false;
    EnsureAttackerMasks();
    const uint16_t bit = static_cast<uint16_t>(1u << owner);
    for (size_t i = 0; i < planets.size(); ++i)
        if ((attackerMask_[i] & bit) && Within(planets[i]->pos, point, 6.0f)) return true;
    EnsureFleetGrid();
    return fleetGrid_.AnyWithin(point, owner, 3.0f);
}

bool Match::VisibleTo(const Planet& p, int32_t owner) const {
    if (owner < 0 || owner > kMaxPlayers) return false;
    if (p.discovered[owner] || p.scannedUntil[owner] > time) return true;
    if (onlineMatch) return false;
    return TroopsSee(p.pos, owner);
}

bool Match::DefenseWorldVisible(const Planet* p) const { return p && p->shown && VisibleTo(*p, localPlayer); }

void Match::RefreshVisibility() {
    // Discovery: every owned planet uncovers what lies within 10 of it, for good.
    for (int32_t player = 1; player <= botCount + 1 && player <= kMaxPlayers; ++player) {
        if (!alive[player]) continue;
        for (const auto& q : planets) {
            if (q->owner != player) continue;
            for (auto& other : planets)
                if (Within(other->pos, q->pos, 10.0f)) other->discovered[player] = true;
        }
    }

    for (auto& p : planets) p->shown = VisibleTo(*p, localPlayer);

    localPlanets_.clear();
    for (auto& p : planets)
        if (p->owner == localPlayer) localPlanets_.push_back(p.get());
    for (Fleet* f : fleets) {
        if (!f->inFlight) continue;
        bool shown = f->ships > 0 && f->owner == localPlayer;
        if (!shown && f->ships > 0) {
            for (const Planet* p : localPlanets_)
                if (Within(p->pos, f->pos, 10.0f)) {
                    shown = true;
                    break;
                }
            if (!shown) shown = TroopsSee(f->pos, localPlayer);
        }
        f->shown = shown;
    }
}

}  // namespace vex
