/*
 * Throws out small cubes that shrink and fade as they fly, reusing burnt-out ones. Play places a
 * spark and picks its heading from the seed, then Update moves it and lets Draw derive its look
 * from its age. A spark is free again once its age reaches kLife, which Clear forces on all of
 * them.
 */
#include "art/effects/EmpSparks.h"

#include <cmath>

#include "art/effects/EffectLine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {

EmpSparks::EmpSparks(Scene& scene) : scene_(scene) {}

size_t EmpSparks::LiveCount() const {
    size_t n = 0;
    for (const auto& s : sparks_) n += s.Live();
    return n;
}

EmpSparks::Spark& EmpSparks::Play(const glm::vec3& pos, const Color& ownerColor, int seed) {
    // The mesh and material are made with the first spark and handed to each new one.
    if (!mesh_) {
        mesh_ = PrimitiveMesh(PrimitiveShape::Cube);
        material_ = Material::Create("Vex/Unlit");
        material_->name = "EMP sparks";
        material_->MakeTransparent(BlendMode::Additive);
    }
    // Removes sparks whose node is being destroyed before the search can pick one, from the end so
    // that erasing skips none.
    for (size_t i = sparks_.size(); i-- > 0;)
        if (sparks_[i].node->DestroyPending()) sparks_.erase(sparks_.begin() + long(i));
    Spark* s = nullptr;
    for (auto& x : sparks_)
        if (!x.Live()) {
            s = &x;
            break;
        }
    if (!s) {
        sparks_.emplace_back();
        s = &sparks_.back();
        s->node = scene_.CreateNode("EMP fighter spark");
        s->renderer = s->node->AddComponent<MeshRenderer>(mesh_, material_);
    }
    // About 137.5 degrees per seed, so consecutive seeds point well apart; seed 0 flies along +x.
    const float angle = 2.39996f * float(seed);
    s->direction = {1.7f * std::cos(angle), 0.17f, 1.7f * std::sin(angle)};
    s->color = EffectLine::Lerp(ownerColor, kWhite, 0.65f);
    s->age = 0;
    s->node->SetPosition(pos);
    s->node->SetActive(true);
    Draw(*s);
    return *s;
}

void EmpSparks::Draw(Spark& s) {
    // One factor drives size and alpha: at age 0.1 it is 0.75, giving a scale of 0.12.
    const float k = 1 - s.age / kLife;
    s.node->SetLocalScale(0.16f * k);
    s.renderer->tint = WithAlpha(s.color, k);
}

void EmpSparks::Update(float dt) {
    for (auto& s : sparks_) {
        if (!s.Live() || s.node->DestroyPending()) continue;
        s.age += dt;
        if (!s.Live()) {
            s.node->SetActive(false);
            continue;
        }
        // The direction is a velocity: 1.7 units a second sideways, so roughly 0.68 units over the
        // whole life.
        s.node->SetPosition(s.node->Position() + s.direction * dt);
        Draw(s);
    }
}

void EmpSparks::Clear() {
    for (auto& s : sparks_) {
        s.age = kLife;
        if (!s.node->DestroyPending()) s.node->SetActive(false);
    }
}

}  // namespace vex
