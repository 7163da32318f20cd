/*
 * Keeps the local player's side of a match consistent with the rules: selection, armed skills,
 * sight and alarm. Upkeep is meant to follow each step, since it drops sources that became invalid
 * and refreshes the visibility flags that drawing relies on. When `online` is set, totals,
 * commanders and defence bonuses come from the server's figures and not from the records.
 */
#include "play/MatchView.h"

namespace vex {

MatchView::MatchView(Match& m, int32_t player) : match(m), localPlayer(player), status(player) {}

void MatchView::ClearSelection() { selected = scanSource = shieldSource = empSource = cannonSource = nullptr; }

// Returns the pointer itself by reference, so a caller can arm or disarm through it. Any other
// kind lands on the cannon, whereas SkillSource answers null for an unknown armed kind.
Planet*& MatchView::ArmedSource(int32_t kind) {
    switch (kind) {
        case kSkillScan: return scanSource;
        case kSkillShield: return shieldSource;
        case kSkillEmp: return empSource;
        default: return cannonSource;
    }
}

void MatchView::Upkeep() {
    // A planet the player no longer holds stays selected only while his ships wait there.
    if (selected && selected->owner != localPlayer && match.AvailableTroops(*selected, localPlayer) <= 0) selected = nullptr;
    RefreshSight();
    alarm = alarmMuted_ ? MotherThreat{} : match.MotherThreatFor(localPlayer);
    const bool active = alarm.ships > 0;
    // Fires on the change from quiet to active: threats of 0, 4, 4 ships raise it once. Muting
    // counts as quiet, so a threat still there after unmuting raises it again.
    if (active && !alarmWasActive_) alarmRaised_ = true;
    alarmWasActive_ = active;
    if (empSource && empSource->owner != localPlayer) empSource = nullptr;
    // Scanning also needs the planet to be a mother, so losing that status disarms it even if the
    // owner stays the same.
    if (scanSource && (!scanSource->mother || scanSource->owner != localPlayer)) scanSource = nullptr;
    if (cannonSource && cannonSource->owner != localPlayer) cannonSource = nullptr;
    if (shieldSource && shieldSource->owner != localPlayer) shieldSource = nullptr;
}

// SeenBy fills two lists that run parallel to the match's planets and fleets, so neither may be
// reordered between the call and the loops. Fleets not in flight keep the flag they had.
void MatchView::RefreshSight() {
    if (online) return;  // the mirror shows what the server's snapshot lists
    match.SeenBy(localPlayer, planetsSeen_, fleetsSeen_);
    for (size_t i = 0; i < match.planets.size(); ++i) match.planets[i]->shown = planetsSeen_[i];
    for (size_t i = 0; i < match.fleets.size(); ++i)
        if (match.fleets[i]->inFlight) match.fleets[i]->shown = fleetsSeen_[i];
}

void MatchView::MatchEnded() {
    scanSource = shieldSource = empSource = cannonSource = nullptr;
    alarm = {};
    alarmWasActive_ = false;
}

// Reading clears the flag, so a second caller in the same frame would get false.
bool MatchView::TakeAlarmRaised() {
    const bool raised = alarmRaised_;
    alarmRaised_ = false;
    return raised;
}

Planet* MatchView::SkillSource(int32_t kind) const {
    Planet* armed = kind == kSkillScan     ? scanSource
                    : kind == kSkillShield ? shieldSource
                    : kind == kSkillEmp    ? empSource
                    : kind == kSkillCannon ? cannonSource
                                           : nullptr;
    if (armed && armed->owner == localPlayer) return armed;
    if (selected && selected->owner == localPlayer && Match::SkillKind(selected) == kind) return selected;
    // A cannon is never picked automatically: without an armed or selected one there is no source.
    if (kind == kSkillCannon) return nullptr;
    Planet* anyCooldown = nullptr;
    for (auto& p : match.planets) {
        if (p->owner != localPlayer || Match::SkillKind(p.get()) != kind) continue;
        if (p->cooldown <= 0) return p.get();
        // Remembers the first matching planet still cooling down, returned if none is ready, so
        // null means the player owns no such planet.
        if (!anyCooldown) anyCooldown = p.get();
    }
    return anyCooldown;
}

bool MatchView::DefenseWorldVisible(const Planet* p) const { return p && p->shown && match.VisibleTo(*p, localPlayer); }

int32_t MatchView::DefenseBonus(const Planet& p) const {
    if (!online) return match.DefenseBonus(p);
    // Ids start at 1, so planet 1 uses slot 0. A planet the server has sent no figure for reads as
    // 0.
    const size_t i = size_t(p.localId - 1);
    return i < serverDefense_.size() ? serverDefense_[i] : 0;
}

void MatchView::SetServerDefenseBonus(const Planet& p, int32_t bonus) {
    const size_t i = size_t(p.localId - 1);
    // Grows on demand and fills the gap with 0: a first bonus for planet 5 makes five slots, four
    // of them 0.
    if (i >= serverDefense_.size()) serverDefense_.resize(i + 1, 0);
    serverDefense_[i] = bonus;
}

int32_t MatchView::TotalShips(int32_t owner) const {
    if (online) {
        for (const RosterEntry& r : roster)
            if (r.id == owner) return r.total;
        return 0;
    }
    return match.TotalShips(owner);
}

int32_t MatchView::CommanderFor(int32_t owner) const {
    if (online) {
        for (const RosterEntry& r : roster)
            if (r.id == owner) return r.commander;
        // -1 marks an owner missing from the roster, matching the default of RosterEntry.
        return -1;
    }
    return match.CommanderFor(owner);
}

bool MatchView::Shows(const MatchEvent& e) const {
    const int32_t me = localPlayer;
    const Planet* p = e.planet ? match.PlanetById(e.planet) : nullptr;
    switch (e.kind) {
        case MatchEventKind::SoundDispatch:
        case MatchEventKind::SoundCapture:
        case MatchEventKind::ScanEffect: return e.owner == me;
        case MatchEventKind::SoundBattle:
        // An event without a findable planet is hidden, not shown.
        case MatchEventKind::BattleFire: return p && match.VisibleTo(*p, me);
        case MatchEventKind::InterceptionFire: return e.owner == me || e.other == me || match.TroopsSee(e.pos, me);
        case MatchEventKind::EmpEffect:
            // e.value holds one bit per player: 10 is 2 + 8, so players 1 and 3 see the effect.
            // The range check keeps the shift within bounds.
            return e.owner == me || (me >= 1 && me <= kMaxPlayers && (e.value & (1 << me)));
        case MatchEventKind::EmpSpark: return e.owner == me || match.SeesPoint(me, e.pos);
        default: return true;
    }
}

}  // namespace vex
