/*
 * Builds and shapes the lines that the effects draw, and holds the colour blend and the clamp they
 * share; nothing here keeps state between calls.
 */
#include "art/effects/EffectLine.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex::EffectLine {
namespace {
constexpr float kPi = 3.14159265358979f;
}

LineRenderer* Make(Scene& scene, const std::string& name, Node* parent, const MaterialPtr& material, bool worldSpace) {
    Node* n = scene.CreateNode(name, parent);
    auto* line = n->AddComponent<LineRenderer>();
    line->material = material;
    line->useWorldSpace = worldSpace;
    return line;
}

void Circle(LineRenderer& line, float radius, bool jagged, float t, const Color& color, float width) {
    line.points.resize(97);
    for (int i = 0; i < 97; ++i) {
        const float r = jagged ? radius + 0.055f * std::sin(13.7f * float(i) + 31.0f * t) : radius;
        // Steps of pi / 48: index 24 is a quarter turn and index 96 a full one, so a plain circle
        // closes by its points and loop can stay off.
        const float a = kPi * float(i) / 48.0f;
        line.points[size_t(i)] = {std::cos(a) * r, 0, std::sin(a) * r};
    }
    line.loop = false;
    line.SetColor(color);
    line.SetWidth(width);
}

Color Lerp(const Color& a, const Color& b, float t) {
    // Alpha is blended too, and t is not clamped: values outside 0 to 1 overshoot the two colours.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace vex::EffectLine
