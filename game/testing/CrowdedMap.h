#pragma once

#include <functional>

#include "match/Match.h"

namespace vex::test {

// The crowded end of a match the draw-call budgets are measured on: forty planets on a spiral
// that the widest view shows whole, the first eight the mothers of players 1 to 8, the rest
// spread over the owners 0 to 8. `add` makes planet i at its place for its owner (tests choose
// plain, skill or mixed planets); every player is alive afterwards.
void LayCrowdedPlanets(Match& m, const std::function<void(int i, Vec3 pos, int owner, bool mother)>& add);
// `count` one-ship fleets of player 1 in flight between the crowded planets, spread along
// their routes, every one waiting 100 s before it moves on.
void PlaceCrowdedStreams(Match& m, int count);

}  // namespace vex::test
