#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace vex {

class Mesh;

// A polyline drawn as a flat ribbon that faces the camera. Width and colour blend from start to
// end along the line's length; a loop closes back to the first point. Points are world
// positions, or local to the node when useWorldSpace is false. All lines sharing a material are
// drawn together in one call.
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> points;
    bool loop = false;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = kWhite;
    Color endColor = kWhite;
    MaterialPtr material;

    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(const Color& c) { startColor = endColor = c; }
};

struct RibbonStyle {
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;
    bool loop = false;
};

// Appends the ribbon of a polyline, in world space, to the mesh arrays: two vertices per point
// (one per side, across the view direction), uv.x running 0..1 along the length and uv.y 0 or 1
// across. Fewer than two distinct points give nothing. Returns the number of triangles added.
size_t AppendRibbon(const std::vector<glm::vec3>& worldPoints, const RibbonStyle& style, const glm::vec3& viewDirection,
                    std::vector<glm::vec3>& positions, std::vector<Color>& colors, std::vector<glm::vec4>& uvs,
                    std::vector<uint32_t>& indices);

}  // namespace vex
