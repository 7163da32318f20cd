// Mother planets: the five-second capture hold, elimination, the threat to a mother, totals and
// the end of a match.
#include <algorithm>
#include <cmath>

#include "match/Match.h"

namespace vex {

void Match::AdvanceMotherCapture(Planet& p, float delta) {
    if (!p.captureActive || !p.attackers.empty()) return;  // the hold pauses while anyone attacks
    p.captureElapsed += delta;
    if (p.captureElapsed < MatchRules::CaptureHold) return;
    Emit(MatchEventKind::SoundCapture, &p, p.owner);
    p.captureActive = false;
    Emit(MatchEventKind::CaptureCompleted, &p, p.owner);
    Emit(MatchEventKind::OwnerChanged, &p, p.owner);
    if (!p.mother) return;

    const int32_t h = p.homeOwner;
    const int32_t c = p.owner;
    if (h <= 0 || h > kMaxPlayers || !alive[h] || h == c) return;  // a mother retaken by its own player just returns

    p.mother = false;
    p.rate = StarMap::ProductionRate(p.size, false, p.emp || p.cannon || p.protector);
    p.crownShown = false;
    p.structureActive = false;
    Emit(MatchEventKind::MotherLost, &p, c, h);

    alive[h] = false;
    const int32_t captor = std::clamp(c, 0, kMaxPlayers);
    eliminations[captor] += 1;
    homeworlds[captor] += 1;
    Emit(MatchEventKind::PlayerEliminated, &p, h, c);
    for (auto& q : planets) {
        if (q->owner != h) continue;
        // A planet the eliminated player was still holding keeps its hold under the captor: a
        // mother taken that way must still fall when the hold ends, or its player would live on
        // with nothing and the match could never end.
        const bool holding = q->captureActive;
        const float elapsed = q->captureElapsed;
        SetOwner(*q, c, true);
        if (holding && q->captureReturnOwner != c) {
            q->captureActive = true;
            q->captureElapsed = elapsed;
        }
    }
    // Holds that would hand a planet back to him now hand it to his heir: a dead player must
    // never own a planet again (it would produce for nobody and show a colour out of the game).
    for (auto& q : planets) {
        if (!q->captureActive || q->captureReturnOwner != h) continue;
        q->captureReturnOwner = c;
        if (q->owner == c) q->captureActive = false;
        Emit(MatchEventKind::OwnerChanged, q.get(), DisplayOwner(*q));
    }
    for (Fleet* f : fleets)
        if (f->inFlight && f->owner == h) {
            f->owner = c;
            f->ships = 0;
        }
    MarkFleetsMoved();
    for (auto& q : planets)
        for (size_t i = q->attackers.size(); i-- > 0;) {
            Fleet* a = q->attackers[i];
            if (a->owner != h) continue;
            RemoveAttacker(*q, i);
            DestroyFleet(a);
        }
}

MotherThreat Match::MotherThreatFor(int32_t player) const {
    MotherThreat t;
    for (auto& p : planets)
        if (p->homeOwner == player && p->mother) {
            t.mother = p.get();
            break;
        }
    const Planet* m = t.mother;
    if (!m) return t;
    if (m->owner != player) {
        t.ships = std::max(1, m->ships);
        t.countdown = static_cast<int32_t>(std::ceil(MatchRules::CaptureHold - m->captureElapsed));
    }
    for (const Fleet* a : m->attackers)
        if (!AreAllies(a->owner, player)) t.ships += a->ships;
    for (const Fleet* f : fleets)
        if (f->inFlight && f->ships > 0 && f->target == m && !AreAllies(f->owner, player) && Within(f->pos, m->pos, 10.0f))
            t.ships += f->ships;
    return t;
}

int32_t Match::TotalShips(int32_t owner) const {
    int32_t n = 0;
    for (const auto& p : planets) {
        if (p->owner == owner) n += p->ships;
        for (const Fleet* a : p->attackers)
            if (a->owner == owner) n += a->ships;
    }
    for (const Fleet* f : fleets)
        if (f->inFlight && f->owner == owner) n += f->ships;
    return n;
}

void Match::EndMatch(int32_t winner, int32_t winnerTeam) {
    running = false;
    outcome = {true, winner, winnerTeam};
    Emit(MatchEventKind::MatchEnded, nullptr, winner, winnerTeam);
}

}  // namespace vex
