#pragma once
#include <glm/glm.hpp>

#include "art/fog/FogMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace vex {

// The fog of war on screen: a component on the strategy camera that keeps the visibility mask
// (FogMask), uploads it when it refreshes and darkens whatever lies on hidden map texels. The
// darkening is one full-screen quad ("Vexmora/Fog") drawn over everything else the camera
// draws, blended into the picture in place: a post-process pass would cost the camera an extra
// off-screen copy of the whole frame (multisampled on desktop), several times the price of the
// frame itself on software renderers. The match's visibility feeds it (FeedFog); it never
// feeds anything back.
class VexFog : public Component {
public:
    ~VexFog() override;

    // Whether the fog is drawn (the game sets it every frame: in a match, not in the menus).
    bool matchVisible = false;
    // The player whose view is shown.
    int Viewer = 1;

    // Takes the camera, creates the mask texture and the fog material and resets the map; a
    // second call does nothing. Also run by Start.
    void Initialize();
    // Everything fogged and forgotten (every match start, and back in the menu).
    void ResetMap();
    // A permanently explored circle for owner (drawn once per owner and centre).
    void Reveal(int owner, const glm::vec3& centre, float radius) { map.Reveal(owner, centre, radius); }
    // A scan circle lasting duration seconds of game time from now.
    void RevealScan(int owner, const glm::vec3& centre, float radius, double duration) {
        map.RevealScanUntil(owner, centre, radius, GameTime() + duration);
    }
    void ClearTroopVision() { map.ClearTroopVision(); }
    void RevealTroops(int owner, const glm::vec3& centre, float radius) { map.RevealTroops(owner, centre, radius); }

    // The game clock the fog runs on (the match's time); without it, the scene's game clock.
    void SetGameTime(double time) {
        gameTime_ = time;
        hasGameTime_ = true;
    }
    double GameTime() const;

    // The mask refresh (at most twenty a second) and the image pass inputs for this frame.
    void LateUpdate() override;
    void Start() override { Initialize(); }
    void OnDestroy() override;

    FogMask map;
    const TexturePtr& Mask() const { return mask_; }
    const MaterialPtr& FogMaterial() const { return fog_; }
    // The full-screen quad drawing the fog; shown only while matchVisible.
    MeshRenderer* Overlay() const { return overlay_; }
    // Draws after every other queue, so nothing in the scene escapes the fog.
    static constexpr int kRenderQueue = 4000;
    Camera* View() const { return view_; }
    // Uploads of the mask so far (one per refresh).
    int64_t Uploads() const { return uploads_; }

private:
    void UpdateOverlay();

    Camera* view_ = nullptr;
    TexturePtr mask_;
    MaterialPtr fog_;
    MeshRenderer* overlay_ = nullptr;
    double gameTime_ = 0;
    bool hasGameTime_ = false;
    int64_t uploads_ = 0;
};

}  // namespace vex
