#pragma once
#include <glm/glm.hpp>

namespace vex {

// Axis-aligned box; empty until a point is added.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;

    void Add(const glm::vec3& p) {
        if (empty) {
            min = max = p;
            empty = false;
        } else {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

}  // namespace vex
