#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "art/stations/PlanetStructure.h"

namespace vex {

class Match;
class Node;
struct Planet;

// The stations of a match's planets, kept beside the planets' bodies: built when the bodies are,
// and every frame fed from the rules (the skill's cooldown, the owner's colour, the station
// switched off when a mother falls, and the flashes and aims the match's events ask for).
class StationSet {
public:
    // The station kind a planet carries ("mother", "cannon", "shield", "emp"), or null.
    static const char* KindOf(const Planet& p);
    // Builds the station of a planet that carries one on a child "<kind> structure" of its
    // body; null for a planet without one.
    PlanetStructure* Attach(const Planet& p, Node& body, const Color& ownerColor, int cosmeticStyle = 0);
    // Forgets every station (their bodies are being destroyed).
    void Clear() { stations_.clear(); }
    // Once a frame after the rules ran and before their events are drained.
    void Update(const Match& match, const std::function<Color(int)>& colorOf);

    PlanetStructure* For(const Planet* p) const;
    size_t Count() const { return stations_.size(); }

private:
    std::vector<std::pair<const Planet*, PlanetStructure*>> stations_;
};

}  // namespace vex
