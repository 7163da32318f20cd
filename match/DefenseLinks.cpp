// Defense links: allied planets within ten units of each other strengthen their garrisons.
#include <algorithm>

#include "match/Match.h"

namespace vex {

bool Match::DefenseConnected(const Planet& a, const Planet& b) const {
    return &a != &b && AreAllies(a.owner, b.owner) && SqrDistance(a.pos, b.pos) <= 100.0f;
}

int32_t Match::DefenseLinkCount(const Planet& p) const {
    int32_t n = 0;
    for (const auto& q : planets)
        if (DefenseConnected(p, *q)) ++n;
    return n;
}

int32_t Match::DefenseBonus(const Planet& p) const {
    const int32_t perLink = CommanderFor(p.owner) == 1 ? 30 : 25;
    return std::min(100, DefenseLinkCount(p) * perLink);
}

}  // namespace vex
