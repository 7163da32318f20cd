#pragma once
#include <string>

#include "engine/render/LineRenderer.h"

namespace vex {

class Node;
class Scene;

// Small helpers shared by the line effects. Every effect line of a match uses one shared sprite
// material, so all of them together are a single draw.
namespace EffectLine {

// A line on a new node under parent (a root node when parent is null), shadows off.
LineRenderer* Make(Scene& scene, const std::string& name, Node* parent, const MaterialPtr& material, bool worldSpace);

// 97 points round the node's centre at radius r (the last repeats the first); jagged circles
// wobble by 0.055 with time t.
void Circle(LineRenderer& line, float radius, bool jagged, float t, const Color& color, float width);

Color Lerp(const Color& a, const Color& b, float t);
float Clamp01(float v);

}  // namespace EffectLine
}  // namespace vex
