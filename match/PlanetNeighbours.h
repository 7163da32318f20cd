#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "match/Records.h"

namespace vex {

// For every planet, the planets within 10 of its centre ("within" as everywhere in the rules),
// itself included, in list order. Discovery asks this of every owned planet each step and the
// defence links of every planet each snapshot: a list per planet replaces a pass over the
// whole map. Planets do not move, but the lists are checked against the planets' places on
// every use and made again if any was added, removed or moved, so they can never be stale.
class PlanetNeighbours {
public:
    static constexpr float kReach = 10.0f;

    void Ensure(const std::vector<std::unique_ptr<Planet>>& planets) const;
    // Indices into the planets of those within reach of planet i (after Ensure).
    const int32_t* Begin(size_t i) const { return items_.data() + start_[i]; }
    const int32_t* End(size_t i) const { return items_.data() + start_[i + 1]; }

private:
    mutable std::vector<Vec3> at_;
    mutable std::vector<uint32_t> start_;
    mutable std::vector<int32_t> items_;
};

}  // namespace vex
