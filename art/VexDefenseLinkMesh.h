#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vex {

class MeshRenderer;
class Node;
class Scene;

// Every defense link on the map is one curved ribbon in one dynamic mesh, so however many
// links the player's side has they cost a single draw. The game rebuilds it each frame:
// Begin, Add per link, End. Each vertex tells the link shader where it lies along the link
// (uv.x, 0..1), on which side (uv.y, -1 or +1), and the link's phase and emphasis (uv.z, uv.w).
class VexDefenseLinkMesh {
public:
    // The ribbons hang under `parent` (the game's node) in its local space.
    VexDefenseLinkMesh(Scene& scene, Node* parent);
    ~VexDefenseLinkMesh();
    VexDefenseLinkMesh(const VexDefenseLinkMesh&) = delete;
    VexDefenseLinkMesh& operator=(const VexDefenseLinkMesh&) = delete;

    static constexpr int kSegments = 24;

    void Begin();
    // One link from one planet's rim to the other's. Planets whose rims (nearly) touch get no
    // ribbon: there is nothing to draw between them.
    void Add(const glm::vec3& from, const glm::vec3& to, float radiusA, float radiusB, const Color& color, float width,
             float phase, float emphasis);
    // Uploads the batch; the renderer only runs while there is a link to show.
    void End();
    // Empties the mesh and hides it (links cleared, component disabled).
    void Clear();

    int LinkCount() const { return linkCount_; }
    const Mesh& GetMesh() const { return *mesh_; }
    const MaterialPtr& GetMaterial() const { return material_; }
    bool Shown() const;

private:
    void Initialize();

    Scene& scene_;
    Node* parent_;
    Node* node_ = nullptr;
    MeshRenderer* renderer_ = nullptr;
    MeshPtr mesh_;
    MaterialPtr material_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec4> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    int linkCount_ = 0;
};

}  // namespace vex
