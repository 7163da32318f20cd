/*
 * Builds a flat table of neighbour indices, planet i's run lying between start_[i] and start_[i +
 * 1], and rebuilds it only when the positions differ from the kept copy.
 */
#include "match/PlanetNeighbours.h"

namespace vex {

void PlanetNeighbours::Ensure(const std::vector<std::unique_ptr<Planet>>& planets) const {
    const size_t n = planets.size();
    // Testing start_ too makes even an empty map build once.
    bool same = at_.size() == n && start_.size() == n + 1;
    for (size_t i = 0; i < n && same; ++i) same = at_[i] == planets[i]->pos;
    if (same) return;
    at_.resize(n);
    for (size_t i = 0; i < n; ++i) at_[i] = planets[i]->pos;
    start_.assign(n + 1, 0);
    items_.clear();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            if (Within(at_[j], at_[i], kReach)) items_.push_back(static_cast<int32_t>(j));
        start_[i + 1] = static_cast<uint32_t>(items_.size());
    }
}

}  // namespace vex
