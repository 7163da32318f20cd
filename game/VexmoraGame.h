#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/MapControls.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "control/ClientMatch.h"

namespace vex {

class VexmoraCamera;
class MatchHud;
class MatchEffects;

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
    void OnGui() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    // Starts a local match against options.bots bots and builds its visuals.
    void StartMatch(std::optional<int32_t> seed);
    // A match on a map the caller lays out (lessons, tests); builds its visuals the same way.
    void StartCustomMatch(const std::function<void(Match&)>& lay);
    // A hidden closed line of 64 points, 0.08 wide, in a plain sprite material.
    LineRenderer* MakeRing(const std::string& name, const Color& color);
    static void DrawRing(LineRenderer& line, const glm::vec3& centre, float radius);
    MaterialPtr FighterMaterial(int owner);
    Color PlayerColor(int owner) const;

    // The state a scripted run checks: the match, the selection and where each planet is.
    std::string DumpJson() const;

    MapControls* Controls() { return controls_.get(); }
    VexmoraCamera* Navigation() { return navigation; }
    Camera* cam = nullptr;
    VexmoraCamera* navigation = nullptr;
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
    };
    struct Tracer {
        Node* node = nullptr;
        LineRenderer* line = nullptr;
        float age = 0;
        Color color;
    };

    void BuildPlanetViews();
    void ClearPlanetViews();
    void SyncVisuals();
    void DrainEvents();
    void ShowBattleFire(const Planet& p, int attacker, int defender);
    glm::vec3 BattlePosition(const Planet& p, int index, bool attacking, int lane) const;
    glm::vec3 BattleRight() const;
    Node* NextFighter(int owner);
    void UpdateTracers(float dt);

    std::unique_ptr<MapControls> controls_;
    std::vector<PlanetView> views_;
    std::vector<Node*> fighterPool_;
    std::vector<MeshRenderer*> fighterRenderers_;
    size_t fightersUsed_ = 0;
    MaterialPtr fighterMaterials_[kPlayerSlots];
    MaterialPtr atmosphereMaterial_;
    MaterialPtr lineMaterial_;
    std::vector<Tracer> tracers_;
    std::unique_ptr<MatchHud> hud_;
    MatchEffects* effects_ = nullptr;  // trails, tracers, salvos, skill effects, domes, rings
    int battleFires_ = 0;
    int captures_ = 0;
    bool started_ = false;
};

}  // namespace vex
