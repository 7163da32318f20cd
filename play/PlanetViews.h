#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "online/VexCosmeticLoadout.h"
#include "play/MatchView.h"

namespace vex {

class Camera;
class MatchEffects;
class Node;
class Scene;
class StationSet;
struct SessionServices;

// One visual per record, moved to the record every frame: a planet's body, atmosphere, crown and
// station; the garrison circling it, the attackers in their lanes, the fleets in flight; the
// selection and skill rings. Built when a match session starts, destroyed with it.
class PlanetViews {
public:
    PlanetViews(MatchView& view, const SessionServices& services, Node& root, MatchEffects* effects, StationSet& stations);
    ~PlanetViews();
    PlanetViews(const PlanetViews&) = delete;
    PlanetViews& operator=(const PlanetViews&) = delete;

    // Bodies for every planet of the match, coloured for what they show.
    void Build();
    // A body for one planet added later (the online mirror meets a new planet id).
    void AddBody(Planet& p, bool colour = true);
    // Every planet body goes (the mirror rebuilds the map for a new match).
    void Clear();
    size_t BodyCount() const { return views_.size(); }
    // Once a frame: bodies follow the records, fighters are laid out, rings drawn.
    void Sync();

    // A hidden closed line of 64 points, 0.08 wide, in a plain sprite material.
    LineRenderer* MakeRing(const std::string& name, const Color& color);
    static void DrawRing(LineRenderer& line, const glm::vec3& centre, float radius);
    // A new body: a sphere in the shared planet material, or a cube in the owner's fighter
    // material registered for engine trails; callers swap in the planet or fighter mesh.
    Node* MakeBody(const std::string& name, PrimitiveShape shape, const glm::vec3& position, float size, int owner);
    MaterialPtr FighterMaterial(int owner);
    // Who wears what (a player's fleet skin, his mother's look); unset or null: the standard looks.
    std::function<const VexCosmeticLoadout*(int owner)> cosmeticsOf;
    // The cosmetic style of a player's fleet or mother ("fleet", "mother"), 0 without one.
    int CosmeticStyle(int owner, const char* kind) const;

    // Recolours a planet's body and atmosphere for the owner it shows (during a capture hold
    // the old owner keeps his colour until the hold ends).
    void RefreshPlanetColor(const Planet& p);
    // Fighters of the attacking owners, each owner in his own lane around the planet.
    void UpdateAttackFormation(const Planet& p);
    // The garrison: fighters circling the planet, or standing in the defenders' arc in a battle.
    void UpdateGuards(const Planet& p);
    glm::vec3 BattlePosition(const Planet& p, int index, bool attacking, int lane) const;
    glm::vec3 BattleRight() const;
    void ShowBattleFire(const Planet& p, int attacker, int defender);

    // The skill ring the controls want drawn this frame.
    struct Ring {
        bool shown = false;
        glm::vec3 center{0.0f};
        float radius = 0;
        bool valid = true;
    };
    void SetBlastRing(const Ring& ring) { blast_ = ring; }

    LineRenderer* SelectionRing() const { return ring_; }
    LineRenderer* BlastRing() const { return blastRing_; }
    int BattleFires() const { return battleFires_; }
    size_t FightersUsed() const { return fightersUsed_; }

    struct BodyInfo {
        const Planet* planet;
        const Node* body;
        float seed, biome;
    };
    std::vector<BodyInfo> Bodies() const;

private:
    struct PlanetView {
        Planet* planet = nullptr;
        Node* body = nullptr;
        MeshRenderer* renderer = nullptr;
        MeshRenderer* atmosphere = nullptr;
        LineRenderer* crown = nullptr;
        float baseTurn = 0;
        float seed = 0;   // the surface's "_Seed", 0..31
        float biome = 0;  // the surface's "_Biome", 0..1
        int shownOwner = -1;
        Color shownColor;
    };

    PlanetView* ViewOf(const Planet& p);
    Node* PlaceFighter(int owner, const glm::vec3& pos, const glm::vec3& facing);
    Node* NextFighter(int owner);
    Color PlayerColor(int owner) const { return view_.PlayerColor(owner); }

    MatchView& view_;
    const SessionServices& services_;
    Node& root_;
    MatchEffects* effects_;
    StationSet& stations_;
    std::vector<PlanetView> views_;
    std::vector<Node*> fighterPool_;
    std::vector<MeshRenderer*> fighterRenderers_;
    size_t fightersUsed_ = 0;
    MaterialPtr fighterMaterials_[kPlayerSlots];
    LineRenderer* ring_ = nullptr;
    LineRenderer* blastRing_ = nullptr;
    Ring blast_;
    int battleFires_ = 0;
};

}  // namespace vex
