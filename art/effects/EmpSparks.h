#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vex {

class Node;
class MeshRenderer;
class Scene;

// Fighters burnt by an EMP fly apart as small glowing sparks for 0.4 s, spread round the blast
// by the golden angle. All sparks share one mesh and material, so a burst is one draw.
class EmpSparks {
public:
    static constexpr float kLife = 0.4f;

    struct Spark {
        Node* node = nullptr;
        MeshRenderer* renderer = nullptr;
        glm::vec3 direction{0.0f};
        Color color;
        float age = kLife;
        bool Live() const { return age < kLife; }
    };

    explicit EmpSparks(Scene& scene);
    // A spark of a fleet of ownerColor at pos; seed spreads the directions.
    Spark& Play(const glm::vec3& pos, const Color& ownerColor, int seed);
    void Update(float dt);
    void Clear();

    const std::vector<Spark>& All() const { return sparks_; }
    size_t LiveCount() const;

private:
    void Draw(Spark& s);

    Scene& scene_;
    MeshPtr mesh_;
    MaterialPtr material_;
    std::vector<Spark> sparks_;
};

}  // namespace vex
