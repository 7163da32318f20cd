/*
 * Keeps a tilted camera over a point on the map plane and moves that point by keys, screen edges
 * or a dragging finger. Most movement changes center, clamps it to the map limits and then calls
 * ApplyPosition, which alone places the node; zoom changes only the view size.
 */
#include "control/VexmoraCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {

void VexmoraCamera::Initialize() {
    if (!view) view = GetNode().GetComponent<Camera>();
    if (!view) view = GetNode().AddComponent<Camera>();
    view->orthographicSize = viewSize;
    ApplyPosition();
}

void VexmoraCamera::ApplyPosition() {
    GetNode().SetPosition({center.x, center.y + kHeight, center.z - kBack});
    GetNode().SetRotation(EulerDegrees({70, 0, 0}));
}

glm::vec3 VexmoraCamera::ClampCenter(const glm::vec3& p) const {
    return {std::clamp(p.x, -mapLimit, mapLimit), 0, std::clamp(p.z, -mapLimit, mapLimit)};
}

void VexmoraCamera::FocusHome(const glm::vec3& point) {
    home = point;
    center = ClampCenter(point);
    ApplyPosition();
}

glm::vec3 VexmoraCamera::NavigationDirection(bool pointerEnabled, glm::vec2 pointer, glm::vec2 dim, glm::vec2 arrows) const {
    float x = arrows.x, z = arrows.y;
    // The pointer's y runs upward, so the HUD strip is cut off at the top and the upper scroll
    // edge lies just below it.
    if (pointerEnabled && pointer.x > 0 && pointer.x < dim.x && pointer.y > 0 && pointer.y < dim.y - hudHeight) {
        if (pointer.x < edgePixels) x -= 1;
        if (pointer.x > dim.x - edgePixels) x += 1;
        if (pointer.y < edgePixels) z -= 1;
        if (pointer.y > dim.y - hudHeight - edgePixels) z += 1;
    }
    const float sq = x * x + z * z;
    // Keeps diagonals no faster than straight moves: (1, 1) becomes about (0.71, 0.71). A key and
    // an edge pushing the same way add to 2 and are cut to 1.
    if (sq > 1) {
        const float len = std::sqrt(sq);
        x /= len;
        z /= len;
    }
    return {x, 0, z};
}

bool MapPointAt(const Camera& camera, glm::vec2 screen, glm::vec3& out) {
    const Ray ray = camera.ScreenPointToRay(screen);
    const float t = RayPlaneY(ray, 0);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (!(t > 0)) {
        out = glm::vec3(0.0f);
        return false;
    }
    out = ray.At(t);
    out.y = 0;
    return true;
}

void VexmoraCamera::PanTouch(glm::vec2 delta, glm::vec2 pointer) {
    if (!view) return;
    glm::vec3 before, now;
    // Both points are taken before the camera moves. Shifting the centre by their difference keeps
    // the same spot under the finger: from 12 to 10 on x moves the centre by 2.
    if (!MapPointAt(*view, pointer - delta, before) || !MapPointAt(*view, pointer, now)) return;
    center.x += before.x - now.x;
    center.z += before.z - now.z;
    center = ClampCenter(center);
    ApplyPosition();
}

void VexmoraCamera::ZoomTouch(float ratio) {
    // A NaN would pass through the clamp and stay in viewSize for every later zoom.
    if (!std::isfinite(ratio) || ratio <= 0) return;
    viewSize = std::clamp(viewSize * ratio, kMinView, kMaxView);
    if (view) view->orthographicSize = viewSize;
}

void VexmoraCamera::Update() {
    App* app = App::Current();
    if (!app || touchScheme || !app->Focused() || navigationBlocked) return;
    Input& in = app->GetInput();
    const glm::vec2 arrows(float(in.KeyHeld(Key::D)) - float(in.KeyHeld(Key::A)),
                           float(in.KeyHeld(Key::W)) - float(in.KeyHeld(Key::S)));
    // A held left button switches edge scrolling off, so a drag near the border is not scrolled as
    // well.
    const glm::vec3 dir = NavigationDirection(!in.MouseHeld(MouseButton::Left), in.MousePosition(),
                                              {float(app->ScreenWidth()), float(app->ScreenHeight())}, arrows);
    // Unscaled time keeps the scroll speed the same when game time is slowed or stopped.
    const float dt = float(GetScene().Clock().unscaledDeltaTime);
    center.x = std::clamp(center.x + dir.x * moveSpeed * dt, -mapLimit, mapLimit);
    center.z = std::clamp(center.z + dir.z * moveSpeed * dt, -mapLimit, mapLimit);
    center.y = 0;
    if (in.KeyPressed(Key::Home)) center = ClampCenter(home);
    ApplyPosition();
}

}  // namespace vex
