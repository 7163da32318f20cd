/*
 * Builds the line rings, shield dome and lock arc that hang under a planet's body node, in that
 * node's local space. The rings get their points once and afterwards only change colour. SetState
 * takes the remaining times afresh on each call: it makes the dome or arc when first needed, then
 * switches and restyles what exists. Release destroys those nodes and clears the pointers, so a
 * later SetState can build them anew.
 */
#include "art/effects/PlanetEffects.h"

#include <cmath>

#include "art/effects/EffectLine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRingRadius[2] = {0.7f, 0.82f};
constexpr float kRingWidth[2] = {0.008f, 0.004f};
constexpr float kRingAlpha[2] = {0.32f, 0.13f};
}  // namespace

void VexPlanetRings::Initialize(Scene& scene, Node& planet, const MaterialPtr& material, const Color& color) {
    for (int i = 0; i < 2; ++i) {
        LineRenderer* line = EffectLine::Make(scene, "Orbital guide " + std::to_string(i), &planet, material, false);
        line->loop = true;
        line->SetWidth(kRingWidth[i]);
        line->points.resize(96);
        for (int k = 0; k < 96; ++k) {
            const float a = 2 * kPi * float(k) / 96;
            // The 96 points stop one step short of a full turn (the last is at 356.25 degrees),
            // because the loop flag closes the ring.
            line->points[size_t(k)] = {std::cos(a) * kRingRadius[i], 0.035f, std::sin(a) * kRingRadius[i]};
        }
        lines_[size_t(i)] = line;
    }
    SetColor(color);
}

void VexPlanetRings::SetColor(const Color& color) {
    for (int i = 0; i < 2; ++i)
        if (lines_[size_t(i)]) lines_[size_t(i)]->SetColor(WithAlpha(color, kRingAlpha[i]));
}

bool PlanetSkillVisuals::DomeShown() const { return dome_ && dome_->ActiveAndEnabled(); }
bool PlanetSkillVisuals::LockShown() const { return lockArc_ && lockArc_->ActiveAndEnabled(); }

void PlanetSkillVisuals::SetState(Scene& scene, Node& planet, const MaterialPtr& lineMaterial, const Color& ownerColor,
                                  float shieldRemaining, float blockedRemaining, float t) {
    if (!dome_ && shieldRemaining > 0) {
        // Made on the first shield and kept for the next one.
        domeMaterial_ = Material::Create("Vexmora/ShieldDome");
        domeMaterial_->name = "Shield dome";
        domeMaterial_->MakeTransparent(BlendMode::Alpha);
        domeMaterial_->cull = CullMode::Back;
        Node* n = scene.CreateNode("Hexagonal shield", &planet);
        // On the sphere this puts the dome's rim at 0.79 of the planet's size, against 0.5 for the
        // planet's own rim.
        n->SetLocalScale(1.58f);
        dome_ = n->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Sphere), domeMaterial_);
    }
    if (dome_) {
        const bool on = shieldRemaining > 0;
        dome_->SetEnabled(on);
        if (on) {
            domeMaterial_->SetMainColor(ownerColor);
            // Full strength until half a second is left, then a linear fade: 0.25 s remaining
            // gives 0.5.
            domeMaterial_->SetFloat("_Strength", EffectLine::Clamp01(2 * shieldRemaining));
        }
    }
    if (!lockArc_ && blockedRemaining > 0) {
        lockArc_ = EffectLine::Make(scene, "EMP blocked orbit", &planet, lineMaterial, false);
        lockArc_->SetWidth(0.019f);
        lockArc_->points.resize(65);
    }
    if (lockArc_) {
        const bool on = blockedRemaining > 0;
        lockArc_->SetEnabled(on);
        if (on) {
            lockArc_->SetColor({0.8f, 0.52f, 1, 0.76f + 0.14f * std::sin(7 * t)});
            // Five seconds left gives half a circle, and anything above ten is held at a full one.
            // The 65 points make 64 segments, so the last point lands exactly on the span's end.
            const float span = EffectLine::Clamp01(blockedRemaining / 10.0f) * 2 * kPi;
            for (int i = 0; i < 65; ++i) {
                const float a = span * float(i) / 64 + 0.2f * t;
                // Every fourth point sits slightly further out, which gives the arc its small
                // teeth.
                const float r = i % 4 == 0 ? 0.878f : 0.86f;
                lockArc_->points[size_t(i)] = {std::cos(a) * r, 0.1f, std::sin(a) * r};
            }
        }
    }
}

void PlanetSkillVisuals::Release() {
    // A node already marked for destruction is left alone, so it is not destroyed twice.
    if (dome_ && !dome_->GetNode().DestroyPending()) dome_->GetNode().Destroy();
    if (lockArc_ && !lockArc_->GetNode().DestroyPending()) lockArc_->GetNode().Destroy();
    dome_ = nullptr;
    lockArc_ = nullptr;
    domeMaterial_.reset();
}

}  // namespace vex
