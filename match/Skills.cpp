// The four skills: a mother's scan, a shield planet's dome, an EMP planet's pulse and a cannon
// planet's three-shell salvo. Each use puts its planet on cooldown.
#include <algorithm>
#include <cmath>
#include <string>

#include "match/Match.h"

namespace vex {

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

void Match::UseScan(Planet* source, Vec3 center) {
    if (!source || (training && !training->AllowsSkill(kSkillScan)) || !HasSkill(*source, kSkillScan) ||
        source->cooldown > 0)
        return;
    if (onlineMatch) {
        commands.push_back({OutgoingCommand::Kind::Scan, source->netId, 0, false, center.x, center.z});
        return;
    }
    Cooldown(*source);
    if (training) training->UsedSkill(kSkillScan, center, 0);
    const int32_t owner = source->owner;
    const float duration = ScanDurationFor(owner);
    scanCircles.push_back({owner, center, MatchRules::SkillRadius, time + duration});
    const int32_t slot = std::clamp(owner, 0, kMaxPlayers);
    for (auto& p : planets)
        if (Within(p->pos, center, MatchRules::SkillRadius)) p->scannedUntil[slot] = time + duration;
    if (owner == localPlayer) {
        EmitAt(MatchEventKind::ScanEffect, center, MatchRules::SkillRadius, owner);
        status = "Skan aktywny przez 5 sekund";
    }
    RefreshVisibility();
}

bool Match::UseShieldArea(Planet* source, Vec3 center) {
    if (!source || (training && !training->AllowsSkill(kSkillShield)) || !HasSkill(*source, kSkillShield) ||
        source->cooldown > 0)
        return false;
    const int32_t owner = source->owner;
    int32_t count = 0;
    for (auto& p : planets)
        if (AreAllies(p->owner, owner) && Within(p->pos, center, MatchRules::SkillRadius)) ++count;
    if (count == 0) {
        if (owner == localPlayer) status = "Wskaż obszar z własnymi planetami";
        return false;
    }
    if (onlineMatch) {
        commands.push_back({OutgoingCommand::Kind::Shield, source->netId, 0, false, center.x, center.z});
        return true;
    }
    Cooldown(*source);
    for (auto& p : planets) {
        if (!AreAllies(p->owner, owner) || !Within(p->pos, center, MatchRules::SkillRadius)) continue;
        p->shieldUntil = time + MatchRules::ShieldDuration;
        Emit(MatchEventKind::ShieldRaised, p.get(), owner);
    }
    if (training) training->UsedSkill(kSkillShield, center, 0);
    if (owner == localPlayer) status = "Osłona aktywna przez 5 sekund: " + std::to_string(count) + " planet";
    return true;
}

void Match::UseEmp(Planet* source, Vec3 center) {
    if (!source || (training && !training->AllowsSkill(kSkillEmp)) || !HasSkill(*source, kSkillEmp) ||
        source->cooldown > 0)
        return;
    if (onlineMatch) {
        commands.push_back({OutgoingCommand::Kind::Emp, source->netId, 0, false, center.x, center.z});
        return;
    }
    Cooldown(*source);
    const int32_t owner = source->owner;
    for (auto& p : planets) {
        if (!Within(p->pos, center, MatchRules::SkillRadius)) continue;
        for (int32_t q = 1; q <= kMaxPlayers; ++q)
            if (!AreAllies(q, owner)) p->empBlockedUntil[q] = std::max(p->empBlockedUntil[q], time + MatchRules::EmpBlock);
    }

    bool shown = owner == localPlayer;
    for (auto& p : planets)
        if (p->owner == localPlayer && Within(p->pos, center, 16.0f)) shown = true;
    if (shown) EmitAt(MatchEventKind::EmpEffect, center, MatchRules::SkillRadius, owner);

    // Fleets parked at planets are out of reach; only those in flight burn.
    int32_t destroyed = 0, sparks = 0;
    const int32_t slot = std::clamp(owner, 0, kMaxPlayers);
    for (size_t i = fleets.size(); i-- > 0;) {
        Fleet* f = fleets[i];
        if (!f->inFlight || AreAllies(f->owner, owner) || !Within(f->pos, center, MatchRules::SkillRadius)) continue;
        if (f->owner != owner) kills[slot] += f->ships;
        if (shown && f->shown && sparks < 60) {
            EmitAt(MatchEventKind::EmpSpark, f->pos, 0, f->owner);
            ++sparks;
        }
        f->inFlight = false;
        DestroyFleet(f);
        ++destroyed;
    }
    if (destroyed > 0) CompactFleets();
    if (training) training->UsedSkill(kSkillEmp, center, destroyed);
    if (shown) status = owner == localPlayer ? "Użyto EMP" : "Zaobserwowano impuls EMP przeciwnika";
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
    if (AreAllies(target->owner, source->owner)) return HostileOrbitShips(*target, source->owner) > 0;
    return target->ships > 0;
}

bool Match::UseCannon(Planet* source, Planet* target) {
    if (!source || (training && !training->AllowsSkill(kSkillCannon)) || !HasSkill(*source, kSkillCannon) ||
        source->cooldown > 0)
        return false;
    if (!CanCannonTarget(source, target)) {
        if (source->owner == localPlayer)
            status = "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20";
        return false;
    }
    if (onlineMatch) {
        commands.push_back({OutgoingCommand::Kind::Cannon, source->netId, target->netId, false, 0, 0});
        return true;
    }
    source->cooldown = SkillCooldownFor(source->owner, MatchRules::SkillCooldown);
    if (training) training->UsedSkill(kSkillCannon, target->pos, 0);
    Emit(MatchEventKind::StationAim, source, source->owner, target->localId);
    Emit(MatchEventKind::StationFlash, source, source->owner);

    CannonShot shot;
    shot.source = source;
    shot.target = target;
    shot.shooter = source->owner;
    shot.defensive = AreAllies(target->owner, source->owner);
    shot.damage = shot.defensive ? std::max(1, HostileOrbitShips(*target, source->owner) / 2) : target->ships / 2;
    shot.distance = Distance(source->pos, target->pos);
    shot.visible = VisibleTo(*source, localPlayer) || VisibleTo(*target, localPlayer);
    shot.serial = nextSerial_++;
    cannonShots.push_back(shot);
    Emit(MatchEventKind::CannonFired, source, source->owner, target->localId);
    events.back().serial = shot.serial;
    if (source->owner == localPlayer)
        status = shot.defensive ? "Działo: salwa obronna — tylko wrogie oddziały na orbicie" : "Działo: salwa 3 pocisków";
    return true;
}

void Match::AdvanceCannonShots(float dt) {
    for (size_t i = 0; i < cannonShots.size(); ++i) {
        cannonShots[i].age += dt;
        for (int shell = 0; shell < 3; ++shell) {
            CannonShot& shot = cannonShots[i];
            if (shot.hitMask & (1u << shell)) continue;
            const float travelled = MatchRules::ShellSpeed * (shot.age - MatchRules::ShellInterval * static_cast<float>(shell));
            if (travelled < 0 || travelled < shot.distance) continue;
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
    if (!running || !shot.target || shooter < 1 || shooter > kMaxPlayers || !alive[shooter]) return;
    Planet& t = *shot.target;
    const int32_t share = shot.damage / 3 + (shell < shot.damage % 3 ? 1 : 0);
    int32_t losses = 0;
    if (shot.defensive) {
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
    SettleBattle(t);
}

Planet* Match::SkillSource(int32_t kind) const {
    Planet* armed = kind == kSkillScan     ? scanSource
                    : kind == kSkillShield ? shieldSource
                    : kind == kSkillEmp    ? empSource
                    : kind == kSkillCannon ? cannonSource
                                           : nullptr;
    if (armed && armed->owner == localPlayer) return armed;
    if (selected && selected->owner == localPlayer && SkillKind(selected) == kind) return selected;
    if (kind == kSkillCannon) return nullptr;
    Planet* anyCooldown = nullptr;
    for (auto& p : planets) {
        if (p->owner != localPlayer || SkillKind(p.get()) != kind) continue;
        if (p->cooldown <= 0) return p.get();
        if (!anyCooldown) anyCooldown = p.get();
    }
    return anyCooldown;
}

float Match::PlanetEmpRemaining(const Planet& p) const {
    double until = p.empBlockedUntil[std::clamp(p.owner, 0, kMaxPlayers)];
    if (localPlayer >= 1 && localPlayer <= kMaxPlayers && AvailableTroops(p, localPlayer) > 0)
        until = std::max(until, p.empBlockedUntil[localPlayer]);
    return static_cast<float>(std::max(0.0, until - time));
}

}  // namespace vex
