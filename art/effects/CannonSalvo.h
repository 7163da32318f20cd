#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"

namespace vex {

class Node;
class Scene;
class SkillVfx;
struct CannonShot;
struct Planet;

// The cannon's three-shell salvo as the player sees it. The flight itself is rule state (the
// match's cannon shots: shells leave 0.22 s apart, fly at 7 units a second, and their damage
// lands on arrival); the picture reads that state every frame and never changes it, so what is
// seen hitting is what the rules applied.
class CannonSalvos {
public:
    struct Salvo {
        Node* node = nullptr;
        std::array<LineRenderer*, 3> trails{};
        std::array<LineRenderer*, 3> cores{};
        std::array<bool, 3> hit{};
        std::array<bool, 3> launched{};
        uint32_t serial = 0;
        glm::vec3 from{0.0f}, to{0.0f}, direction{0.0f};
        float distance = 0;
        glm::vec3 visualFrom{0.0f}, visualTo{0.0f};
        Color tint;
        float age = 0;
        bool visible = false;
        // Called once per shell when the picture shows it landing (sound hooks and tests).
        std::function<void(int)> onImpact;
    };

    CannonSalvos(Scene& scene, MaterialPtr material, SkillVfx& skills);

    // Where a shell meets its target: the rim of the target that faces the shooter, raised to the
    // height the shells fly at.
    static glm::vec3 ArtImpact(const Planet& target, const glm::vec3& source);

    // A salvo for the rule shot with this serial, from -> to (planet centres). muzzle and impact
    // replace the raised centres as the drawn ends when given.
    Salvo& Fire(uint32_t serial, const glm::vec3& from, const glm::vec3& to, const Color& tint, bool visible,
                std::optional<glm::vec3> muzzle = std::nullopt, std::optional<glm::vec3> impact = std::nullopt);
    // The rules landed a shell (their impact event).
    void Impact(uint32_t serial, int shell, float now);
    // Follows the rule shots: each salvo takes its shot's age; a salvo whose shot is gone has
    // landed everything and is removed.
    void Update(const std::vector<CannonShot>& shots, float now);
    // Hides and releases every salvo in flight.
    void Clear();

    const std::vector<Salvo>& All() const { return salvos_; }
    Salvo* Find(uint32_t serial);

private:
    void Land(Salvo& s, int shell, float now);
    void Draw(Salvo& s, float now);

    Scene& scene_;
    MaterialPtr material_;
    SkillVfx& skills_;
    std::vector<Salvo> salvos_;
};

}  // namespace vex
