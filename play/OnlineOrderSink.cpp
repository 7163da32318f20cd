#include "play/OnlineOrderSink.h"

#include "play/MatchView.h"

namespace vex {
namespace {

const char* ActionOf(int32_t kind) {
    switch (kind) {
        case kSkillScan: return "scan";
        case kSkillShield: return "shield";
        case kSkillEmp: return "emp";
        case kSkillCannon: return "cannon";
        default: return nullptr;
    }
}

}  // namespace

NetCommand OnlineOrderSink::Command(const char* action, const Planet* source, const Planet* target, bool half, Vec3 center) {
    NetCommand c;
    c.type = "command";
    c.action = action;
    c.source = source ? source->netId : 0;
    c.target = target ? target->netId : 0;
    c.half = half;
    c.x = center.x;
    c.z = center.z;
    return c;
}

SendResult OnlineOrderSink::Send(Planet* from, Planet* to, bool half) {
    const int32_t me = view_.localPlayer;
    SendResult r = view_.match.CheckSend(from, to, half, me);
    // The server counts the ships; here it is enough that the player holds the planet or has
    // ships waiting at it.
    if (r.refusal == Refusal::NoShips && (from->owner == me || view_.match.AvailableTroops(*from, me) > 0)) r = {};
    if (!r) {
        view_.status.Sent(me, r);  // the EMP block says how long it lasts
        return r;
    }
    if (send_) send_(Command("send", from, to, half, {}));
    MatchEvent dispatch{};
    dispatch.kind = MatchEventKind::SoundDispatch;
    dispatch.planet = from->localId;
    dispatch.pos = from->pos;
    dispatch.owner = me;
    view_.match.events.push_back(dispatch);
    return r;
}

SkillResult OnlineOrderSink::UseSkill(int32_t kind, Planet* source, Vec3 center, Planet* target) {
    const int32_t user = source ? source->owner : 0;
    SkillResult r = view_.match.CheckSkill(kind, source, center, target);
    const char* action = ActionOf(kind);
    if (r && (!action || user != view_.localPlayer)) r.refusal = Refusal::NoSkill;  // only his own planets fire
    if (!r) {
        view_.status.UsedSkill(user, kind, r);  // "Wskaż obszar…", the cannon's range
        return r;
    }
    // Area skills aim at a point; the cannon at a planet.
    if (send_) send_(kind == kSkillCannon ? Command(action, source, target, false, {}) : Command(action, source, nullptr, false, center));
    return r;
}

}  // namespace vex
