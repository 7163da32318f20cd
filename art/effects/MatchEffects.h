#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "art/effects/BattleTracer.h"
#include "art/effects/CannonSalvo.h"
#include "art/effects/EmpSparks.h"
#include "art/effects/FleetEffects.h"
#include "art/effects/PlanetEffects.h"
#include "art/effects/SkillVfx.h"
#include "engine/scene/Component.h"

namespace vex {

class JsonWriter;
class Match;
class MatchView;
struct MatchEvent;
struct Planet;

// Every effect of a match in one component on the session's node. The session feeds it every
// event of the match as it drains them, the planet bodies as it builds them and the fighter
// bodies as it makes them; late in each frame the effects read the rule state (shells in
// flight, shields, EMP blocks, owners) and redraw. What shows is what the local player's view
// lets through, in the view's colours. Nothing here writes to the match.
class MatchEffects : public Component {
public:
    // At most this many burning fighters spark per EMP pulse.
    static constexpr int kSparksPerPulse = 60;

    explicit MatchEffects(MatchView& view);
    ~MatchEffects() override;

    // One event of the match's queue, whoever it concerns (the session calls this for each
    // while draining it); the view's filter decides what of it shows.
    void HandleEvent(const MatchEvent& e);
    // A planet body of the match: gets its ring guides and skill visuals.
    void AttachPlanet(Planet& planet, Node& body);
    // A fighter body: its engines join the batched trails.
    void RegisterShip(Node& body, MeshRenderer& renderer);
    // Two tracers and a spark of fire between two battle lines; the game's planet battles use it.
    void PlayTracer(const glm::vec3& from, const glm::vec3& to, const Color& color, const char* name = "Battle exchange");
    void PlayInterceptionFire(const glm::vec3& pos, int sideA, int sideB);
    // The match ended or restarts: every running skill effect, tracer, spark and salvo goes.
    void ClearSkillVisuals();

    // "effects": counts of what runs now, for scripted runs' dumps.
    void Dump(JsonWriter& w) const;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The effect pieces, for the game's dump and for tests.
    VexFleetEffects& Trails() { return *trails_; }
    SkillVfx& Skills() { return *skills_; }
    CannonSalvos& Salvos() { return *salvos_; }
    BattleTracers& Tracers() { return *tracers_; }
    EmpSparks& Sparks() { return *sparks_; }
    const PlanetSkillVisuals* SkillVisualsOf(const Planet& p) const;
    const VexPlanetRings* RingsOf(const Planet& p) const;
    float Now() const { return now_; }

    // Where a cannon planet's barrel is, when its station knows (the salvo then leaves from
    // there instead of above the planet's centre).
    std::function<std::optional<glm::vec3>(const Planet&)> muzzleOf;

private:
    struct PlanetFx {
        Planet* planet = nullptr;
        Node* body = nullptr;
        VexPlanetRings rings;
        PlanetSkillVisuals skills;
    };
    void Init();
    Color OwnerColor(int owner) const;
    bool Holds(const Planet* p) const;
    void UpdatePlanetSkillVisuals(PlanetFx& fx);

    Match& Rules() const;

    MatchView& view_;
    MaterialPtr lineMaterial_;
    std::unique_ptr<VexFleetEffects> trails_;
    std::unique_ptr<SkillVfx> skills_;
    std::unique_ptr<CannonSalvos> salvos_;
    std::unique_ptr<BattleTracers> tracers_;
    std::unique_ptr<EmpSparks> sparks_;
    std::vector<PlanetFx> planets_;
    float now_ = 0;       // the effects' own clock: game time seen by this component
    int sparkSeed_ = 0;       // sparks shown of the current pulse; spreads their directions
    bool pulseShown_ = false;  // the local player saw the current pulse go off
};

}  // namespace vex
