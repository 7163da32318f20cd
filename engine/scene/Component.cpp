/*
 * Switches a component on or off, or marks it for destruction; SetEnabled has the scene send any
 * OnEnable or OnDisable at once, while Destroy leaves the work to the scene's flush.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {

Scene& Component::GetScene() const { return node_->GetScene(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    node_->GetScene().RefreshLive(*this);
}

bool Component::ActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && node_->ActiveInHierarchy();
}

void Component::Destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    node_->GetScene().RequestFlush();
}

}  // namespace vex
