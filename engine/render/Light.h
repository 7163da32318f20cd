#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace vex {

// Sun-like light shining along its node's forward axis. The first active one lights the scene.
class DirectionalLight : public Component {
public:
    Color color = kWhite;
    float intensity = 1;
};

}  // namespace vex
