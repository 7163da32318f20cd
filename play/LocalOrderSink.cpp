/*
 * Applies the local player's orders directly to the match and passes each result, refusals
 * included, to the status line before returning it.
 */
#include "play/MatchView.h"
#include "play/OrderSink.h"

namespace vex {

SendResult LocalOrderSink::Send(Planet* from, Planet* to, bool half) {
    const SendResult r = view_.match.Send(from, to, half, view_.localPlayer);
    view_.status.Sent(view_.localPlayer, r);
    return r;
}

SkillResult LocalOrderSink::UseSkill(int32_t kind, Planet* source, Vec3 center, Planet* target) {
    Match& m = view_.match;
    // Without a source the user is reported as 0.
    const int32_t user = source ? source->owner : 0;
    SkillResult r;
    switch (kind) {
        case kSkillScan:
            r = m.UseScan(source, center);
            if (r) view_.RefreshSight();  // the scanned area shows this very frame
            break;
        case kSkillShield: r = m.UseShieldArea(source, center); break;
        case kSkillEmp: r = m.UseEmp(source, center); break;
        case kSkillCannon: r = m.UseCannon(source, target); break;
        // An unknown kind leaves the match untouched but is still reported, as NoSkill.
        default: r.refusal = Refusal::NoSkill; break;
    }
    view_.status.UsedSkill(user, kind, r);
    return r;
}

}  // namespace vex
