/*
 * Fills a match with forty planets and then with fleets between them; the streams index planets 0
 * to 39, so the layout must have added them first.
 */
#include "game/testing/CrowdedMap.h"

#include <cmath>

namespace vex::test {

void LayCrowdedPlanets(Match& m, const std::function<void(int i, Vec3 pos, int owner, bool mother)>& add) {
    for (int i = 0; i < 40; ++i) {
        const float a = float(i) * 0.157f, r = 3.0f + float(i % 5) * 3.2f;
        const int owner = i < 8 ? i + 1 : (i % 9);
        add(i, {std::cos(a * 4) * r, 0, std::sin(a * 4) * r}, owner, i < 8);
    }
    for (int p = 1; p <= 8; ++p) m.alive[p] = true;
}

void PlaceCrowdedStreams(Match& m, int count) {
    for (int i = 0; i < count; ++i) {
        Planet* from = m.planets[size_t(i % 40)].get();
        // Target minus source is 6i + 3 modulo 40, which is odd and so never 0: i = 5 flies from 5
        // to 38.
        Planet* to = m.planets[size_t((i * 7 + 3) % 40)].get();
        const float t = float(i % 97) / 97.0f;
        // The local player's own fleets are always in sight.
        m.PlaceFleet(1, from, to, from->pos + (to->pos - from->pos) * t, 1, 100);
    }
}

}  // namespace vex::test
