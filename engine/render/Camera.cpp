/*
 * Converts points between world, viewport and pixel space for an orthographic camera and tests
 * rays against spheres and level planes. The pixel functions only scale by the stored pixel size
 * and leave the real mapping to the viewport pair. Both halves of that pair derive the visible
 * half-width from orthographicSize and Aspect() on each call, so the two directions must change
 * together.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace vex {

// Solves t*t + 2*b*t + c = 0, which needs a unit direction because the t*t factor is taken as 1.
// From (0,0,-5) along +z to a unit sphere at the origin: b = -5, c = 24, disc = 1, t = 4.
float RaySphere(const Ray& ray, const glm::vec3& center, float radius) {
    const glm::vec3 oc = ray.origin - center;
    const float b = glm::dot(oc, ray.direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0) return 0;  // inside
    const float disc = b * b - c;
    if (disc < 0) return -1;
    const float t = -b - std::sqrt(disc);
    return t >= 0 ? t : -1;
}

float RayPlaneY(const Ray& ray, float height) {
    if (std::fabs(ray.direction.y) < 1e-12f) return -1;
    const float t = (height - ray.origin.y) / ray.direction.y;
    return t >= 0 ? t : -1;
}

void Camera::SetPixelSize(int width, int height) {
    // At least 1, so neither Aspect() nor ScreenToWorldPoint divides by zero.
    pixelWidth_ = width > 0 ? width : 1;
    pixelHeight_ = height > 0 ? height : 1;
}

float Camera::Aspect() const {
    return aspectOverride > 0 ? aspectOverride : float(pixelWidth_) / float(pixelHeight_);
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera's scale never zooms: size does. Invert position and rotation only.
    const Node& n = GetNode();
    const glm::mat4 rot = glm::mat4_cast(glm::conjugate(n.Rotation()));
    // The product is rotation times translation, so a point is first moved relative to the camera
    // and then turned.
    return glm::translate(rot, -n.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float h = orthographicSize;
    const float w = h * Aspect();
    // Left-handed: view z grows away from the camera into the screen.
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 v = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    const float h = orthographicSize, w = h * Aspect();
    return {(v.x / w) * 0.5f + 0.5f, (v.y / h) * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
    const float h = orthographicSize, w = h * Aspect();
    const glm::vec3 local((vp.x * 2 - 1) * w, (vp.y * 2 - 1) * h, vp.z);
    const Node& n = GetNode();
    return n.Position() + n.Rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 vp = WorldToViewportPoint(world);
    return {vp.x * float(pixelWidth_), vp.y * float(pixelHeight_), vp.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / float(pixelWidth_), screen.y / float(pixelHeight_), screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    Ray r;
    // The ray starts on the near plane, so hit distances count from there and not from the
    // camera's node.
    r.origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    r.direction = glm::normalize(GetNode().Forward());
    return r;
}

}  // namespace vex
