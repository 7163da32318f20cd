#pragma once
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace vex {

// Draws a mesh with a material at its node. Renderers sharing the same mesh and material are
// drawn together in one instanced call; each instance brings its own model matrix and tint, so
// recolouring a body does not split its batch.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), material(std::move(material)) {}

    MeshPtr mesh;
    MaterialPtr material;
    Color tint = kWhite;  // multiplies the material colour, per instance
    // Set by the renderer: whether any camera drew it in the last frame.
    bool WasVisible() const { return visible_; }

private:
    friend class Renderer;
    bool visible_ = false;
};

}  // namespace vex
