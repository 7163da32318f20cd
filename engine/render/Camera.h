#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace vex {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 At(float t) const { return origin + direction * t; }
};

// Distance along the ray to the first hit of a sphere (the ray starting inside counts as a hit
// at 0); negative when missed.
float RaySphere(const Ray& ray, const glm::vec3& center, float radius);
// Distance along the ray to the plane y = height; negative when parallel or behind.
float RayPlaneY(const Ray& ray, float height);

enum class ClearMode { Color, DepthOnly, Nothing };

// A full-screen image pass: the camera's picture is drawn through the material ("_MainTex" is
// the picture so far) into the next stage. Disabled passes are skipped.
struct ImagePass {
    MaterialPtr material;
    bool enabled = true;
};

// Orthographic camera looking along its node's forward axis. Screen coordinates are pixels with
// the origin at the bottom-left; depth is the distance along the view direction.
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the visible height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    // Width / height; 0 follows the pixel size of the target.
    float aspectOverride = 0;
    ClearMode clearMode = ClearMode::Color;
    Color clearColor{0.05f, 0.06f, 0.1f, 1};
    uint32_t cullingMask = 0xffffffffu;  // bit per layer
    int depth = 0;                        // cameras draw in increasing depth
    RenderTargetPtr target;               // null: the screen
    std::vector<ImagePass> imagePasses;

    // Pixel size of what the camera draws into; the renderer keeps it current, tests set it.
    void SetPixelSize(int width, int height);
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    float Aspect() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // World point to screen (x, y in pixels, z = depth along the view).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen point (x, y in pixels, z = depth) to the world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Viewport coordinates are 0..1 across the picture.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // Ray from the near plane through the screen point, along the view direction.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    // True when the layer is drawn by this camera.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

private:
    int pixelWidth_ = 1, pixelHeight_ = 1;
};

}  // namespace vex
