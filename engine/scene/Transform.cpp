/*
 * Builds rotations and transform matrices from angles, directions and scales, using the axis
 * constants kRight, kUp and kForward.
 */
#include "engine/scene/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace vex {

glm::quat EulerDegrees(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(glm::radians(degrees.x), kRight);
    const glm::quat qy = glm::angleAxis(glm::radians(degrees.y), kUp);
    const glm::quat qz = glm::angleAxis(glm::radians(degrees.z), kForward);
    // The rightmost factor acts first. (0, 90, 0) turns +z to +x.
    return qy * qx * qz;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // Written as a negation so that a NaN length also gives the identity.
    if (!(len > 1e-12f)) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along the reference: any perpendicular right axis will do.
        r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up. Looking straight down with up as +y, r is +x and u
    // is +z.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat AngleAxisDegrees(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::mat4 ComposeTrs(const glm::vec3& position, const glm::quat& rotation, float scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale;
    m[1] *= scale;
    m[2] *= scale;
    // The translation column is not scaled, so points are scaled, rotated, then moved.
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace vex
