// Orders: half of the ships available at a planet, or the rest, leave as one-ship fleets in
// rows of five.
#include <algorithm>
#include <cmath>
#include <string>

#include "match/Match.h"

namespace vex {

int32_t Match::AvailableTroops(const Planet& p, int32_t owner) const {
    int32_t n = p.owner == owner ? p.ships : 0;
    for (const Fleet* a : p.attackers)
        if (a->owner == owner) n += a->ships;
    return n;
}

SendResult Match::CheckSend(const Planet* from, const Planet* to, bool half, int32_t sender) const {
    SendResult r;
    if (!from || !to) {
        r.refusal = Refusal::NoPlanet;
        return r;
    }
    if (sender == 0) sender = from->owner;
    if (training && !training->AllowsSend(*from, *to, sender)) {
        r.refusal = Refusal::Lesson;
        return r;
    }
    if (from == to || !VisibleTo(*to, sender)) {
        r.refusal = Refusal::NotVisible;
        return r;
    }
    const int32_t slot = std::clamp(sender, 0, kMaxPlayers);
    const double blockedUntil = from->empBlockedUntil[slot];
    if (blockedUntil > time) {
        r.refusal = Refusal::EmpBlocked;
        r.blockedFor = blockedUntil - time;
        return r;
    }
    int32_t n = AvailableTroops(*from, sender);
    if (half) n /= 2;
    if (n <= 0) r.refusal = Refusal::NoShips;
    r.ships = std::max(0, n);
    return r;
}

SendResult Match::Send(Planet* from, Planet* to, bool half, int32_t sender) {
    if (from && to && sender == 0) sender = from->owner;
    const SendResult checked = CheckSend(from, to, half, sender);
    if (!checked.Sent()) return checked;

    const int32_t n = checked.ships;

    // The garrison goes first, then the sender's ships waiting or fighting there, latest first.
    int32_t remaining = n;
    if (from->owner == sender) {
        int32_t take = std::min(from->ships, remaining);
        from->ships -= take;
        remaining -= take;
    }
    for (size_t i = from->attackers.size(); i-- > 0 && remaining > 0;) {
        Fleet* a = from->attackers[i];
        if (a->owner != sender) continue;
        int32_t take = std::min(a->ships, remaining);
        a->ships -= take;
        remaining -= take;
        if (a->ships <= 0) {
            RemoveAttacker(*from, i);
            DestroyFleet(a);
        }
    }

    // Emptying one's own planet during its capture hold hands it straight back.
    if (from->captureActive && from->owner == sender && from->ships == 0) {
        SetOwner(*from, from->captureReturnOwner, false);
        from->captureElapsed = 0;
    }

    const Vec3 dir = (to->pos - from->pos).Normalized();
    const Vec3 side = SideOf(dir);
    const Vec3 front = from->pos + dir * (0.7f * from->size);
    for (int32_t i = 0; i < n; ++i) {
        Vec3 pos = front + side * (static_cast<float>(i % 5 - 2) * 0.16f);
        Fleet* f = PlaceFleet(sender, from, to, pos, 1, static_cast<float>(i / 5) * 0.08f);
        Emit(MatchEventKind::FleetLaunched, from, sender, to->localId);
        events.back().serial = f->serial;
    }
    Emit(MatchEventKind::SoundDispatch, from, sender);
    // Lessons count the player's own orders, and only while one runs.
    if (sender == 1 && TrainingActive()) training->Sent(sender);
    return checked;
}

}  // namespace vex
