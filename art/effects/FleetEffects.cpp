#include "art/effects/FleetEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {
// Trail colours are 8-bit per channel, like any vertex colour of the batch.
Color Quantised(const Color& c) {
    auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
}  // namespace

VexFleetEffects::VexFleetEffects(Scene& scene, Node& owner) : scene_(scene), owner_(owner) {}

VexFleetEffects::~VexFleetEffects() = default;

void VexFleetEffects::Register(Node& body, MeshRenderer& renderer) {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>("Batched interceptor engines");
        mesh_->dynamic = true;
        material_ = Material::Create("Vexmora/FleetGlow");
        material_->name = "Fleet glow";
        material_->MakeTransparent(BlendMode::Additive);
        material_->cull = CullMode::Off;
        batch_ = scene_.CreateNode("Fleet engine light", &owner_);
        batch_->AddComponent<MeshRenderer>(mesh_, material_);
    }
    ships_.push_back({&body, &renderer});
}

void VexFleetEffects::SetShown(bool shown) {
    if (batch_ && batch_->ActiveSelf() != shown) batch_->SetActive(shown);
}

void VexFleetEffects::Strip(const glm::vec3& e, const glm::vec3& t, const glm::vec3& h, const Color& c) {
    const uint32_t base = uint32_t(positions_->size());
    const glm::vec3 corners[4] = {e - h, e + h, t + h, t - h};
    for (const auto& p : corners) positions_->push_back(glm::vec3(toLocal_ * glm::vec4(p, 1.0f)));
    uvs_->insert(uvs_->end(), {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}});
    colors_->insert(colors_->end(), 4, c);
    indices_->insert(indices_->end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void VexFleetEffects::Rebuild(float t) {
    trails_ = 0;
    if (!mesh_) return;
    // Fill the mesh's own arrays in place: their capacity survives from frame to frame.
    auto& positions = mesh_->EditPositions();
    auto& uvs = mesh_->EditUvs();
    auto& colors = mesh_->EditColors();
    auto& indices = mesh_->EditIndices();
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    positions_ = &positions;
    uvs_ = &uvs;
    colors_ = &colors;
    indices_ = &indices;
    toLocal_ = batch_->WorldToLocal();
    // Walk from the end so dropping destroyed bodies keeps the rest in place.
    for (size_t k = ships_.size(); k-- > 0;) {
        Ship& s = ships_[k];
        if (s.body->DestroyPending()) {
            ships_.erase(ships_.begin() + long(k));
            continue;
        }
        if (!s.body->ActiveInHierarchy() || !s.renderer->Enabled() || !s.renderer->WasVisible()) continue;
        const float a = s.body->WorldScale();
        Color c = s.renderer->tint;
        if (s.renderer->material) c = c * s.renderer->material->MainColor();
        const float b = std::sin(2.4f * float(k) + 11.0f * t);
        const glm::vec3 forward = s.body->Forward(), right = s.body->Right();
        const Color outer{c.r, c.g, c.b, 0.85f};
        const Color inner{c.r + (1 - c.r) * 0.5f, c.g + (1 - c.g) * 0.5f, c.b + (1 - c.b) * 0.5f, 0.95f};
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 e = s.body->TransformPoint({0.34f * side, 0.04f, -0.57f});
            const glm::vec3 tail = e - forward * (2.1f * a * (0.92f + 0.08f * b));
            Strip(e, tail, right * (0.48f * a), Quantised(outer));
            Strip(e, tail, right * (0.11f * a), Quantised(inner));
            ++trails_;
        }
    }
    mesh_->RecalculateBounds();
}

}  // namespace vex
