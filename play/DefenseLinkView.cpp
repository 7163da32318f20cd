/*
 * Keeps a list of planet pairs across frames so that each link's fade continues from where it
 * stood. Every allowed frame first matches the list against the current match in FindLinks, then
 * eases each link's values and rebuilds the ribbon mesh between Begin and End. The links hold
 * plain pointers to the match's planets, so the list must not be used after those planets are
 * gone.
 */
#include "play/DefenseLinkView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace vex {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// Never overshoots: from 0.9 towards 1 with a step of 0.2 it gives 1. The step must not be
// negative.
float Toward(float v, float target, float step) { return v < target ? std::min(target, v + step) : std::max(target, v - step); }

}  // namespace

void DefenseLinkView::ClearDefenseLinks() {
    defenseRoutes_.clear();
    defenseRemove_.clear();
    if (defenseMesh_) defenseMesh_->Clear();
}

// Every link is first marked inactive, and pairs still connected are marked again; whatever stays
// unmarked is left for the update to fade out.
void DefenseLinkView::FindLinks() {
    const Match& match = view_.match;
    for (auto& r : defenseRoutes_) r.active = false;
    const auto& planets = match.planets;
    for (size_t i = 0; i < planets.size(); ++i) {
        const Planet& a = *planets[i];
        if (!match.AreAllies(a.owner, view_.localPlayer) || !view_.DefenseWorldVisible(&a)) continue;
        // Starting past i visits each pair once, with the earlier planet as a. The lookup compares
        // in that same order.
        for (size_t j = i + 1; j < planets.size(); ++j) {
            const Planet& b = *planets[j];
            if (!match.DefenseConnected(a, b) || !view_.DefenseWorldVisible(&b)) continue;
            auto it = std::find_if(defenseRoutes_.begin(), defenseRoutes_.end(),
                                   [&](const DefenseRoute& r) { return r.a == &a && r.b == &b; });
            if (it == defenseRoutes_.end()) {
                DefenseRoute r;
                r.a = planets[i].get();
                r.b = planets[j].get();
                // The fraction spreads the links' phases: i = 1 and j = 2 give 1.618, so 0.618. It
                // is set once, at creation.
                const float phase = float(i) * 0.381966f + float(j) * 0.618034f;
                r.phase = std::clamp(phase - std::floor(phase), 0.0f, 1.0f);
                defenseRoutes_.push_back(r);
                // push_back may move the storage, so the iterator is taken afresh.
                it = defenseRoutes_.end() - 1;
            }
            it->active = true;
            const Color ca = view_.PlayerColor(a.owner), cb = view_.PlayerColor(b.owner);
            it->color = {(ca.r + cb.r) / 2, (ca.g + cb.g) / 2, (ca.b + cb.b) / 2, (ca.a + cb.a) / 2};
        }
    }
}

void DefenseLinkView::UpdateDefenseLinks(float delta, const Frame& frame) {
    if (!frame.allowed || !frame.cam || !view_.match.running) {
        ClearDefenseLinks();
        return;
    }
    FindLinks();
    if (defenseRoutes_.empty()) {
        if (defenseMesh_) defenseMesh_->Clear();
        return;
    }
    if (!defenseMesh_) defenseMesh_ = std::make_unique<VexDefenseLinkMesh>(root_.GetScene(), &root_);
    defenseMesh_->Begin();
    defenseRemove_.clear();

    const float ortho = frame.cam->orthographicSize;
    // The fade runs from size 11.5 to 15: at 13.25 it is 0.5, which halves the base opacity below
    // to 0.095.
    const float zoomFade = std::clamp((ortho - 11.5f) / 3.5f, 0.0f, 1.0f);
    const float pixel = frame.hudScale * (ortho * 2 / std::max(1.0f, frame.screenHeight));
    const float base = (1 - zoomFade) * 0.19f;
    for (auto& r : defenseRoutes_) {
        // A link with a hidden end goes at once, without fading.
        if (!view_.DefenseWorldVisible(r.a) || !view_.DefenseWorldVisible(r.b)) {
            defenseRemove_.push_back({r.a, r.b});
            continue;
        }
        const bool highlight = frame.panel && (view_.selected == r.a || view_.selected == r.b);
        r.opacity = Toward(r.opacity, r.active ? 1.0f : 0.0f, delta * 4);
        r.emphasis = Toward(r.emphasis, highlight ? 1.0f : 0.0f, delta * 5);
        // Only noted here, since erasing would upset the running loop.
        if (!r.active && r.opacity <= 0) defenseRemove_.push_back({r.a, r.b});
        // Emphasis moves the opacity from the base to 0.46: with base 0.19 and emphasis 0.5 it is
        // 0.325.
        const float alpha = r.opacity * (base + std::clamp(r.emphasis, 0.0f, 1.0f) * (0.46f - base));
        if (alpha <= 0.001f) continue;
        defenseMesh_->Add(ToGlm(r.a->pos), ToGlm(r.b->pos), r.a->size * 0.77f, r.b->size * 0.77f, WithAlpha(r.color, alpha),
                          pixel * 5.2f, r.phase, r.emphasis);
    }
    for (const auto& [a, b] : defenseRemove_)
        std::erase_if(defenseRoutes_, [&](const DefenseRoute& r) { return r.a == a && r.b == b; });
    defenseMesh_->End();
}

}  // namespace vex
