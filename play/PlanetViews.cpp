/*
 * Draws a match's records as scene nodes. Build or AddBody gives each planet a body, and Sync then
 * copies position, size, turn, visibility and colour from the records every frame. Fighters belong
 * to no record: guards, attackers and fleets take them in turn from one shared pool, whose counter
 * Sync resets first and whose leftovers it hides last. The views hold plain pointers to the
 * match's planets, so those records must outlive the last Sync that reads them. RefreshPlanetColor
 * remembers what it painted, which lets Sync repaint only on a change.
 */
#include "play/PlanetViews.h"

#include <algorithm>
#include <cmath>

#include "art/SpaceArt.h"
#include "art/effects/FlightPath.h"
#include "art/effects/MatchEffects.h"
#include "art/stations/StationSet.h"
#include "cosmetics/VexCollection.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "play/SessionServices.h"

namespace vex {
namespace {

constexpr float kPi = 3.14159265358979f;
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
// Fighters are drawn at one uniform scale (the engine's transforms scale uniformly).
constexpr float kFighterScale = 0.2f;
const Color kBlastColor{1, 0.92156863f, 0.015686275f, 1};

}  // namespace

PlanetViews::PlanetViews(MatchView& view, const SessionServices& services, Node& root, MatchEffects* effects,
                         StationSet& stations)
    : view_(view), services_(services), root_(root), effects_(effects), stations_(stations) {
    // MakeRing takes the line material from the services here and now, so it has to be set before
    // this object is built.
    ring_ = MakeRing("Selection", {0, 1, 1, 1});
    blastRing_ = MakeRing("EMP area", kBlastColor);
}

PlanetViews::~PlanetViews() {
    // The nodes go with the session's root; the fighter materials are ours alone.
    for (auto& m : fighterMaterials_) SpaceArt::Release(m);
}

LineRenderer* PlanetViews::MakeRing(const std::string& name, const Color& color) {
    Node* n = root_.GetScene().CreateNode(name, &root_);
    auto* line = n->AddComponent<LineRenderer>();
    line->material = services_.lineMaterial;
    line->loop = true;
    line->SetWidth(0.08f);
    line->SetColor(color);
    line->points.assign(64, glm::vec3(0.0f));
    line->SetEnabled(false);
    return line;
}

void PlanetViews::DrawRing(LineRenderer& line, const glm::vec3& c, float radius) {
    line.SetEnabled(true);
    // Back to 64 points each time, because a crown's line arrives here without any.
    line.points.resize(64);
    for (int i = 0; i < 64; ++i) {
        const float a = 2 * kPi * float(i) / 64;
        // The circle floats 0.1 above the given centre.
        line.points[i] = {c.x + std::cos(a) * radius, c.y + 0.1f, c.z + std::sin(a) * radius};
    }
}

Node* PlanetViews::MakeBody(const std::string& name, PrimitiveShape shape, const glm::vec3& position, float size, int owner) {
    Node* n = root_.GetScene().CreateNode(name, &root_);
    n->SetPosition(position);
    n->SetLocalScale(size);
    if (shape == PrimitiveShape::Cube) {
        auto* r = n->AddComponent<MeshRenderer>(PrimitiveMesh(shape), FighterMaterial(owner));
        // Without effects the fighter still flies, just without trails.
        if (effects_) effects_->RegisterShip(*n, *r);  // engine trails
    } else {
        n->AddComponent<MeshRenderer>(PrimitiveMesh(shape), services_.planetMaterial);
    }
    return n;
}

MaterialPtr PlanetViews::FighterMaterial(int owner) {
    // The same clamp as in NextFighter, so both reach the same slot for an owner out of range; a
    // negative owner shares the neutral slot 0.
    owner = std::clamp(owner, 0, kMaxPlayers);
    auto& m = fighterMaterials_[owner];
    if (!m) {
        m = Material::Create("Vexmora/Fighter");
        m->name = "Fighter " + std::to_string(owner);
        m->cull = CullMode::Off;  // thin wings are seen from both sides
    }
    // Colours change when teams are configured; the material follows every time, and so does
    // the fleet skin the owner wears.
    m->SetMainColor(PlayerColor(owner));
    VexCollection::Fighter(*m, CosmeticStyle(owner, "fleet"));
    return m;
}

int PlanetViews::CosmeticStyle(int owner, const char* kind) const {
    const VexCosmeticLoadout* worn = cosmeticsOf ? cosmeticsOf(owner) : nullptr;
    return worn ? VexCollection::Style(VexCollection::Equipped(worn, kind)) : 0;
}

void PlanetViews::Build() {
    // Appends without looking for existing bodies, so a rebuild needs Clear first. Colouring waits
    // for a second pass, when every planet has its view.
    for (const auto& up : view_.match.planets) AddBody(*up, false);
    for (const auto& up : view_.match.planets) RefreshPlanetColor(*up);
}

void PlanetViews::AddBody(Planet& p, bool colour) {
    Scene& scene = root_.GetScene();
    auto sphere = SpaceArt::PlanetMesh();
    PlanetView v;
    v.planet = &p;
    v.body = MakeBody(p.name, PrimitiveShape::Sphere, ToGlm(p.pos), p.size, p.owner);
    v.renderer = v.body->GetComponent<MeshRenderer>();
    v.renderer->mesh = sphere;
    // The starting turn comes from the position alone: a planet keeps it between runs while its
    // neighbours differ. At x 10, z 2 it is 470 + 62 = 532, so 172 degrees.
    v.baseTurn = std::fmod(p.pos.x * 47 + p.pos.z * 31, 360.0f);
    v.seed = SpaceArt::PlanetSeed(p.pos.x, p.pos.z);
    v.biome = SpaceArt::PlanetBiome(p.pos.x, p.pos.z);
    Node* atmo = scene.CreateNode("Atmosphere", v.body);
    atmo->SetLocalScale(1.08f);
    v.atmosphere = atmo->AddComponent<MeshRenderer>(sphere, services_.atmosphereMaterial);
    // Station on mother and skill planets; a mother wears its commander's look for good.
    const int homeOf = p.homeOwner > 0 ? p.homeOwner : p.owner;
    // The station's colour follows the present owner, but its style follows the home owner, so a
    // captured mother keeps the look of the player it began with. Without a home owner the present
    // one counts.
    stations_.Attach(p, *v.body, PlayerColor(p.owner), p.mother ? CosmeticStyle(homeOf, "mother") : 0);
    if (p.mother) {
        Node* crown = scene.CreateNode("Mother crown", v.body);
        v.crown = crown->AddComponent<LineRenderer>();
        v.crown->material = services_.lineMaterial;
        v.crown->loop = true;
        v.crown->SetWidth(0.035f);
        v.crown->SetColor({0.55f, 0.65f, 0.8f, 0.45f});
    }
    if (effects_) effects_->AttachPlanet(p, *v.body);  // rings and skill visuals
    views_.push_back(v);
    // Only after the push: RefreshPlanetColor looks the view up in views_ and would quietly do
    // nothing before it.
    if (colour) RefreshPlanetColor(p);
}

void PlanetViews::Clear() {
    // A body may already be on its way out, so it is not destroyed twice. The fighter pool stays
    // and serves the next map.
    for (auto& v : views_)
        if (!v.body->DestroyPending()) v.body->Destroy();
    views_.clear();
    stations_.Clear();
}

PlanetViews::PlanetView* PlanetViews::ViewOf(const Planet& p) {
    // Views are built in planet order, so the planet's creation index finds its view.
    const size_t i = size_t(p.localId - 1);
    // The pointer is compared too, since after a rebuild or a late planet the index may name
    // another planet's view.
    if (i < views_.size() && views_[i].planet == &p) return &views_[i];
    for (auto& v : views_)
        if (v.planet == &p) return &v;
    return nullptr;
}

void PlanetViews::RefreshPlanetColor(const Planet& p) {
    PlanetView* v = ViewOf(p);
    if (!v) return;
    const int owner = view_.match.DisplayOwner(p);
    const Color c = PlayerColor(owner);
    // Sync compares these two with the current owner and colour to decide on the next repaint.
    v->shownOwner = owner;
    v->shownColor = c;
    v->renderer->tint = SpaceArt::PlanetSurfaceTint(c, v->seed, v->biome);
    // An owned planet glows in its player's colour; a neutral one gets a faint blue haze instead
    // of the palette's grey.
    v->atmosphere->tint = owner > 0 ? Color{c.r, c.g, c.b, 0.6f} : Color{0.3f, 0.4f, 0.6f, 0.2f};
}

// The camera's right, flattened to the ground and made unit length, so attackers gather on the
// right of the screen and defenders on the left. Without a camera, or with one whose right points
// straight up, the world's right is used.
glm::vec3 PlanetViews::BattleRight() const {
    const Camera* cam = services_.cam;
    glm::vec3 r = cam ? cam->GetNode().Right() : kRight;
    r.y = 0;
    const float len = glm::length(r);
    // A vector too short to normalise becomes zero, and the next line swaps it for kRight.
    r = len > 0.00001f ? r / len : glm::vec3(0.0f);
    return glm::dot(r, r) > 0.1f ? r : kRight;
}

glm::vec3 PlanetViews::BattlePosition(const Planet& p, int index, bool attacking, int lane) const {
    const glm::vec3 right = BattleRight();
    // Nine fighters to a row, each row 0.14 further out and each lane 0.16. Index 13 in lane 1 is
    // in row 1: 0.14 + 0.75 + 0.16 = 1.05 planet sizes from the centre.
    const float radius = (float(index / 9) * 0.14f + 0.75f + float(lane) * 0.16f) * p.size;
    // Within a row the slots run from -4 to 4, 0.23 radians apart, so slot 4 is the middle of the
    // arc. Defenders start half a turn away, and both arcs drift together with match time, staying
    // opposite.
    const float angle = (attacking ? 0 : kPi) + float(index % 9 - 4) * 0.23f + float(view_.match.time) * 0.22f;
    const glm::vec3 side = glm::cross(right, kUp);
    return ToGlm(p.pos) + (right * std::cos(angle) + side * std::sin(angle)) * radius + kUp * 0.25f;
}

void PlanetViews::ShowBattleFire(const Planet& p, int attacker, int defender) {
    if (!view_.match.running || !p.shown || p.ships <= 0) return;
    // Counts exchanges, not tracers, so it rises even when there are no effects to draw them.
    ++battleFires_;
    const glm::vec3 a = BattlePosition(p, 0, true, 0), d = BattlePosition(p, 0, false, 0);
    // Both shots fly level at this height; only x and z come from the battle slots.
    const float y = p.pos.y + 0.65f * p.size;
    auto spawn = [&](glm::vec3 from, glm::vec3 to, int owner) {
        if (effects_) effects_->PlayTracer({from.x, y, from.z}, {to.x, y, to.z}, PlayerColor(owner));
    };
    spawn(a, d, attacker);  // "Battle exchange"
    spawn(d, a, defender);  // "Defender fire"
}

Node* PlanetViews::NextFighter(int owner) {
    // The pool grows only when every fighter is taken. Nodes and renderers are pushed together
    // because one index reads both.
    if (fightersUsed_ == fighterPool_.size()) {
        Node* n = MakeBody("Orbiting fighter", PrimitiveShape::Cube, glm::vec3(0.0f), kFighterScale, owner);
        auto* r = n->GetComponent<MeshRenderer>();
        r->mesh = SpaceArt::FighterMesh();
        fighterRenderers_.push_back(r);
        fighterPool_.push_back(n);
    }
    Node* n = fighterPool_[fightersUsed_];
    MeshRenderer* r = fighterRenderers_[fightersUsed_];
    ++fightersUsed_;
    // A pooled fighter may have flown for another owner last frame. An empty slot differs as well,
    // so FighterMaterial then creates the material.
    if (r->material != fighterMaterials_[std::clamp(owner, 0, kMaxPlayers)]) r->material = FighterMaterial(owner);
    if (!n->ActiveSelf()) n->SetActive(true);
    return n;
}

Node* PlanetViews::PlaceFighter(int owner, const glm::vec3& pos, const glm::vec3& facing) {
    Node* f = NextFighter(owner);
    f->SetPosition(pos);
    f->SetRotation(LookRotation(facing, kUp));
    f->SetLocalScale(kFighterScale);
    return f;
}

void PlanetViews::UpdateGuards(const Planet& p) {
    const int count = ArtShipCount(p.ships);
    const float t = float(view_.match.time);
    const glm::vec3 centre = ToGlm(p.pos);
    for (int k = 0; k < count; ++k) {
        if (!p.attackers.empty()) {
            // In a battle the garrison stands in the defenders' arc, facing along it.
            const glm::vec3 pos = BattlePosition(p, k, false, 0);
            // The cross product with up drops the height and leaves a level heading along the arc,
            // the way the formation drifts.
            PlaceFighter(p.owner, pos, glm::cross(pos - centre, kUp));
            continue;
        }
        const int ringNo = k / 12;
        // Twelve to a ring, each further ring turned by 0.3 radians. Five guards stand 72 degrees
        // apart; of thirty, the last six keep the 30 degree spacing and fill half of the third
        // ring.
        const float angle = float(ringNo) * 0.3f + float(k % 12) * 2 * kPi / float(std::min(count, 12)) + t * 0.22f;
        const float radius = (float(ringNo) * 0.12f + 0.7f) * p.size;
        PlaceFighter(p.owner, {p.pos.x + std::cos(angle) * radius, p.pos.y + 0.2f, p.pos.z + std::sin(angle) * radius},
                     {-std::sin(angle), 0, std::cos(angle)});
    }
}

void PlanetViews::UpdateAttackFormation(const Planet& p) {
    if (p.attackers.empty() || !p.shown) return;
    const glm::vec3 centre = ToGlm(p.pos);
    int lane = 0;
    // Going by owner number rather than arrival keeps the lanes in order between frames. Owners
    // without a fleet here take no lane: if 2 and 5 attack, they get lanes 0 and 1.
    for (int owner = 0; owner <= kMaxPlayers; ++owner) {
        int index = 0;
        for (const Fleet* a : p.attackers) {
            if (a->owner != owner) continue;
            // Up to 18 fighters per owner: the badge beside the planet tells the full count.
            if (index < 18) {
                const glm::vec3 pos = BattlePosition(p, index, true, lane);
                PlaceFighter(owner, pos, glm::cross(pos - centre, kUp));
            }
            ++index;
        }
        if (index > 0) ++lane;
    }
}

void PlanetViews::Sync() {
    const Match& match = view_.match;
    // Must come before any fighter is placed, as the count both hands out the pool and marks where
    // hiding starts.
    fightersUsed_ = 0;
    // Online, a player's loadout can arrive after his fighters first flew.
    for (int owner = 0; owner <= kMaxPlayers; ++owner)
        if (const MaterialPtr& m = fighterMaterials_[owner]) VexCollection::Fighter(*m, CosmeticStyle(owner, "fleet"));
    const float t = float(match.time);
    for (auto& v : views_) {
        Planet& p = *v.planet;
        // Bodies show exactly what the local player sees (the view's sight pass keeps `shown`).
        const bool shown = p.shown;
        if (v.body->ActiveSelf() != shown) v.body->SetActive(shown);
        // A hidden planet draws neither its guards nor its attackers, and its body stays where it
        // was until seen again.
        if (!shown) continue;
        v.body->SetPosition(ToGlm(p.pos));
        v.body->SetLocalScale(p.size);
        v.body->SetRotation(AngleAxisDegrees(v.baseTurn + t * 3, kUp));
        // A hold ending, an elimination or a team recolouring changes what a planet shows.
        const int owner = match.DisplayOwner(p);
        if (owner != v.shownOwner || !(PlayerColor(owner) == v.shownColor)) RefreshPlanetColor(p);
        if (v.crown) {
            // The centre is lowered by the 0.1 that DrawRing adds, which leaves the crown level
            // with the planet's centre.
            v.crown->SetEnabled(p.crownShown);
            // The crown lies flat around the planet in world space.
            if (p.crownShown) DrawRing(*v.crown, ToGlm(p.pos) - glm::vec3(0, 0.1f, 0), p.size * 0.8f);
        }
        UpdateGuards(p);
        UpdateAttackFormation(p);
    }
    // Fleets in flight.
    for (const Fleet* fl : match.fleets) {
        if (fl->ships <= 0 || !fl->shown) continue;
        glm::vec3 facing = kForward;
        if (fl->target) {
            const glm::vec3 dir = ToGlm(fl->target->pos) - ToGlm(fl->pos);
            // A fleet right above or at its target has no level direction, so it keeps the default
            // heading; a zero vector could not be normalised below.
            if (dir.x * dir.x + dir.z * dir.z > 1e-10f) facing = {dir.x, 0, dir.z};
        }
        Node* f = PlaceFighter(fl->owner, {fl->pos.x, fl->pos.y + 0.25f, fl->pos.z}, facing);
        if (fl->source && fl->target) {  // the drawn hull bows along its route
            const auto pose = FlightPath::HullPose(ToGlm(fl->source->pos), ToGlm(fl->target->pos), f->Position());
            if (pose.curved) f->SetPosition(pose.position), f->SetRotation(pose.rotation);
        }
        // A mirrored fleet stands for many ships: up to four wingmen fly behind its leader.
        if (fl->netId != 0 && fl->ships > 1) {
            const glm::vec3 fwd = glm::normalize(facing);
            const glm::vec3 right = glm::cross(fwd, kUp), back = -fwd;
            // Read after the route's pose is applied, so the wingmen gather around the bowed
            // position.
            const glm::vec3 lead = f->Position();
            for (int j = 1; j < std::min(fl->ships, 5); ++j)
                PlaceFighter(fl->owner, lead + right * (float(j % 3 - 1) * 0.2f) + back * (float(j / 3) * 0.2f), facing);
        }
    }
    // If 40 fighters flew last frame and 32 now, numbers 32 to 39 are switched off here and kept
    // for later.
    for (size_t i = fightersUsed_; i < fighterPool_.size(); ++i)
        if (fighterPool_[i]->ActiveSelf()) fighterPool_[i]->SetActive(false);

    if (view_.selected && view_.selected->shown)
        DrawRing(*ring_, ToGlm(view_.selected->pos), 0.65f * view_.selected->size);
    else
        ring_->SetEnabled(false);
    // Sync never resets this ring: it stays drawn until SetBlastRing hands over one that is not
    // shown.
    if (blast_.shown) {
        DrawRing(*blastRing_, blast_.center, blast_.radius);
        blastRing_->SetColor(blast_.valid ? kBlastColor : Color{1, 0.3f, 0.2f, 1});
    } else {
        blastRing_->SetEnabled(false);
    }
}

std::vector<PlanetViews::BodyInfo> PlanetViews::Bodies() const {
    std::vector<BodyInfo> out;
    // The pointers are borrowed and the bodies go with Clear, so the list should not be kept
    // across a rebuild.
    for (const auto& v : views_) out.push_back({v.planet, v.body, v.seed, v.biome});
    return out;
}

}  // namespace vex
