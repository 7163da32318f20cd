/*
 * Keeps a fog mask as numbers in map, copies it into a texture and has a screen-filling quad under
 * the camera's node draw it. Initialize must run first: until the texture exists, LateUpdate does
 * nothing. From then on each LateUpdate may refresh and upload the mask, then always updates the
 * quad, so the picture follows the camera even between refreshes.
 */
#include "art/fog/VexFog.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

// Two triangles covering clip space; the fog's vertex stage places them on the screen as they
// are, whatever the node's transform.
MeshPtr ScreenQuad() {
    auto m = std::make_shared<Mesh>("Fog of war screen");
    m->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    m->SetIndices({0, 1, 2, 0, 2, 3});
    m->RecalculateBounds();
    return m;
}

}  // namespace

VexFog::~VexFog() = default;

// Scan ends and refresh times are both measured on this clock, so a scan of 5 seconds revealed at
// 12 ends at 17 on it.
double VexFog::GameTime() const { return hasGameTime_ ? gameTime_ : GetScene().Clock().time; }

void VexFog::Initialize() {
    if (mask_) return;
    view_ = GetNode().GetComponent<Camera>();
    mask_ = std::make_shared<Texture>(FogMask::kSize, FogMask::kSize, "Fog of war mask");
    mask_->SetWrap(TextureWrap::Clamp);
    mask_->SetFilter(TextureFilter::Bilinear);
    fog_ = Material::Create("Vexmora/Fog");
    fog_->name = "Fog of war";
    fog_->MakeTransparent(BlendMode::Alpha);
    fog_->depthTest = false;
    fog_->depthWrite = false;
    fog_->cull = CullMode::Off;
    fog_->renderQueue = kRenderQueue;
    fog_->SetTexture("_Mask", mask_);
    Node* n = GetScene().CreateNode("Fog of war", &GetNode());
    n->SetLayer(GetNode().Layer());
    overlay_ = n->AddComponent<MeshRenderer>(ScreenQuad(), fog_);
    overlay_->SetEnabled(false);
    // Also wipes the numbers, so circles revealed before this point are forgotten.
    ResetMap();
}

void VexFog::ResetMap() {
    map.Reset();
    // Without a texture the numbers alone are reset; Initialize uploads them later.
    if (!mask_) return;
    mask_->SetPixels32(map.Pixels());
    mask_->Apply(false);
    ++uploads_;
}

void VexFog::LateUpdate() {
    if (!mask_) return;
    const double now = GameTime();
    if (matchVisible && map.RefreshDue(now)) {
        map.Refresh(now, Viewer);
        mask_->SetPixels32(map.Pixels());
        mask_->Apply(false);
        ++uploads_;
    }
    UpdateOverlay();
}

void VexFog::UpdateOverlay() {
    if (!overlay_) return;
    // Outside a match the picture stays untouched and the fog costs nothing at all.
    const bool show = matchVisible && view_ && fog_->Valid();
    if (overlay_->Enabled() != show) overlay_->SetEnabled(show);
    if (!show) return;
    const Camera& c = *view_;
    // Kept between the camera's clip planes, so the camera never culls it.
    overlay_->GetNode().SetLocalPosition({0, 0, (c.nearClip + c.farClip) * 0.5f});
    const float w = float(c.PixelWidth()), h = float(c.PixelHeight());
    // Near-plane corner at pixel (0, 0). With the two edges below, the point at screen fractions
    // (u, v) is origin + u * right + v * up, so (0.5, 0.5) gives the middle of the view.
    const glm::vec3 origin = c.ScreenToWorldPoint({0, 0, c.nearClip});
    const glm::vec3 right = c.ScreenToWorldPoint({w, 0, c.nearClip}) - origin;
    const glm::vec3 up = c.ScreenToWorldPoint({0, h, c.nearClip}) - origin;
    fog_->SetVector("_Origin", glm::vec4(origin, 0));
    fog_->SetVector("_Right", glm::vec4(right, 0));
    fog_->SetVector("_Up", glm::vec4(up, 0));
    fog_->SetVector("_Direction", glm::vec4(glm::normalize(c.GetNode().Forward()), 0));
}

void VexFog::OnDestroy() {
    // The quad's node may already be on its way out, so it is destroyed only if that is not
    // pending.
    if (overlay_ && !overlay_->GetNode().DestroyPending()) overlay_->GetNode().Destroy();
    overlay_ = nullptr;
    fog_.reset();
    mask_.reset();
}

}  // namespace vex
