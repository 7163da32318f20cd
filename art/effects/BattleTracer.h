#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"

namespace vex {

class Node;
class Scene;

// Tracer fire of battles: a bright bolt with a soft glow that runs from one side to the other
// in 0.22 s and fades. Battles fire several times a second, so finished tracers are kept and
// reused rather than rebuilt.
class BattleTracers {
public:
    static constexpr float kLife = 0.22f;

    struct Tracer {
        Node* node = nullptr;
        LineRenderer* line = nullptr;
        LineRenderer* glow = nullptr;
        glm::vec3 from{0.0f}, to{0.0f};
        Color color;
        float age = kLife;
        bool Live() const { return age < kLife; }
    };

    BattleTracers(Scene& scene, MaterialPtr material);
    // Starts a tracer named name from -> to; colour is lightened towards white.
    Tracer& Play(const char* name, const glm::vec3& from, const glm::vec3& to, const Color& color);
    void Update(float dt);
    void Clear();

    const std::vector<Tracer>& All() const { return tracers_; }
    size_t LiveCount() const;

private:
    void Draw(Tracer& t);

    Scene& scene_;
    MaterialPtr material_;
    std::vector<Tracer> tracers_;
};

}  // namespace vex
