// Fog of war: a player sees what his planets discovered, what his scans show and whatever his
// troops are close to. Only visible planets can be ordered to, shot at or chosen by bots.
#include <algorithm>

#include "match/Match.h"

namespace vex {

void Match::EnsureFleetGrid(int32_t owner) const { fleetGrid_.Ensure(owner, fleets); }

// Rebuilds, per owner, the list of planets where he has waiting ships. It returns early while the
// flag is clear, so a change to the attackers must set the flag or sight uses stale lists.
void Match::EnsureAttackerPlanets() const {
    if (!attackerPlanetsDirty_) return;
    for (auto& list : attackerPlanets_) list.clear();
    for (const auto& p : planets) {
        // One bit per owner lists a planet once however many fleets he has there: owners 2, 2 and
        // 4 give mask 20, so it joins lists 2 and 4.
        uint16_t mask = 0;
        for (const Fleet* a : p->attackers)
            if (a->ships > 0 && a->owner >= 0 && a->owner <= kMaxPlayers) mask |= static_cast<uint16_t>(1u << a->owner);
        for (int32_t o = 0; o <= kMaxPlayers; ++o)
            if (mask & (1u << o)) attackerPlanets_[o].push_back(p.get());
    }
    attackerPlanetsDirty_ = false;
}

// Ships waiting at a planet see 6 around its centre, flying fleets only 3. The range check must
// come first because owner indexes the lists.
bool Match::TroopsSee(Vec3 point, int32_t owner) const {
    if (owner < 0 || owner > kMaxPlayers) return false;
    EnsureAttackerPlanets();
    for (const Planet* p : attackerPlanets_[owner])
        if (Within(p->pos, point, 6.0f)) return true;
    EnsureFleetGrid(owner);
    return fleetGrid_.FindWithin(point, owner, 3.0f) != nullptr;
}

bool Match::VisibleTo(const Planet& p, int32_t owner) const {
    if (owner < 0 || owner > kMaxPlayers) return false;
    // A scan ends at its exact time: scannedUntil 12 no longer shows the planet when time is 12.
    if (p.discovered[owner] || p.scannedUntil[owner] > time) return true;
    return TroopsSee(p.pos, owner);
}

bool Match::SeesPoint(int32_t player, Vec3 point) const {
    for (const auto& p : planets)
        if (p->owner == player && Within(p->pos, point, 10.0f)) return true;
    return TroopsSee(point, player);
}

void Match::OwnedPlanets(int32_t player, std::vector<Planet*>& out) const {
    out.clear();
    for (const auto& p : planets)
        if (p->owner == player) out.push_back(p.get());
}

// Answers for all fleets at once what SeesPoint answers for one point. The caller must pass the
// player's own planets in owned, since they supply the widest reach.
void Match::FleetsSeenBy(int32_t player, const std::vector<Planet*>& owned, std::vector<char>& seen) const {
    seen.resize(fleets.size());
    if (player < 0 || player > kMaxPlayers) {
        std::fill(seen.begin(), seen.end(), 0);
        return;
    }
    EnsureAttackerPlanets();
    EnsureFleetGrid(player);
    // The few planet centres that reveal fleets around them, with their reach, side by side.
    sightCentres_.clear();
    // Reaches are stored squared: 100 is the 10 of SeesPoint and 36 the 6 of TroopsSee.
    for (const Planet* p : owned) sightCentres_.push_back({p->pos.x, p->pos.z, 100.0f});
    for (const Planet* p : attackerPlanets_[player]) sightCentres_.push_back({p->pos.x, p->pos.z, 36.0f});
    const Fleet* watcher = nullptr;
    for (size_t i = 0; i < fleets.size(); ++i) {
        const Fleet& f = *fleets[i];
        bool shown = f.inFlight && f.ships > 0 && f.owner == player;
        if (f.inFlight && f.ships > 0 && !shown) {
            for (const SightCentre& c : sightCentres_) {
                const float dx = c.x - f.pos.x, dz = c.z - f.pos.z;
                if (dx * dx + dz * dz <= c.reachSq) {
                    shown = true;
                    break;
                }
            }
            if (!shown) {
                // Fleets of one order fly together and stand together in the list: the watcher
                // that saw the previous fleet almost always sees this one too.
                if (watcher && watcher->inFlight && watcher->ships > 0 && watcher->owner == player &&
                    Within(watcher->pos, f.pos, 3.0f))
                    shown = true;
                else if (const Fleet* w = fleetGrid_.FindWithin(f.pos, player, 3.0f)) {
                    // Remembered only for this call. If it fails for a later fleet the grid is
                    // searched again, so the shortcut can't hide anything.
                    watcher = w;
                    shown = true;
                }
            }
        }
        seen[i] = shown;
    }
}

// The owned list goes through a shared scratch member, so two calls on one match must not overlap.
void Match::SeenBy(int32_t player, std::vector<char>& planetsSeen, std::vector<char>& fleetsSeen) const {
    planetsSeen.resize(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) planetsSeen[i] = VisibleTo(*planets[i], player);
    OwnedPlanets(player, ownedScratch_);
    FleetsSeenBy(player, ownedScratch_, fleetsSeen);
}

// Marks the neighbours of each living player's planets as discovered. Flags are only set here, so
// a planet stays discovered after the one that revealed it is lost.
void Match::Discover() {
    neighbours_.Ensure(planets);
    // Player 1 comes before the bots, so 3 bots make 4 the last player.
    const int32_t last = std::min(botCount + 1, kMaxPlayers);
    for (size_t i = 0; i < planets.size(); ++i) {
        const int32_t player = planets[i]->owner;
        if (player < 1 || player > last || !alive[player]) continue;
        for (const int32_t* j = neighbours_.Begin(i); j != neighbours_.End(i); ++j) planets[*j]->discovered[player] = true;
    }
}

}  // namespace vex
