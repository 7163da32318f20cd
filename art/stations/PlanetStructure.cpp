#include "art/stations/PlanetStructure.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Degrees of a steady spin at time t, kept small so the angle stays precise late in a match.
float Spin(double t, double degreesPerSecond) { return float(std::fmod(t * degreesPerSecond, 360.0)); }

}  // namespace

PlanetStructure::~PlanetStructure() = default;

MaterialPtr PlanetStructure::Surface(bool accent) {
    // One hull and one glow material for all stations: the palette rides in the vertex colours
    // and each station's energy colour in its instance tint, so stations batch together.
    static std::weak_ptr<Material> cache[2];
    auto& slot = cache[accent ? 1 : 0];
    if (auto live = slot.lock()) return live;
    MaterialPtr m = Material::Create(accent ? "Vexmora/EnergyCore" : "Vexmora/StationMetal");
    m->name = accent ? "Station energy" : "Station metal";
    m->cull = CullMode::Off;  // open rails and tubes are seen from inside too
    m->SetMainColor(kWhite);
    slot = m;
    return m;
}

void PlanetStructure::Build(std::string_view type, float diameter, const Color& ownerColor, int cosmeticStyle) {
    if (blueprint_) return;  // built once
    type_ = StationTypeFromName(type);
    style_ = cosmeticStyle;
    ownerColor_ = ownerColor;
    blueprint_ = StationBlueprint::For(type_, cosmeticStyle);
    metal_ = Surface(false);
    energy_ = Surface(true);
    Scene& scene = GetScene();
    for (size_t i = 0; i < blueprint_->assemblies.size(); ++i) {
        const auto& a = blueprint_->assemblies[i];
        Node* parent = a.parent < 0 ? &GetNode() : assemblies_[size_t(a.parent)];
        Node* n = scene.CreateNode(a.name, parent);
        n->SetLayer(GetNode().Layer());
        if (i == 0) {
            n->SetLocalPosition({0, 0.42f, 0});
            n->SetLocalScale(blueprint_->rootScale);
        } else {
            n->SetLocalPosition(a.localPosition);
        }
        assemblies_.push_back(n);
        for (const MeshPtr& mesh : {a.metal, a.energy}) {
            if (!mesh) continue;
            Node* s = scene.CreateNode("Batched station surface", n);
            s->SetLayer(GetNode().Layer());
            const bool glow = mesh == a.energy;
            auto* r = s->AddComponent<MeshRenderer>(mesh, glow ? energy_ : metal_);
            surfaces_.push_back(r);
            if (glow) glowing_.push_back(r);
        }
    }
    Animate(GetScene().Clock().time);
}

void PlanetStructure::SetState(float remaining, float cooldown) {
    charge_ = 1 - Clamp01(remaining / std::max(cooldown, 1.0f));
}

void PlanetStructure::Activate() { fireAt_ = GetScene().Clock().time; }

void PlanetStructure::Aim(const glm::vec3& direction) {
    Node* turret = Turret();
    if (!turret || glm::dot(direction, direction) < 0.001f) return;
    aimDirection_ = direction;
    turret->SetRotation(LookRotation(direction, kUp));
}

glm::vec3 PlanetStructure::MuzzlePosition() const {
    if (Node* rails = Rails()) return rails->TransformPoint({0, 0.51f, 1.36f});
    return GetNode().Position();
}

void PlanetStructure::SetOwnerColor(const Color& color) {
    ownerColor_ = color;
    ApplyEnergy();
}

void PlanetStructure::ApplyEnergy() {
    for (MeshRenderer* r : glowing_) r->tint = energyColor_;
}

void PlanetStructure::Animate(double t) {
    if (!blueprint_) return;
    const float flash = Clamp01(1 - 1.3f * float(t - fireAt_));
    energyColor_ = Scaled(ownerColor_, 0.42f + 0.58f * charge_ + 0.55f * flash);
    ApplyEnergy();
    // The scanner sweeps faster when the scan is ready.
    if (Node* radar = Radar()) radar->SetLocalRotation(AngleAxisDegrees(Spin(t, charge_ > 0.98f ? 13 : 5), kUp));
    if (Node* a = GyroA()) a->SetLocalRotation(EulerDegrees({50, Spin(t, 19), 24}));
    if (Node* b = GyroB()) b->SetLocalRotation(EulerDegrees({115, 0, -Spin(t, 27)}));
    // The planet turns under the turret; the turret keeps looking where it was aimed.
    if (Node* turret = Turret(); turret && glm::dot(aimDirection_, aimDirection_) > 0.001f)
        turret->SetRotation(LookRotation(aimDirection_, kUp));
    if (Node* rails = Rails()) {
        // Three quick kicks 0.22 s apart: one per shell of the salvo.
        const double d = t - fireAt_;
        float offset = 0;
        if (d >= 0 && d < 0.66) {
            const float k = std::clamp(float(std::fmod(d, 0.22)), 0.0f, 0.22f);
            offset = 0.16f * std::exp(-24 * k);
        }
        rails->SetLocalPosition({0, 0, -offset});
    }
}

void PlanetStructure::LateUpdate() { Animate(GetScene().Clock().time); }

void PlanetStructure::OnDestroy() {
    // The station's objects go with its node; when only the component goes, they go too.
    if (Node* root = Root(); root && !GetNode().DestroyPending()) root->Destroy();
    assemblies_.clear();
    surfaces_.clear();
    glowing_.clear();
    metal_.reset();
    energy_.reset();
    blueprint_.reset();
}

}  // namespace vex
