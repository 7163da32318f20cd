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

void Match::DefenseBonuses(std::vector<int32_t>& out) const {
    // Only planets within the link distance can be linked: the same test on the few near ones.
    neighbours_.Ensure(planets);
    out.resize(planets.size());
    for (size_t i = 0; i < planets.size(); ++i) {
        const Planet& p = *planets[i];
        int32_t links = 0;
        for (const int32_t* j = neighbours_.Begin(i); j != neighbours_.End(i); ++j)
            if (DefenseConnected(p, *planets[*j])) ++links;
        const int32_t perLink = CommanderFor(p.owner) == 1 ? 30 : 25;
        out[i] = std::min(100, links * perLink);
    }
}

}  // namespace vex
