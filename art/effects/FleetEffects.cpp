/*
 * Writes the engine glow of the registered ships into a single mesh under the owner node. Register
 * creates that mesh on first use and collects ships, while Rebuild empties the arrays and refills
 * them from the ships' current matrices. For each ship it works out colour, axes and flicker, then
 * calls Strip, which appends one quad through the array pointers Rebuild has set. Strip is
 * therefore only usable during a rebuild.
 */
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
    // Clamping comes first, so bright tints cannot leave the 8-bit range; 0.5 becomes 128 / 255.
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
    // Before the first Register there is no batch and the call does nothing.
    if (batch_ && batch_->ActiveSelf() != shown) batch_->SetActive(shown);
}

void VexFleetEffects::Strip(const glm::vec3& e, const glm::vec3& t, const glm::vec3& h, const Color& c) {
    // Indices count from the vertices already present, so it must be read before this quad's
    // corners are added.
    const uint32_t base = uint32_t(positions_->size());
    // The corners arrive in world space. With the batch at identity they are stored as they are,
    // which saves four matrix products per strip.
    if (identity_) {
        positions_->insert(positions_->end(), {e - h, e + h, t + h, t - h});
    } else {
        for (const glm::vec3& p : {e - h, e + h, t + h, t - h}) positions_->push_back(glm::vec3(toLocal_ * glm::vec4(p, 1.0f)));
    }
    // The first coordinate runs across the strip, the second from 0 at the engine to 1 at the tail
    // end.
    uvs_->insert(uvs_->end(), {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}});
    colors_->insert(colors_->end(), {c, c, c, c});
    indices_->insert(indices_->end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void VexFleetEffects::Rebuild(float t) {
    // Reset before the early return, so the count is also right when no mesh exists.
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
    identity_ = toLocal_ == glm::mat4(1.0f);
    // Walk from the end so dropping destroyed bodies keeps the rest in place.
    for (size_t k = ships_.size(); k-- > 0;) {
        Ship& s = ships_[k];
        if (s.body->DestroyPending()) {
            ships_.erase(ships_.begin() + long(k));
            continue;
        }
        if (!s.renderer->WasVisible() || !s.renderer->Enabled() || !s.body->ActiveInHierarchy()) continue;
        // One world matrix per ship: bodies are scaled uniformly, so its columns are the axes
        // times the scale.
        const glm::mat4& m = s.body->LocalToWorld();
        const glm::vec3 x(m[0]), z(m[2]);
        const float a = glm::length(z);
        // A body scaled to nothing has no axes to normalise and would divide by zero below.
        if (a <= 0) continue;
        const glm::vec3 right = x / a, forward = z / a;
        Color c = s.renderer->tint;
        if (s.renderer->material) c = c * s.renderer->material->MainColor();
        // The ship's index shifts the phase, so neighbours in the list do not flicker in step.
        const float b = std::sin(2.4f * float(k) + 11.0f * t);
        const Color outer = Quantised({c.r, c.g, c.b, 0.85f});
        // Halfway to white: a channel of 0.2 becomes 0.6.
        const Color inner = Quantised({c.r + (1 - c.r) * 0.5f, c.g + (1 - c.g) * 0.5f, c.b + (1 - c.b) * 0.5f, 0.95f});
        // The flicker factor runs from 0.84 to 1, so a plume is about 1.76 to 2.1 times the ship's
        // scale long.
        const glm::vec3 back = forward * (2.1f * a * (0.92f + 0.08f * b));
        for (float side : {-1.0f, 1.0f}) {
            // Engine position in the body's own space, mirrored by side; the full matrix brings in
            // scale, rotation and place.
            const glm::vec3 e(m * glm::vec4(0.34f * side, 0.04f, -0.57f, 1.0f));
            const glm::vec3 tail = e - back;
            // Strip takes half widths, so the plume is 0.96 and the core 0.22 of the scale wide.
            Strip(e, tail, right * (0.48f * a), outer);
            Strip(e, tail, right * (0.11f * a), inner);
            ++trails_;
        }
    }
    // The positions were replaced, so bounds from the previous frame no longer fit.
    mesh_->RecalculateBounds();
}

}  // namespace vex
