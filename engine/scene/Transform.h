#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vex {

// World axes of the engine: x right, y up, z forward (left-handed, like the game's art data).
inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kForward{0, 0, 1};

// Rotation from angles in degrees about x, y and z, applied z first, then x, then y: the order
// the art descriptions use ("(50, 19 t, 24) degrees").
glm::quat EulerDegrees(const glm::vec3& degrees);
// Rotation that turns +z onto forward with +y as close to up as possible. A zero forward gives
// the identity; an up parallel to forward falls back to another reference axis.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Rotation about an axis by an angle in degrees.
glm::quat AngleAxisDegrees(float degrees, const glm::vec3& axis);
// Translation * rotation * uniform scale.
glm::mat4 ComposeTrs(const glm::vec3& position, const glm::quat& rotation, float scale);

}  // namespace vex
