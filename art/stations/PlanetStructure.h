#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "art/stations/StationBlueprint.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace vex {

class Node;

// The animated station on top of a mother or skill planet. Build assembles it from the shared
// blueprint of its kind; every frame its energy glows with the skill's charge and flares after
// each use, the scanner array and the induction rings spin, the turret keeps its aim and the
// rails kick back once per shell of a salvo. It is placed on a child of the planet's body, so
// it follows the planet wherever the body goes.
class PlanetStructure : public Component {
public:
    ~PlanetStructure() override;

    // type: "mother", "shield", "emp", anything else a cannon. diameter is not needed: the
    // station scales with the body it sits on.
    void Build(std::string_view type, float diameter, const Color& ownerColor, int cosmeticStyle);
    // charge = 1 - clamp01(remaining / max(cooldown, 1)).
    void SetState(float remaining, float cooldown);
    // The skill was just used: flash and (on a cannon) recoil from now on.
    void Activate();
    // Turns the turret at once to look along direction (nothing for a tiny vector or no turret).
    void Aim(const glm::vec3& direction);
    // Where the cannon's shells leave the rails (the station's position without rails).
    glm::vec3 MuzzlePosition() const;
    // A new owner: the glow takes his colour.
    void SetOwnerColor(const Color& color);

    // Poses the station for game time t (run late in every frame with the scene's game time).
    void Animate(double t);
    void LateUpdate() override;
    void OnDestroy() override;

    StationType Type() const { return type_; }
    int CosmeticStyle() const { return style_; }
    float Charge() const { return charge_; }
    double FireAt() const { return fireAt_; }
    const glm::vec3& AimDirection() const { return aimDirection_; }
    const Color& OwnerColor() const { return ownerColor_; }
    // The glowing parts' colour this frame: owner * (0.42 + 0.58 charge + 0.55 flash).
    Color EnergyColor() const { return energyColor_; }
    bool Built() const { return blueprint_ != nullptr; }

    // The station root and every named sub-assembly, in creation order.
    const std::vector<Node*>& Assemblies() const { return assemblies_; }
    Node* Root() const { return assemblies_.empty() ? nullptr : assemblies_.front(); }
    Node* Radar() const { return Slot(blueprint_ ? blueprint_->radar : -1); }
    Node* GyroA() const { return Slot(blueprint_ ? blueprint_->gyroA : -1); }
    Node* GyroB() const { return Slot(blueprint_ ? blueprint_->gyroB : -1); }
    Node* Turret() const { return Slot(blueprint_ ? blueprint_->turret : -1); }
    Node* Rails() const { return Slot(blueprint_ ? blueprint_->rails : -1); }
    // The merged surfaces drawn ("Batched station surface"): at most two per assembly.
    const std::vector<MeshRenderer*>& Surfaces() const { return surfaces_; }

    // The two station surfaces shared by every station ("Vexmora/StationMetal" for the hull,
    // "Vexmora/EnergyCore" for the glow).
    static MaterialPtr Surface(bool accent);

private:
    Node* Slot(int index) const { return index >= 0 && size_t(index) < assemblies_.size() ? assemblies_[size_t(index)] : nullptr; }
    void ApplyEnergy();

    std::shared_ptr<const StationBlueprint> blueprint_;
    MaterialPtr metal_, energy_;
    std::vector<Node*> assemblies_;
    std::vector<MeshRenderer*> surfaces_;
    std::vector<MeshRenderer*> glowing_;
    StationType type_ = StationType::Cannon;
    int style_ = 0;
    Color ownerColor_ = kWhite;
    Color energyColor_ = kWhite;
    float charge_ = 1;
    double fireAt_ = -100;
    glm::vec3 aimDirection_{0.0f};
};

}  // namespace vex
