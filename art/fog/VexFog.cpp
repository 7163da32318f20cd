#include "art/fog/VexFog.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {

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
    fog_->SetTexture("_Mask", mask_);
    if (view_) view_->imagePasses.push_back({fog_, false});
    ResetMap();
}

void VexFog::ResetMap() {
    map.Reset();
    if (!mask_) return;
    mask_->SetPixels32(map.Pixels());
    mask_->Apply(false);
    ++uploads_;
}

ImagePass* VexFog::Pass() const {
    if (!view_ || !fog_) return nullptr;
    for (auto& p : view_->imagePasses)
        if (p.material == fog_) return &p;
    return nullptr;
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
    UpdatePass();
}

void VexFog::UpdatePass() {
    ImagePass* pass = Pass();
    if (!pass) return;
    // Outside a match the picture passes untouched; skipping the pass costs nothing at all.
    pass->enabled = matchVisible && fog_->Valid();
    if (!pass->enabled) return;
    const Camera& c = *view_;
    const float w = float(c.PixelWidth()), h = float(c.PixelHeight());
    const glm::vec3 origin = c.ScreenToWorldPoint({0, 0, c.nearClip});
    const glm::vec3 right = c.ScreenToWorldPoint({w, 0, c.nearClip}) - origin;
    const glm::vec3 up = c.ScreenToWorldPoint({0, h, c.nearClip}) - origin;
    fog_->SetVector("_Origin", glm::vec4(origin, 0));
    fog_->SetVector("_Right", glm::vec4(right, 0));
    fog_->SetVector("_Up", glm::vec4(up, 0));
    fog_->SetVector("_Direction", glm::vec4(glm::normalize(c.GetNode().Forward()), 0));
    fog_->SetTexture("_Mask", mask_);
}

void VexFog::OnDestroy() {
    if (view_ && fog_) {
        auto& passes = view_->imagePasses;
        passes.erase(std::remove_if(passes.begin(), passes.end(), [&](const ImagePass& p) { return p.material == fog_; }),
                     passes.end());
    }
    fog_.reset();
    mask_.reset();
}

}  // namespace vex
