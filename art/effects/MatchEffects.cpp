/*
 * Turns match events and per-frame match state into effects, and owns the pools that draw them.
 * HandleEvent starts one-off effects such as scans, salvos and sparks, while LateUpdate advances
 * everything and refreshes the shields, locks and rings of attached planets. Both stamp the skill
 * effects with now_, a clock summed from frame times, whereas planet visuals and engine flicker
 * use the match's own time. The pools appear on first use through Init, so code that can run
 * earlier checks for null.
 */
#include "art/effects/MatchEffects.h"

#include <algorithm>

#include "engine/json/JsonWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "match/Match.h"
#include "play/MatchView.h"

namespace vex {
namespace {
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

MatchEffects::MatchEffects(MatchView& view) : view_(view) {}

Match& MatchEffects::Rules() const { return view_.match; }

MatchEffects::~MatchEffects() = default;

void MatchEffects::Init() {
    // The material doubles as the mark that setup is done. Events, attachments and frames all call
    // this, so whichever comes first builds the pools.
    if (lineMaterial_) return;
    lineMaterial_ = Material::Create("Vex/Line");
    lineMaterial_->name = "Effect lines";
    lineMaterial_->MakeTransparent();
    lineMaterial_->cull = CullMode::Off;
    Scene& scene = GetScene();
    trails_ = std::make_unique<VexFleetEffects>(scene, GetNode());
    skills_ = std::make_unique<SkillVfx>(scene, lineMaterial_);
    // Salvos keep a reference to the skill effects for their flashes, so those must exist first.
    salvos_ = std::make_unique<CannonSalvos>(scene, lineMaterial_, *skills_);
    tracers_ = std::make_unique<BattleTracers>(scene, lineMaterial_);
    sparks_ = std::make_unique<EmpSparks>(scene);
}

bool MatchEffects::Holds(const Planet* p) const {
    // Compares addresses only and never reads through p, which may point to a planet that is
    // already gone.
    for (const auto& up : Rules().planets)
        if (up.get() == p) return true;
    return false;
}

Color MatchEffects::OwnerColor(int owner) const { return view_.PlayerColor(owner); }

void MatchEffects::HandleEvent(const MatchEvent& e) {
    Init();
    if (e.kind == MatchEventKind::EmpEffect) {
        // The sparks that follow belong to this pulse: they show only if it did.
        pulseShown_ = view_.Shows(e);
        sparkSeed_ = 0;
    }
    if (!view_.Shows(e)) return;
    switch (e.kind) {
        case MatchEventKind::MatchStarted:
        case MatchEventKind::MatchEnded:
            // Sparks that arrive after this wait for the next pulse.
            pulseShown_ = false;
            ClearSkillVisuals();
            break;
        case MatchEventKind::InterceptionFire: PlayInterceptionFire(ToGlm(e.pos), e.owner, e.other); break;
        case MatchEventKind::ScanEffect:
            skills_->Play(SkillVfx::Kind::Scan, ToGlm(e.pos), e.radius, OwnerColor(e.owner), now_);
            break;
        case MatchEventKind::EmpEffect:
            skills_->Play(SkillVfx::Kind::Emp, ToGlm(e.pos), e.radius, OwnerColor(e.owner), now_);
            break;
        case MatchEventKind::EmpSpark:
            // The seed rises with each spark, giving each its own direction, and also caps the
            // burst: sparks beyond kSparksPerPulse are dropped.
            if (pulseShown_ && sparkSeed_ < kSparksPerPulse) sparks_->Play(ToGlm(e.pos), OwnerColor(e.owner), sparkSeed_++);
            break;
        case MatchEventKind::CannonFired: {
            const Planet* from = Rules().PlanetById(e.planet);
            const Planet* to = Rules().PlanetById(e.other);
            // Without both planets there are no ends to draw between, so the shot gets no salvo.
            // Its later impact event then finds no serial and does nothing.
            if (!from || !to) break;
            // Decided once, as it is fired: a salvo the player could see at either end shows to
            // its last shell, even if the view changes meanwhile.
            const int32_t me = view_.localPlayer;
            const bool visible = Rules().VisibleTo(*from, me) || Rules().VisibleTo(*to, me);
            // The hook is optional and may itself return nothing; either way the salvo starts at
            // the raised planet centre.
            const std::optional<glm::vec3> muzzle = muzzleOf ? muzzleOf(*from) : std::nullopt;
            salvos_->Fire(e.serial, ToGlm(from->pos), ToGlm(to->pos), OwnerColor(e.owner), visible, muzzle,
                          CannonSalvos::ArtImpact(*to, ToGlm(from->pos)));
            break;
        }
        // The event's value is the shell's index, which Land checks for range.
        case MatchEventKind::CannonImpact: salvos_->Impact(e.serial, e.value, now_); break;
        default: break;
    }
}

void MatchEffects::AttachPlanet(Planet& planet, Node& body) {
    Init();
    // A record at the address of an older one is a new planet: the old entry goes.
    planets_.erase(std::remove_if(planets_.begin(), planets_.end(), [&](const PlanetFx& fx) { return fx.planet == &planet; }),
                   planets_.end());
    planets_.push_back({&planet, &body, {}, {}});
    // Set up in place after the push, on the entry that stays in the list.
    planets_.back().rings.Initialize(GetScene(), body, lineMaterial_, OwnerColor(Rules().DisplayOwner(planet)));
}

void MatchEffects::RegisterShip(Node& body, MeshRenderer& renderer) {
    Init();
    trails_->Register(body, renderer);
}

void MatchEffects::PlayTracer(const glm::vec3& from, const glm::vec3& to, const Color& color, const char* name) {
    Init();
    tracers_->Play(name, from, to, color);
}

void MatchEffects::PlayInterceptionFire(const glm::vec3& p, int sideA, int sideB) {
    Init();
    // Two points half a unit above the spot and 1.1 apart in x, slightly skewed in z. The two
    // tracers run between them in opposite directions, each in its own side's colour.
    const glm::vec3 a{p.x - 0.55f, p.y + 0.5f, p.z - 0.16f}, b{p.x + 0.55f, p.y + 0.5f, p.z + 0.16f};
    tracers_->Play("Interception fire", a, b, OwnerColor(sideA));
    tracers_->Play("Interception reply", b, a, OwnerColor(sideB));
    skills_->Play(SkillVfx::Kind::Impact, p, 0.3f, OwnerColor(sideA), now_);
}

void MatchEffects::ClearSkillVisuals() {
    Init();
    skills_->Clear();
    tracers_->Clear();
    sparks_->Clear();
    // Clearing salvos does not land their shells, so no new flash appears in the skill effects
    // emptied above.
    salvos_->Clear();
}

const PlanetSkillVisuals* MatchEffects::SkillVisualsOf(const Planet& p) const {
    for (const auto& fx : planets_)
        if (fx.planet == &p && !fx.body->DestroyPending()) return &fx.skills;
    return nullptr;
}

const VexPlanetRings* MatchEffects::RingsOf(const Planet& p) const {
    for (const auto& fx : planets_)
        if (fx.planet == &p && !fx.body->DestroyPending()) return &fx.rings;
    return nullptr;
}

void MatchEffects::UpdatePlanetSkillVisuals(PlanetFx& fx) {
    const Planet& p = *fx.planet;
    const double now = Rules().time;
    const int owner = p.owner;
    // The table is indexed by player number, so owners outside 1 to kMaxPlayers must not reach it
    // and count as not blocked. The time left is negative once a block has run out.
    const float blocked = owner > 0 && owner <= kMaxPlayers ? float(p.empBlockedUntil[size_t(owner)] - now) : 0.0f;
    // Colour follows the displayed owner, while the block above follows the planet's actual owner;
    // the two need not agree.
    const Color c = OwnerColor(Rules().DisplayOwner(p));
    fx.rings.SetColor(c);
    // The subtraction is done before narrowing to float, which keeps short remaining times exact
    // late in a long match.
    fx.skills.SetState(GetScene(), *fx.body, lineMaterial_, c, float(p.shieldUntil - now), blocked, float(now));
}

void MatchEffects::Dump(JsonWriter& w) const {
    w.Key("effects");
    w.BeginObject();
    // Init creates all the pools together, so this one check covers the others. Before that the
    // object is written empty.
    if (trails_) {
        int scans = 0, emps = 0, impacts = 0;
        for (const auto& v : skills_->Pool()) {
            if (!v.active) continue;
            scans += v.kind == SkillVfx::Kind::Scan;
            emps += v.kind == SkillVfx::Kind::Emp;
            impacts += v.kind == SkillVfx::Kind::Impact;
        }
        int domes = 0, locks = 0;
        for (const auto& fx : planets_) {
            if (fx.body->DestroyPending()) continue;
            domes += fx.skills.DomeShown();
            locks += fx.skills.LockShown();
        }
        int shells = 0;
        for (const auto& s : salvos_->All())
            for (int i = 0; i < 3; ++i) shells += s.launched[size_t(i)] && !s.hit[size_t(i)];
        w.Field("trails", int64_t(trails_->TrailCount()));
        w.Field("skillPool", int64_t(skills_->Pool().size()));
        w.Field("scans", scans);
        w.Field("emps", emps);
        w.Field("impacts", impacts);
        w.Field("salvos", int64_t(salvos_->All().size()));
        w.Field("shellsInFlight", shells);
        w.Field("tracers", int64_t(tracers_->LiveCount()));
        w.Field("sparks", int64_t(sparks_->LiveCount()));
        w.Field("shieldDomes", domes);
        w.Field("empLocks", locks);
    }
    w.EndObject();
}

void MatchEffects::LateUpdate() {
    Init();
    const float dt = float(GetScene().Clock().deltaTime);
    // Advanced before the updates below, so they all see this frame's time.
    now_ += dt;
    // Planet bodies go when a match is rebuilt; their records may already be gone too, so the
    // body is checked before the planet is read.
    // A record the match no longer holds is never read either.
    planets_.erase(std::remove_if(planets_.begin(), planets_.end(),
                                  [this](const PlanetFx& fx) { return fx.body->DestroyPending() || !Holds(fx.planet); }),
                   planets_.end());
    for (auto& fx : planets_) UpdatePlanetSkillVisuals(fx);
    // Salvos go before the skill effects, so a flash started by a landing shell is updated in the
    // same frame.
    salvos_->Update(Rules().cannonShots, now_);
    skills_->Update(now_);
    tracers_->Update(dt);
    sparks_->Update(dt);
    // Match time drives the flicker, so it holds still whenever that time does.
    trails_->Rebuild(float(Rules().time));
}

void MatchEffects::OnEnable() {
    // Can run before Init, when there is no batch to show yet.
    if (trails_) trails_->SetShown(true);
}

void MatchEffects::OnDisable() {
    if (trails_) trails_->SetShown(false);
}

void MatchEffects::OnDestroy() {
    // Salvo nodes are created without a parent, so they would not go away along with this node.
    if (salvos_) salvos_->Clear();
    // Releases each planet's skill visuals while its entry still exists; clearing the list first
    // would leave nothing to call it on.
    for (auto& fx : planets_) fx.skills.Release();
    planets_.clear();
}

}  // namespace vex
