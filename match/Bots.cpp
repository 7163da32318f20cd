// Computer players: every two seconds each bot shields its attacked planets, fires the EMP at
// fleets coming in, and sends half of every strong planet at the most attractive weaker planet
// it can see, softening it with the cannon first when it can.
#include "match/Match.h"

namespace vex {

void Match::Record(std::vector<BotAction>* actions, BotAction::Kind kind, int32_t player, const Planet& source,
                   const Planet* target, Vec3 center, SendResult send, SkillResult skill) {
    if (!actions) return;
    BotAction a;
    a.kind = kind;
    a.player = player;
    a.source = source.localId;
    a.target = target ? target->localId : 0;
    a.center = center;
    a.send = send;
    a.skill = skill;
    actions->push_back(a);
}

void Match::Bots(std::vector<BotAction>* actions) {
    for (int32_t b : botPlayers) {
        if (b < 1 || b > kMaxPlayers || !alive[b]) continue;
        for (size_t pi = 0; pi < planets.size(); ++pi) {
            Planet& p = *planets[pi];
            if (p.owner != b) continue;  // tested when reached: planets taken this turn count

            if (p.protector && p.cooldown <= 0) {
                for (auto& q : planets)
                    if (q->owner == b && !q->attackers.empty() && !(q->shieldUntil > time)) {
                        Record(actions, BotAction::Kind::Shield, b, p, nullptr, q->pos, {}, UseShieldArea(&p, q->pos));
                        break;
                    }
            }
            if (p.emp && p.cooldown <= 0) {
                for (const Fleet* f : fleets)
                    if (f->inFlight && f->owner != b && f->target && f->target->owner == b && Within(f->pos, p.pos, 10.0f)) {
                        const Vec3 at = f->pos;  // the pulse may burn the fleet it aims at
                        Record(actions, BotAction::Kind::Emp, b, p, nullptr, at, {}, UseEmp(&p, at));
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
            if (p.cannon && p.cooldown <= 0)
                Record(actions, BotAction::Kind::Cannon, b, p, target, target->pos, {}, UseCannon(&p, target));
            const int32_t sender = p.owner;
            Record(actions, BotAction::Kind::Send, sender, p, target, target->pos, Send(&p, target, true, sender), {});
        }
    }
}

}  // namespace vex
