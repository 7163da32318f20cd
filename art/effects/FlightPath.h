#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vex {

// Fleets do not fly a ruler-straight line: the drawn hull bows sideways along its route, most at
// the middle, less on short hops. The record keeps the straight position (the rules use it);
// only the picture is bent.
namespace FlightPath {

// Sideways offset of the hull at route progress 0..1 (clamped): up to 1.2 units, 0.09 of the
// horizontal route length on shorter routes; zero for a route without horizontal length.
glm::vec3 Offset(const glm::vec3& from, const glm::vec3& to, float progress);

// Progress of a body along the route from its position, projected on the horizontal route.
float Progress(const glm::vec3& from, const glm::vec3& to, const glm::vec3& body);

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    bool curved = false;  // false: the route is too short to bend, the body stays as it is
};

// Where the hull of a body flying from -> to is drawn and which way it looks (along the curve's
// tangent). Routes shorter than 0.01 horizontally keep the body's own position.
Pose HullPose(const glm::vec3& from, const glm::vec3& to, const glm::vec3& body);

}  // namespace FlightPath
}  // namespace vex
