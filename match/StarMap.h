#pragma once
#include <cstdint>
#include <vector>

#include "match/Vec3.h"

namespace vex {

// Lays out a local match: a mother per player on an outer ring, two planets in front of each
// mother, and fillers scattered in a disc so the map stays connected. Stateless.
namespace StarMap {

struct Node {
    Vec3 position;
    int32_t owner = 0;
    int32_t kind = 0;  // 0 ordinary or mother, 1 EMP, 2 cannon, 3 shield
    int32_t ships = 0;
    float size = 0;
};

constexpr float SpecialPlanetSize = 2.1f;
constexpr float MotherSize = 2.8f;
constexpr int32_t MotherShips = 80;

std::vector<Node> Generate(int32_t players, int32_t seed);
float ProductionRate(float size, bool mother, bool special);

}  // namespace StarMap
}  // namespace vex
