#include "art/fog/VexFog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Random.h"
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

// A soft, tileable cloud pattern for the veil over hidden space: two octaves of smoothed random
// values on lattices that wrap (8 and 16 cells), drawn once at start. One texture read in the
// shader is far cheaper than computing noise for every pixel of the screen.
TexturePtr VeilTexture() {
    constexpr int kSize = 256;
    Random random(20261223);
    std::vector<float> coarse(8 * 8), fine(16 * 16);
    for (float& v : coarse) v = float(random.NextDouble());
    for (float& v : fine) v = float(random.NextDouble());
    auto octave = [](const std::vector<float>& lattice, int cells, int x, int y) {
        const float fx = float(x) * float(cells) / kSize, fy = float(y) * float(cells) / kSize;
        const int x0 = int(fx), y0 = int(fy);
        float tx = fx - float(x0), ty = fy - float(y0);
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        auto at = [&](int i, int j) { return lattice[size_t((j % cells) * cells + (i % cells))]; };
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
        const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
        return top + (bottom - top) * ty;
    };
    auto tex = std::make_shared<Texture>(kSize, kSize, "Fog of war veil");
    tex->SetWrap(TextureWrap::Repeat);
    tex->SetFilter(TextureFilter::Bilinear);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float v = 0.68f * octave(coarse, 8, x, y) + 0.32f * octave(fine, 16, x, y);
            const auto g = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            tex->SetPixel32(x, y, {g, g, g, 255});
        }
    tex->Apply(false);
    return tex;
}

}  // namespace

VexFog::~VexFog() = default;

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
    fog_->SetTexture("_Veil", VeilTexture());
    Node* n = GetScene().CreateNode("Fog of war", &GetNode());
    n->SetLayer(GetNode().Layer());
    overlay_ = n->AddComponent<MeshRenderer>(ScreenQuad(), fog_);
    overlay_->SetEnabled(false);
    ResetMap();
}

void VexFog::ResetMap() {
    map.Reset();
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
    const glm::vec3 origin = c.ScreenToWorldPoint({0, 0, c.nearClip});
    const glm::vec3 right = c.ScreenToWorldPoint({w, 0, c.nearClip}) - origin;
    const glm::vec3 up = c.ScreenToWorldPoint({0, h, c.nearClip}) - origin;
    fog_->SetVector("_Origin", glm::vec4(origin, 0));
    fog_->SetVector("_Right", glm::vec4(right, 0));
    fog_->SetVector("_Up", glm::vec4(up, 0));
    fog_->SetVector("_Direction", glm::vec4(glm::normalize(c.GetNode().Forward()), 0));
}

void VexFog::OnDestroy() {
    if (overlay_ && !overlay_->GetNode().DestroyPending()) overlay_->GetNode().Destroy();
    overlay_ = nullptr;
    fog_.reset();
    mask_.reset();
}

}  // namespace vex
