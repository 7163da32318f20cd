// Commanders and their bonuses, and who is allied with whom.
#include "match/Commanders.h"

#include "match/Match.h"

namespace vex {

// Owners outside 1..kMaxPlayers get −1, which matches no commander, so the bonus methods below
// give them the base values.
int32_t Match::CommanderFor(int32_t owner) const {
    if (owner <= 0 || owner > kMaxPlayers) return -1;
    return matchCommanders[owner];
}

// 2.75 is the base speed of 2.5 plus 10%.
float Match::TravelSpeed(int32_t owner) const { return CommanderFor(owner) == 0 ? 2.75f : 2.5f; }

float Match::SkillCooldownFor(int32_t owner, float duration) const {
    return CommanderFor(owner) == 2 ? duration * 0.9f : duration;
}

float Match::ScanDurationFor(int32_t owner) const { return CommanderFor(owner) == 3 ? 8.0f : 5.0f; }

// Deals the four commanders out in turn: player 5 gets number 0 again.
void Match::SetMatchCommanders() {
    for (int32_t i = 1; i <= kMaxPlayers; ++i) matchCommanders[i] = (i - 1) % 4;
}

bool Match::AreAllies(int32_t a, int32_t b) const {
    if (a <= 0 || b <= 0) return false;
    if (a == b) return true;
    if (!teamAlliances) return false;
    const MatchPlayer *pa = nullptr, *pb = nullptr;
    for (const MatchPlayer& p : teams) {
        if (p.id == a && !pa) pa = &p;
        if (p.id == b && !pb) pb = &p;
    }
    // Both must be listed, and team 0 or below allies nobody.
    return pa && pb && pa->team > 0 && pa->team == pb->team;
}

}  // namespace vex
