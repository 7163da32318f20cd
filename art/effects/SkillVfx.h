#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace vex {

class Node;
class Scene;

// The short skill effects of a match: the scan's radar sweep, the EMP shockwave with its
// lightning, and the orange impact flash of shells and interceptions. They come and go many
// times a second in a big battle, so instances are pooled (at most 24 in use; the oldest is
// restarted when all are busy) instead of being built per use.
class SkillVfx {
public:
    enum class Kind { Scan = 0, Emp = 1, Impact = 2 };
    static constexpr size_t kPoolLimit = 24;
    static constexpr float kScanDuration = 5.0f, kEmpDuration = 1.8f, kImpactDuration = 0.45f;

    struct Instance {
        Node* root = nullptr;
        std::array<LineRenderer*, 8> lines{};
        Node* sector = nullptr;
        Node* wave = nullptr;
        MaterialPtr waveMaterial;
        Kind kind = Kind::Impact;
        Color color;
        float started = 0, duration = 0, radius = 0;
        bool active = false;
        uint64_t serial = 0;  // which play this is (tests follow an instance's reuse)
    };

    SkillVfx(Scene& scene, MaterialPtr lineMaterial);
    ~SkillVfx();
    SkillVfx(const SkillVfx&) = delete;
    SkillVfx& operator=(const SkillVfx&) = delete;

    // Starts an effect at centre at time now (the effects' own clock, seconds).
    Instance& Play(Kind kind, const glm::vec3& centre, float radius, const Color& color, float now);
    // Ends finished effects and redraws the others.
    void Update(float now);
    // Returns every instance to the pool.
    void Clear();

    const std::vector<Instance>& Pool() const { return pool_; }
    size_t ActiveCount() const;

private:
    Instance& Create();
    void Draw(Instance& v, float now);
    void DrawScan(Instance& v, float e, float a);
    void DrawEmp(Instance& v, float e, float a);
    void DrawImpact(Instance& v, float a);
    void EnsureWave(Instance& v);

    Scene& scene_;
    MaterialPtr lineMaterial_;
    MaterialPtr sectorMaterial_;
    MeshPtr sectorMesh_, waveMesh_;
    std::vector<Instance> pool_;
    uint64_t plays_ = 0;
};

}  // namespace vex
