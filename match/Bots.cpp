// Computer players: every two seconds each bot shields its attacked planets, fires the EMP at
// fleets coming in, and sends half of every strong planet at the most attractive weaker planet
// it can see, softening it with the cannon first when it can.
#include "match/Match.h"

namespace vex {

void Match::Bots() {
    for (int32_t b : botPlayers) {
        if (b < 1 || b > kMaxPlayers || !alive[b]) continue;
        for (size_t pi = 0; pi < planets.size(); ++pi) {
            Planet& p = *planets[pi];
            if (p.owner != b) continue;  // tested when reached: planets taken this turn count

            if (p.protector && p.cooldown <= 0) {
                for (auto& q : planets)
                    if (q->owner == b && !q->attackers.empty() && !(q->shieldUntil > time)) {
                        UseShieldArea(&p, q->pos);
                        break;
                    }
            }
            if (p.emp && p.cooldown <= 0) {
                for (const Fleet* f : fleets)
                    if (f->inFlight && f->owner != b && f->target && f->target->owner == b && Within(f->pos, p.pos, 10.0f)) {
                        UseEmp(&p, f->pos);
                        break;
                    }
            }
            if (p.ships < 20) continue;

            Planet* target = nullptr;
            float best = 0;
            for (auto& q : planets) {
                if (q->owner == b || !(static_cast<float>(p.ships) * 0.65f > static_cast<float>(q->ships))) continue;
                if (!VisibleTo(*q, b)) continue;
                float score = Distance(p.pos, q->pos) + static_cast<float>(q->ships) * 0.15f - (q->mother ? 8.0f : 0.0f);
                if (!target || score < best) {
                    target = q.get();
                    best = score;
                }
            }
            if (!target) continue;
            if (p.cannon && p.cooldown <= 0) UseCannon(&p, target);
            Send(&p, target, true, p.owner);
        }
    }
}

}  // namespace vex
