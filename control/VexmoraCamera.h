#pragma once
#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace vex {

// The strategy camera: an orthographic view from above at a fixed 70-degree pitch around a
// centre on the map plane, moved by keys, screen edges and drags, zoomed by wheel and pinch.
class VexmoraCamera : public Component {
public:
    float viewSize = 9;
    float moveSpeed = 12;
    float edgePixels = 18;
    float mapLimit = 23;
    float hudHeight = 0;
    glm::vec3 center{0.0f};
    glm::vec3 home{0.0f};
    Camera* view = nullptr;
    // Keyboard and edge movement are off in the touch scheme and while the game blocks them
    // (pause menu): the game sets these every frame.
    bool touchScheme = false;
    bool navigationBlocked = false;

    void Initialize();
    void ApplyPosition();
    glm::vec3 ClampCenter(const glm::vec3& point) const;
    void FocusHome(const glm::vec3& point);
    // One frame's movement direction in the map plane (pointer in pixels, origin bottom-left).
    glm::vec3 NavigationDirection(bool pointerEnabled, glm::vec2 pointer, glm::vec2 dimensions, glm::vec2 arrows) const;
    void PanTouch(glm::vec2 delta, glm::vec2 pointer);
    void ZoomTouch(float ratio);

    void Start() override { Initialize(); }
    void Update() override;

    // Height above the centre and the pull-back that keeps the view axis on the centre.
    static constexpr float kHeight = 35;
    static constexpr float kBack = 12.738958f;
    static constexpr float kMinView = 4.5f, kMaxView = 18;
};

// The map point under a screen point; false when the ray misses the plane y = 0.
bool MapPointAt(const Camera& camera, glm::vec2 screen, glm::vec3& out);

}  // namespace vex
