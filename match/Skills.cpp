// The four skills: a mother's scan, a shield planet's dome, an EMP planet's pulse and a cannon
// planet's three-shell salvo. Each use puts its planet on cooldown.
#include <algorithm>
#include <cmath>
#include <string>

#include "match/Match.h"

namespace vex {

// The first match wins, so a mother that also carries a cannon reports the scan; HasSkill tests
// only the asked flag and would accept either skill.
int32_t Match::SkillKind(const Planet* p) {
    if (!p) return kSkillNone;
    if (p->mother) return kSkillScan;
    if (p->protector) return kSkillShield;
    if (p->emp) return kSkillEmp;
    if (p->cannon) return kSkillCannon;
    return kSkillNone;
}

namespace {

bool HasSkill(const Planet& p, int32_t kind) {
    switch (kind) {
        case kSkillScan: return p.mother;
        case kSkillShield: return p.protector;
        case kSkillEmp: return p.emp;
        case kSkillCannon: return p.cannon;
        default: return false;
    }
}

}  // namespace

void Match::Cooldown(Planet& source) {
    source.cooldown = SkillCooldownFor(source.owner, MatchRules::SkillCooldown);
    Emit(MatchEventKind::StationFlash, &source, source.owner);
}

// Changes nothing and reports the first refusal that applies. The Use methods call it before they
// start the cooldown, since a planet already cooling is refused.
SkillResult Match::CheckSkill(int32_t kind, const Planet* source, Vec3 center, const Planet* target) const {
    SkillResult r;
    if (!source) r.refusal = Refusal::NoPlanet;
    else if (training && !training->AllowsSkill(kind)) r.refusal = Refusal::Lesson;
    else if (!HasSkill(*source, kind)) r.refusal = Refusal::NoSkill;
    else if (source->cooldown > 0) r.refusal = Refusal::Cooling;
    if (!r.Used()) return r;
    if (kind == kSkillShield) {
        for (auto& p : planets)
            if (AreAllies(p->owner, source->owner) && Within(p->pos, center, MatchRules::SkillRadius)) ++r.planets;
        if (r.planets == 0) r.refusal = Refusal::NoOwnPlanets;
    } else if (kind == kSkillCannon) {
        if (!CanCannonTarget(source, target)) r.refusal = Refusal::NoTarget;
        else r.defensive = AreAllies(target->owner, source->owner);
    }
    return r;
}

SkillResult Match::UseScan(Planet* source, Vec3 center) {
    SkillResult r = CheckSkill(kSkillScan, source, center);
    if (!r) return r;
    Cooldown(*source);
    if (training) training->UsedSkill(kSkillScan, center, 0);
    const int32_t owner = source->owner;
    const float duration = ScanDurationFor(owner);
    // The circle opens the area until TickSimulation drops it, while scannedUntil below marks the
    // planets themselves for this player.
    scanCircles.push_back({owner, center, MatchRules::SkillRadius, time + duration});
    const int32_t slot = std::clamp(owner, 0, kMaxPlayers);
    for (auto& p : planets)
        if (Within(p->pos, center, MatchRules::SkillRadius)) p->scannedUntil[slot] = time + duration;
    EmitAt(MatchEventKind::ScanEffect, center, MatchRules::SkillRadius, owner);
    events.back().planet = source->localId;
    Discover();
    return r;
}

SkillResult Match::UseShieldArea(Planet* source, Vec3 center) {
    SkillResult r = CheckSkill(kSkillShield, source, center);
    if (!r) return r;
    const int32_t owner = source->owner;
    Cooldown(*source);
    for (auto& p : planets) {
        if (!AreAllies(p->owner, owner) || !Within(p->pos, center, MatchRules::SkillRadius)) continue;
        // A new dome restarts the time instead of adding to it. Until it runs out, ResolveArrival
        // destroys hostile fleets that fight here, offensive shells do nothing and SettleBattle
        // cannot hand the planet over.
        p->shieldUntil = time + MatchRules::ShieldDuration;
        Emit(MatchEventKind::ShieldRaised, p.get(), owner);
    }
    if (training) training->UsedSkill(kSkillShield, center, 0);
    return r;
}

SkillResult Match::UseEmp(Planet* source, Vec3 center) {
    SkillResult r = CheckSkill(kSkillEmp, source, center);
    if (!r) return r;
    Cooldown(*source);
    const int32_t owner = source->owner;
    for (auto& p : planets) {
        if (!Within(p->pos, center, MatchRules::SkillRadius)) continue;
        // Blocks are kept per player, at every planet in range whoever owns it; the later end
        // wins, so a pulse never shortens a block.
        for (int32_t q = 1; q <= kMaxPlayers; ++q)
            if (!AreAllies(q, owner)) p->empBlockedUntil[q] = std::max(p->empBlockedUntil[q], time + MatchRules::EmpBlock);
    }

    // Whoever has a planet near the pulse sees it go off.
    for (auto& p : planets)
        if (p->owner >= 1 && p->owner <= kMaxPlayers && Within(p->pos, center, 16.0f))
            r.witnesses |= static_cast<uint16_t>(1u << p->owner);
    EmitAt(MatchEventKind::EmpEffect, center, MatchRules::SkillRadius, owner);
    events.back().planet = source->localId;
    // One bit per player: planets of players 1 and 3 near the pulse give 2 + 8 = 10.
    events.back().value = r.witnesses;

    // Fleets parked at planets are out of reach; only those in flight burn.
    const int32_t slot = std::clamp(owner, 0, kMaxPlayers);
    for (size_t i = fleets.size(); i-- > 0;) {
        Fleet* f = fleets[i];
        if (!f->inFlight || AreAllies(f->owner, owner) || !Within(f->pos, center, MatchRules::SkillRadius)) continue;
        if (f->owner != owner) kills[slot] += f->ships;
        EmitAt(MatchEventKind::EmpSpark, f->pos, 0, f->owner, owner);
        // CompactFleets selects by this flag, so it must be cleared here; compaction waits until
        // the loop is done so the indices hold.
        f->inFlight = false;
        DestroyFleet(f);
        ++r.destroyed;
    }
    if (r.destroyed > 0) CompactFleets();
    if (training) training->UsedSkill(kSkillEmp, center, r.destroyed);
    return r;
}

int32_t Match::HostileOrbitShips(const Planet& p, int32_t owner) const {
    int32_t n = 0;
    for (const Fleet* a : p.attackers)
        if (!AreAllies(a->owner, owner)) n += a->ships;
    return n;
}

bool Match::CanCannonTarget(const Planet* source, const Planet* target) const {
    if (!source || !target || !source->cannon || source->cooldown > 0) return false;
    if (!VisibleTo(*target, source->owner)) return false;
    if (!Within(source->pos, target->pos, MatchRules::CannonRange)) return false;
    // A friendly planet is a mark only while hostile ships besiege it, and the salvo then hits
    // them rather than the garrison.
    if (AreAllies(target->owner, source->owner)) return HostileOrbitShips(*target, source->owner) > 0;
    return target->ships > 0;
}

SkillResult Match::UseCannon(Planet* source, Planet* target) {
    SkillResult r = CheckSkill(kSkillCannon, source, {}, target);
    if (!r) return r;
    // Calling Cooldown would emit StationFlash at once; with the value set directly, the aim event
    // goes out before the flash.
    source->cooldown = SkillCooldownFor(source->owner, MatchRules::SkillCooldown);
    if (training) training->UsedSkill(kSkillCannon, target->pos, 0);
    Emit(MatchEventKind::StationAim, source, source->owner, target->localId);
    Emit(MatchEventKind::StationFlash, source, source->owner);

    CannonShot shot;
    shot.source = source;
    shot.target = target;
    shot.shooter = source->owner;
    shot.defensive = r.defensive;
    // Damage is fixed at launch as half the ships, rounded down: 21 give 10. Ships that come or go
    // during the flight do not change it, though an impact removes no more than it finds.
    shot.damage = shot.defensive ? std::max(1, HostileOrbitShips(*target, source->owner) / 2) : target->ships / 2;
    shot.distance = Distance(source->pos, target->pos);
    shot.serial = nextSerial_++;
    cannonShots.push_back(shot);
    Emit(MatchEventKind::CannonFired, source, source->owner, target->localId);
    events.back().serial = shot.serial;
    return r;
}

// All shells are timed from one age. At 7 units per second over 14 units, with 0.22 s between
// them, they land at 2.00, 2.22 and 2.44 s; a long frame can land several in one pass.
void Match::AdvanceCannonShots(float dt) {
    for (size_t i = 0; i < cannonShots.size(); ++i) {
        cannonShots[i].age += dt;
        for (int shell = 0; shell < 3; ++shell) {
            CannonShot& shot = cannonShots[i];
            if (shot.hitMask & (1u << shell)) continue;
            const float travelled = MatchRules::ShellSpeed * (shot.age - MatchRules::ShellInterval * static_cast<float>(shell));
            if (travelled < 0 || travelled < shot.distance) continue;
            // Marked before the impact so that a shell cannot land twice; a mask of 7 has all
            // three bits set and lets the salvo be erased.
            shot.hitMask |= static_cast<uint8_t>(1u << shell);
            CannonShot copy = shot;  // the impact may settle battles; keep our own view
            CannonImpact(copy, shell);
        }
    }
    cannonShots.erase(std::remove_if(cannonShots.begin(), cannonShots.end(), [](const CannonShot& s) { return s.hitMask == 7; }),
                      cannonShots.end());
}

void Match::CannonImpact(CannonShot& shot, int shell) {
    Emit(MatchEventKind::CannonImpact, shot.target, shot.shooter, shell);
    events.back().serial = shot.serial;
    events.back().value = shell;
    const int32_t shooter = shot.shooter;
    // The impact event goes out regardless, but once the match has ended or the shooter is
    // eliminated the shell does no damage.
    if (!running || !shot.target || shooter < 1 || shooter > kMaxPlayers || !alive[shooter]) return;
    Planet& t = *shot.target;
    // The remainder goes to the earliest shells: 11 splits into 4, 4 and 3.
    const int32_t share = shot.damage / 3 + (shell < shot.damage % 3 ? 1 : 0);
    int32_t losses = 0;
    if (shot.defensive) {
        // The salvo's kind was set at launch; if the planet has since passed to an enemy, the
        // shell is spent for nothing.
        if (!AreAllies(t.owner, shooter)) return;
        int32_t left = share;
        for (size_t i = 0; i < t.attackers.size() && left > 0;) {
            Fleet* a = t.attackers[i];
            if (AreAllies(a->owner, shooter)) {
                ++i;
                continue;
            }
            int32_t take = std::min(a->ships, left);
            a->ships -= take;
            left -= take;
            losses += take;
            if (a->ships <= 0) {
                // Removal shifts the next attacker into index i, so i stays put on this branch.
                RemoveAttacker(t, i);
                DestroyFleet(a);
            } else {
                ++i;
            }
        }
    } else {
        if (AreAllies(t.owner, shooter) || t.shieldUntil > time) return;
        losses = std::min(t.ships, share);
        t.ships -= losses;
    }
    kills[shooter] += losses;
    if (training) training->CannonHit(t, shot.defensive, losses);
    // Losing its last ship to a shell can open the planet to attackers already waiting, so they
    // are settled now and not at the next round.
    SettleBattle(t);
}

// The owner's block applies to any asker; the player's own counts too if he has troops there, and
// the later end wins. Blocks already over give 0.
float Match::PlanetEmpRemaining(const Planet& p, int32_t player) const {
    double until = p.empBlockedUntil[std::clamp(p.owner, 0, kMaxPlayers)];
    if (player >= 1 && player <= kMaxPlayers && AvailableTroops(p, player) > 0)
        until = std::max(until, p.empBlockedUntil[player]);
    return static_cast<float>(std::max(0.0, until - time));
}

}  // namespace vex
