#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vex {

class Node;
class MeshRenderer;
class Scene;

// Engine trails of every fighter on the map in one mesh, rebuilt each frame after the bodies
// have moved: two glowing strips per engine (a wide coloured plume and a hot white core), so
// five thousand fleets still cost one draw.
class VexFleetEffects {
public:
    VexFleetEffects(Scene& scene, Node& owner);
    ~VexFleetEffects();
    VexFleetEffects(const VexFleetEffects&) = delete;
    VexFleetEffects& operator=(const VexFleetEffects&) = delete;

    // Adds a fighter body; the batch is created on the first one.
    void Register(Node& body, MeshRenderer& renderer);
    // Rebuilds the mesh from the registered ships that are shown; t is game time (flicker).
    void Rebuild(float t);
    // The batch follows its owner's enabled state.
    void SetShown(bool shown);

    size_t ShipCount() const { return ships_.size(); }
    size_t TrailCount() const { return trails_; }  // engines drawn in the last rebuild
    const MeshPtr& GetMesh() const { return mesh_; }
    Node* Batch() const { return batch_; }

private:
    struct Ship {
        Node* body = nullptr;
        MeshRenderer* renderer = nullptr;
    };
    void Strip(const glm::vec3& e, const glm::vec3& t, const glm::vec3& half, const Color& c);

    Scene& scene_;
    Node& owner_;
    std::vector<Ship> ships_;
    MeshPtr mesh_;
    MaterialPtr material_;
    Node* batch_ = nullptr;
    size_t trails_ = 0;
    glm::mat4 toLocal_{1.0f};
    bool identity_ = true;
    // The mesh's arrays while a rebuild fills them.
    std::vector<glm::vec3>* positions_ = nullptr;
    std::vector<glm::vec4>* uvs_ = nullptr;
    std::vector<Color>* colors_ = nullptr;
    std::vector<uint32_t>* indices_ = nullptr;
};

}  // namespace vex
