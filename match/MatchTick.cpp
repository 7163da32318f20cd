// The tick: production, battles in space, flight and arrival, battles at planets every 0.7 s,
// cannon shells and capture holds.
#include <algorithm>
#include <cmath>

#include "match/Match.h"

namespace vex {

void Match::AdvanceTime(float dt) {
    time += dt;
    ++frame;
}

// Capture holds advance last so they see the attackers that this frame's landings and battles left
// behind, since a planet with attackers pauses its hold.
void Match::TickSimulation(float dt) {
    ProducePlanets(dt);
    UpdateInterceptions(dt);
    MoveFleets(dt);
    FightPlanetBattles(dt);
    AdvanceCannonShots(dt);
    for (auto& p : planets) AdvanceMotherCapture(*p, dt);
    // Scan circles that ran out no longer open the fog.
    scanCircles.erase(std::remove_if(scanCircles.begin(), scanCircles.end(),
                                     [&](const ScanCircle& c) { return c.until <= time; }),
                      scanCircles.end());
}

void Match::ProducePlanets(float dt) {
    for (auto& planet : planets) {
        Planet& p = *planet;
        p.cooldown = std::max(0.0f, p.cooldown - dt);
        if (p.owner > 0 && !p.captureActive) {
            // Whole ships leave the reserve and the fraction stays: at rate 1 with 0.4 s frames it
            // reads 0.4, 0.8, 1.2, so the third frame adds one ship and keeps 0.2. A besieged
            // planet builds at a quarter of its rate.
            p.reserve += dt * p.rate * (p.attackers.empty() ? 1.0f : 0.25f);
            int32_t n = static_cast<int32_t>(std::floor(p.reserve));
            p.ships += n;
            produced[std::clamp(p.owner, 0, kMaxPlayers)] += n;
            p.reserve -= static_cast<float>(n);
        }
    }
}

void Match::MoveFleets(float dt) {
    // Walk from the last fleet to the first; fleets that leave the list are only marked here
    // (their records stay valid) and the list is compacted once at the end, in order.
    bool removed = false, moved = false;
    float speed[kPlayerSlots];
    for (int32_t o = 0; o <= kMaxPlayers; ++o) speed[o] = TravelSpeed(o);
    for (size_t i = fleets.size(); i-- > 0;) {
        Fleet* f = fleets[i];
        if (!f->inFlight) continue;
        // AdvanceMotherCapture sets an eliminated player's flying fleets to zero ships but leaves
        // them in the list; they are destroyed here.
        if (f->ships <= 0) {
            f->inFlight = false;
            DestroyFleet(f);
            removed = true;
            continue;
        }
        if (f->intercepting) continue;
        f->delay -= dt;
        if (f->delay > 0) continue;
        Planet* t = f->target;
        if (!t) continue;
        f->pos = MoveTowards(f->pos, t->pos, dt * (f->owner >= 0 && f->owner <= kMaxPlayers ? speed[f->owner] : TravelSpeed(f->owner)));
        moved = true;
        const float reach = MatchRules::ArrivalRadius * t->size;
        if (SqrDistance(f->pos, t->pos) < reach * reach) {
            removed = true;
            MarkFleetsMoved();  // the arrival may ask who sees what: no stale sight buckets
            Arrive(*f);
        }
    }
    if (moved) MarkFleetsMoved();
    if (removed) CompactFleets();
}

// Drops fleets from the list without freeing them: a landed attacker lives on in its planet's
// attackers, and the callers here destroy the rest themselves.
void Match::CompactFleets() {
    fleets.erase(std::remove_if(fleets.begin(), fleets.end(), [](const Fleet* f) { return !f->inFlight; }), fleets.end());
    MarkFleetsMoved();
}

void Match::FightPlanetBattles(float dt) {
    for (auto& planet : planets) {
        Planet& p = *planet;
        if (p.attackers.empty()) {
            p.battleClock = 0;
            continue;
        }
        if (training && training->FreezesBattle(p)) continue;
        p.battleClock += dt;
        if (p.battleClock >= MatchRules::BattlePeriod) {
            // Subtracting the period keeps the overshoot: 0.65 s plus a 0.1 s frame gives 0.75,
            // one round is fought and 0.05 counts toward the next.
            p.battleClock -= MatchRules::BattlePeriod;
            CombatStep(p);
        }
    }
}

void Match::Arrive(Fleet& f) {
    Emit(MatchEventKind::FleetLanded, f.target, f.owner);
    events.back().serial = f.serial;
    Planet& t = *f.target;
    f.inFlight = false;
    if (t.owner == f.owner) {
        ResolveArrival(f);
        DestroyFleet(&f);
        return;
    }
    t.attackers.push_back(&f);
    MarkAttackersChanged();
    SettleBattle(t);
}

// The fleet is only read here; the caller removes and destroys it.
void Match::ResolveArrival(Fleet& f) {
    Planet& t = *f.target;
    if (t.owner == f.owner) {
        t.ships += f.ships;
        return;
    }
    if (t.shieldUntil > time) {
        if (t.owner >= 1) kills[t.owner] += f.ships;
        return;
    }
    const float m = 1.0f + static_cast<float>(DefenseBonus(t)) / 100.0f;
    // Attackers needed to clear the garrison. Ten ships with a 50 percent bonus need 15; if 4
    // land, damage is 2.67, so 2 ships die and 0.67 stays in defenseDamage. The next need is (8 -
    // 0.67) * 1.5 = 11, again 15 in all. The small subtraction stops float noise from adding a
    // ship.
    const int32_t need = std::max(0, static_cast<int32_t>(std::ceil((static_cast<float>(t.ships) - t.defenseDamage) * m - 0.00001f)));
    const int32_t lost = std::min(f.ships, need);
    const float damage = t.defenseDamage + static_cast<float>(lost) / m;
    const int32_t killed = std::min(t.ships, static_cast<int32_t>(std::floor(damage + 0.00001f)));
    kills[std::clamp(f.owner, 0, kMaxPlayers)] += killed;
    if (t.owner >= 1) kills[t.owner] += lost;
    t.ships -= killed;
    const float left = damage - static_cast<float>(killed);
    t.defenseDamage = (t.ships > 0 && left >= 0) ? left : 0;
    // A fleet exactly equal to the need empties the planet but does not take it.
    if (f.ships <= need) return;

    // The planet falls to the fleet's owner and its capture hold starts.
    int32_t returnOwner = t.captureActive ? t.captureReturnOwner : t.owner;
    t.ships = f.ships - lost;
    // SetOwner clears captureActive, so returnOwner is read before this call and the hold is set
    // up after it.
    SetOwner(t, f.owner, true);
    // A mother's hold runs against her home player, whoever held her last, so no hold starts when
    // he retakes her himself.
    if (t.mother) returnOwner = t.homeOwner;
    t.captureReturnOwner = returnOwner;
    t.captureElapsed = 0;
    t.captureActive = t.owner != returnOwner;
    Emit(MatchEventKind::OwnerChanged, &t, DisplayOwner(t));
}

void Match::RemoveAttacker(Planet& p, size_t index) {
    p.attackers.erase(p.attackers.begin() + static_cast<std::ptrdiff_t>(index));
    MarkAttackersChanged();
}

// Once an unshielded garrison is gone, the fleets of the first attacker's owner land as one. With
// no ships left the need is 0, so the merged fleet takes the planet with its full strength.
void Match::SettleBattle(Planet& p) {
    if (p.ships == 0 && !p.attackers.empty() && !(p.shieldUntil > time)) {
        const int32_t o = p.attackers.front()->owner;
        int32_t sum = 0;
        for (size_t i = p.attackers.size(); i-- > 0;) {
            Fleet* a = p.attackers[i];
            if (a->owner != o) continue;
            sum += a->ships;
            RemoveAttacker(p, i);
            DestroyFleet(a);
        }
        Fleet merged;
        merged.owner = o;
        merged.ships = sum;
        merged.target = &p;
        ResolveArrival(merged);
    }
    // After a change of owner, the new owner's other waiting fleets would be attacking their own
    // planet, so they join the garrison.
    for (size_t i = p.attackers.size(); i-- > 0;) {
        Fleet* a = p.attackers[i];
        if (a->owner != p.owner) continue;
        p.ships += a->ships;
        RemoveAttacker(p, i);
        DestroyFleet(a);
    }
}

// Up to three fleets fight per round, oldest first. With 2 ships, no bonus and five one-ship
// attackers of one owner, the first two empty the planet and SettleBattle lands the other three,
// which is why the loop tests for empty again.
void Match::CombatStep(Planet& p) {
    const size_t n = std::min<size_t>(3, p.attackers.size());
    for (size_t k = 0; k < n && !p.attackers.empty(); ++k) {
        Fleet* a = p.attackers.front();
        if (k == 0 && running && p.ships > 0) {
            Emit(MatchEventKind::SoundBattle, &p, a->owner, p.owner);
            Emit(MatchEventKind::BattleFire, &p, a->owner, p.owner);
        }
        RemoveAttacker(p, 0);
        ResolveArrival(*a);
        DestroyFleet(a);
        SettleBattle(p);
    }
}

void Match::SetOwner(Planet& p, int32_t owner, bool awardCapture) {
    if (owner > 0 && awardCapture && owner != p.owner && owner <= kMaxPlayers) captures[owner] += 1;
    p.owner = owner;
    p.defenseDamage = 0;
    p.captureActive = false;
    Emit(MatchEventKind::OwnerChanged, &p, owner);
    Discover();
}

// A planet under a capture hold still shows the player it would return to.
int32_t Match::DisplayOwner(const Planet& p) const { return p.captureActive ? p.captureReturnOwner : p.owner; }

}  // namespace vex
