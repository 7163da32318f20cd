/*
 * Draws each shot as two lines over the same stretch, which slides from start to end, and keeps
 * finished shots in a pool. Play revives an idle entry or builds a new one, then Update ages the
 * live ones and redraws them through Draw. An age of kLife or more is what marks an entry as free,
 * so Clear only has to set that age and hide the nodes.
 */
#include "art/effects/BattleTracer.h"

#include "art/effects/EffectLine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {

BattleTracers::BattleTracers(Scene& scene, MaterialPtr material) : scene_(scene), material_(std::move(material)) {}

size_t BattleTracers::LiveCount() const {
    size_t n = 0;
    for (const auto& t : tracers_) n += t.Live();
    return n;
}

BattleTracers::Tracer& BattleTracers::Play(const char* name, const glm::vec3& from, const glm::vec3& to, const Color& color) {
    // Walks backwards so an erase never shifts an entry still to be checked. Entries with a dying
    // node must go first, or the search below could revive one.
    for (size_t i = tracers_.size(); i-- > 0;)
        if (tracers_[i].node->DestroyPending()) tracers_.erase(tracers_.begin() + long(i));
    Tracer* t = nullptr;
    for (auto& x : tracers_)
        if (!x.Live()) {
            t = &x;
            break;
        }
    if (!t) {
        tracers_.emplace_back();
        t = &tracers_.back();
        t->line = EffectLine::Make(scene_, name, nullptr, material_, true);
        t->node = &t->line->GetNode();
        t->line->startWidth = 0.045f;
        t->line->endWidth = 0.018f;
        // The glow hangs under the line's node, so switching that one node on or off covers both.
        t->glow = EffectLine::Make(scene_, "Tracer glow", t->node, material_, true);
        t->glow->startWidth = 0.14f;
        t->glow->endWidth = 0.07f;
    }
    t->node->SetName(name);
    t->from = from;
    t->to = to;
    t->color = EffectLine::Lerp(color, kWhite, 0.3f);
    t->age = 0;
    t->node->SetActive(true);
    Draw(*t);
    // The reference points into tracers_, so a later Play that adds or erases entries can
    // invalidate it.
    return *t;
}

void BattleTracers::Draw(Tracer& t) {
    const float k = t.age / kLife;
    // The tail trails the head by up to 0.32 of the route: at k = 0.5 the bolt spans 0.3 to 0.62.
    // The head arrives at k = 0.88.
    const glm::vec3 a = t.from + (t.to - t.from) * EffectLine::Clamp01(k - 0.2f);
    const glm::vec3 b = t.from + (t.to - t.from) * EffectLine::Clamp01(k + 0.12f);
    // Full brightness until two thirds of the life, then a straight fall to 0 at k = 1.
    const float alpha = EffectLine::Clamp01(3 * (1 - k));
    t.line->points = {a, b};
    t.glow->points = {a, b};
    t.line->SetColor(WithAlpha(t.color, alpha));
    t.glow->SetColor(WithAlpha(t.color, alpha * 0.22f));
}

void BattleTracers::Update(float dt) {
    for (auto& t : tracers_) {
        if (!t.Live() || t.node->DestroyPending()) continue;
        t.age += dt;
        if (!t.Live()) {
            t.node->SetActive(false);
            continue;
        }
        Draw(t);
    }
}

void BattleTracers::Clear() {
    for (auto& t : tracers_) {
        t.age = kLife;
        if (!t.node->DestroyPending()) t.node->SetActive(false);
    }
}

}  // namespace vex
