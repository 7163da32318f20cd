#pragma once

namespace vex {

class MatchView;
class VexFog;

// What the visibility rules show the fog of the local player's view, every frame: in a match
// simulated here his troop vision (radius 6 around planets his fleets attack, 3 around his
// fleets in flight) and an explored circle of radius 10 around every planet of every living
// player; in every match each scan of the match's scan circles once. Also the fog's clock
// (match time), its viewer (the view's local player) and that it shows: a view lives only as
// long as its match.
void FeedFog(VexFog& fog, const MatchView& view);

}  // namespace vex
