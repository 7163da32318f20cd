/*
 * Puts a station component on a child node of each planet body that qualifies and drives it from
 * the match. Attach fills the list that For searches and Update walks. The list holds bare
 * pointers, so it has to be cleared before the planets or nodes go away. Update plays the queued
 * events first, then copies cooldown, owner colour and on/off state into each station.
 */
#include "art/stations/StationSet.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "match/Match.h"

namespace vex {

const char* StationSet::KindOf(const Planet& p) {
    if (!p.hasStructure) return nullptr;
    // The order decides when several flags are set: a home planet that also has a cannon counts as
    // a mother.
    if (p.mother || p.homeOwner > 0) return "mother";
    if (p.cannon) return "cannon";
    if (p.protector) return "shield";
    if (p.emp) return "emp";
    return nullptr;
}

PlanetStructure* StationSet::Attach(const Planet& p, Node& body, const Color& ownerColor, int cosmeticStyle) {
    const char* kind = KindOf(p);
    if (!kind) return nullptr;
    Node* n = body.GetScene().CreateNode(std::string(kind) + " structure", &body);
    n->SetLayer(body.Layer());
    auto* s = n->AddComponent<PlanetStructure>();
    s->Build(kind, p.size, ownerColor, cosmeticStyle);
    stations_.emplace_back(&p, s);
    return s;
}

PlanetStructure* StationSet::For(const Planet* p) const {
    for (const auto& [planet, station] : stations_)
        if (planet == p) return station;
    return nullptr;
}

void StationSet::Update(const Match& m, const std::function<Color(int)>& colorOf) {
    for (const MatchEvent& e : m.events) {
        if (e.kind != MatchEventKind::StationFlash && e.kind != MatchEventKind::StationAim) continue;
        const Planet* p = m.PlanetById(e.planet);
        PlanetStructure* s = For(p);
        // Attach stores only addresses of real planets, so a null p finds no station and p is
        // non-null from here on.
        if (!s) continue;
        if (e.kind == MatchEventKind::StationFlash) {
            s->Activate();
        } else if (const Planet* target = m.PlanetById(e.other)) {
            s->Aim({target->pos.x - p->pos.x, target->pos.y - p->pos.y, target->pos.z - p->pos.z});
        }
    }
    for (const auto& [p, s] : stations_) {
        // The display shows the cooldown against the usual 20 s.
        s->SetState(p->cooldown, 20);
        const Color c = colorOf(m.DisplayOwner(*p));
        if (!(c == s->OwnerColor())) s->SetOwnerColor(c);
        // A fallen mother's station is switched off.
        Node& n = s->GetNode();
        if (n.ActiveSelf() != p->structureActive) n.SetActive(p->structureActive);
    }
}

}  // namespace vex
