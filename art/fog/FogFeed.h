#pragma once

namespace vex {

class Match;
class VexFog;

// What the visibility rules of a local match show the fog, every time they run (each frame):
// the local player's troop vision (radius 6 around planets his fleets attack, 3 around his
// fleets in flight), an explored circle of radius 10 around every planet of every living
// player, and each scan of the match's scan circles once. Also the fog's clock (match time),
// its viewer (the local player) and whether it shows (in a match, outside the menus).
void FeedFog(VexFog& fog, const Match& match);

}  // namespace vex
