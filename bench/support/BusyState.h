#pragma once
#include "online/NetMessage.h"

namespace vex::bench {

// A late, busy eight-player match seen by player 3: 320 planets, many under attack by several
// owners and some being captured, thousands of one-ship fleets in flight, the fog's areas,
// events and battles in space — the largest "state" the server sends. `shift` moves every fleet
// and changes the garrisons and the clock, as the next snapshot would; the same shift gives the
// same snapshot.
NetMessage BusyState(float shift = 0);

}  // namespace vex::bench
