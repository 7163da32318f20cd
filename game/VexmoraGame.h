#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/VexDefenseLinkMesh.h"
#include "control/MapControls.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Component.h"
#include "control/ClientMatch.h"

namespace vex {

class VexmoraCamera;
class MatchHud;
class Settings;
class MatchEffects;
class GameSound;
class VexFog;
class StationSet;

// What the command line asked of the game.
struct GameOptions {
    int bots = 3;
    std::optional<int32_t> seed;
    bool mobileControls = false;
};

// The game's central component: it owns the match, builds the scene around it (camera, lights,
// rings, backdrop), runs the frame dispatch and keeps one visual per record, moved to the
// record every frame. The rules never see any of it.
class VexmoraGame : public Component {
public:
    explicit VexmoraGame(GameOptions options);
    ~VexmoraGame() override;

    Match match;
    GameOptions options;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnGui() override;
    void OnPause(bool paused) override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts a local match against options.bots bots and builds its visuals.
    void StartMatch(std::optional<int32_t> seed);
    // A match on a map the caller lays out (lessons, tests); builds its visuals the same way.
    void StartCustomMatch(const std::function<void(Match&)>& lay);
    // A hidden closed line of 64 points, 0.08 wide, in a plain sprite material.
    LineRenderer* MakeRing(const std::string& name, const Color& color);
    static void DrawRing(LineRenderer& line, const glm::vec3& centre, float radius);
    // A new body: a sphere in the shared planet material, or a cube in the owner's fighter
    // material registered for engine trails; callers swap in the planet or fighter mesh.
    Node* MakeBody(const std::string& name, PrimitiveShape shape, const glm::vec3& position, float size, int owner);
    MaterialPtr FighterMaterial(int owner);
    Color PlayerColor(int owner) const;

    // The state a scripted run checks: the match, the selection and where each planet is.
    std::string DumpJson() const;

    // ---- What the local player sees around each planet ----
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

    // ---- Defense links of the local player's side, drawn late in every frame ----
    void UpdateDefenseLinks(float delta);
    void ClearDefenseLinks();
    const std::vector<DefenseRoute>& DefenseRoutes() const { return defenseRoutes; }
    const VexDefenseLinkMesh* DefenseMesh() const { return defenseMesh.get(); }

    MapControls* Controls() { return controls_.get(); }
    VexmoraCamera* Navigation() { return navigation; }
    Camera* cam = nullptr;
    VexmoraCamera* navigation = nullptr;
    VexFog* fogOfWar = nullptr;  // the fog of war on the camera
    LineRenderer* ring = nullptr;
    LineRenderer* blastRing = nullptr;
    MaterialPtr material;  // shared planet surface

    // Screen position of a planet (pixels, origin bottom-left); false when off the view's front.
    bool PlanetScreen(const Planet& p, glm::vec2& out) const;
    float PlanetScreenRadius(const Planet& p) const;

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

    void BuildPlanetViews();
    void ClearPlanetViews();
    void SyncVisuals();
    void DrainEvents();
    PlanetView* ViewOf(const Planet& p);
    Node* PlaceFighter(int owner, const glm::vec3& pos, const glm::vec3& facing);
    Node* NextFighter(int owner);
    bool LinksAllowed() const;

    std::unique_ptr<MapControls> controls_;
    std::vector<PlanetView> views_;
    std::vector<Node*> fighterPool_;
    std::vector<MeshRenderer*> fighterRenderers_;
    size_t fightersUsed_ = 0;
    MaterialPtr fighterMaterials_[kPlayerSlots];
    MaterialPtr atmosphereMaterial_;
    MaterialPtr lineMaterial_;
    // Shown defense links in creation order; `defenseRemove` holds the pairs a pass drops.
    std::vector<DefenseRoute> defenseRoutes;
    std::vector<std::pair<const Planet*, const Planet*>> defenseRemove;
    std::unique_ptr<VexDefenseLinkMesh> defenseMesh;
    std::unique_ptr<MatchHud> hud_;
    MatchEffects* effects_ = nullptr;  // trails, tracers, salvos, skill effects, domes, rings
    std::unique_ptr<Settings> settings_;  // the player's stored settings, shared by every piece
    std::unique_ptr<GameSound> sound_;  // effect cues, mother alarm, music
    std::unique_ptr<StationSet> stations_;  // stations on mother and skill planets
    int battleFires_ = 0;
    int captures_ = 0;
    bool started_ = false;
};

}  // namespace vex
