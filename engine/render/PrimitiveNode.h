#pragma once
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace vex {

// The shared white standard material ("Vex/Standard") that new primitives start with.
MaterialPtr DefaultMaterial();

// A node drawing one of the primitive shapes with the default material (or the one given).
MeshRenderer* CreatePrimitive(Scene& scene, PrimitiveShape shape, std::string name, Node* parent = nullptr,
                              MaterialPtr material = nullptr);

}  // namespace vex
