#pragma once
#include <array>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace vex {

class MeshRenderer;
class Node;
class Scene;

// Two faint orbital guide rings round every planet, in the colour of whoever shows as its owner.
class VexPlanetRings {
public:
    void Initialize(Scene& scene, Node& planet, const MaterialPtr& material, const Color& color);
    void SetColor(const Color& color);
    const std::array<LineRenderer*, 2>& Lines() const { return lines_; }

private:
    std::array<LineRenderer*, 2> lines_{};
};

// What a planet shows of the skills acting on it: the shield dome while a shield holds (fading
// in its last half second) and the turning lock arc while an EMP blocks its sends; the arc's
// length is the part of the ten-second block still to run.
class PlanetSkillVisuals {
public:
    // Shown shield and EMP lock of the planet this frame; remaining times in seconds, t is
    // game time (the arc turns with it).
    void SetState(Scene& scene, Node& planet, const MaterialPtr& lineMaterial, const Color& ownerColor,
                  float shieldRemaining, float blockedRemaining, float t);
    void Release();

    MeshRenderer* Dome() const { return dome_; }
    const MaterialPtr& DomeMaterial() const { return domeMaterial_; }
    LineRenderer* LockArc() const { return lockArc_; }
    bool DomeShown() const;
    bool LockShown() const;

private:
    MeshRenderer* dome_ = nullptr;
    MaterialPtr domeMaterial_;
    LineRenderer* lockArc_ = nullptr;
};

}  // namespace vex
