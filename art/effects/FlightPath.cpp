/*
 * Bends a straight route into a sideways half sine wave on the horizontal plane. HullPose projects
 * the body onto the route with Progress, shifts it by Offset and turns it along the slope of the
 * same curve, so the bow formula in both places must stay equal.
 */
#include "art/effects/FlightPath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace vex::FlightPath {
namespace {
constexpr float kPi = 3.14159265358979f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

glm::vec3 Offset(const glm::vec3& from, const glm::vec3& to, float progress) {
    const glm::vec2 flat{to.x - from.x, to.z - from.z};
    const float length = glm::length(flat);
    if (length < 0.00001f) return glm::vec3(0.0f);
    const glm::vec2 d = flat / length;
    // A route of 10 bows by 0.9 at its middle; one of 20 would give 1.8 and is held at 1.2.
    const float bow = std::sin(kPi * Clamp01(progress)) * std::min(0.09f * length, 1.2f);
    return glm::vec3(-d.y, 0, d.x) * bow;
}

float Progress(const glm::vec3& from, const glm::vec3& to, const glm::vec3& body) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float l2 = dx * dx + dz * dz;
    if (l2 <= 0) return 0;
    // Not clamped: a body behind the start gives a negative value, and the users here clamp it.
    return ((body.x - from.x) * dx + (body.z - from.z) * dz) / l2;
}

Pose HullPose(const glm::vec3& from, const glm::vec3& to, const glm::vec3& body) {
    Pose pose;
    pose.position = body;
    const glm::vec2 flat{to.x - from.x, to.z - from.z};
    const float length = glm::length(flat);
    if (length < 0.01f) return pose;
    const float p = Progress(from, to, body);
    pose.position = body + Offset(from, to, p);
    const glm::vec2 d = flat / length;
    const glm::vec3 side(-d.y, 0, d.x);
    // Derivative of the curve by progress. On a route of 10 it starts with 2.83 sideways to 10
    // forward, about 16 degrees, and is straight at the middle.
    const glm::vec3 tangent =
        glm::vec3(flat.x, 0, flat.y) + side * (std::min(0.09f * length, 1.2f) * kPi * std::cos(kPi * Clamp01(p)));
    pose.rotation = LookRotation(glm::normalize(tangent), kUp);
    pose.curved = true;
    return pose;
}

}  // namespace vex::FlightPath
