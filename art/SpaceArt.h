#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace vex {

class Scene;
class Node;

// Everything in space is generated here the first time it is needed: the planet sphere, the
// twin-engine fighter and the backdrop. The meshes are shared by every body and never change.
namespace SpaceArt {

// Icosphere of radius 0.5 (the size of the unit sphere primitive): 1280 unshared triangles.
std::shared_ptr<Mesh> PlanetMesh();
// The fighter: 14 faceted triangles whose vertex colours are the fighter shader's mask.
std::shared_ptr<Mesh> FighterMesh();
// The generated nebula (512 x 512) used when no painted one ships with the game.
TexturePtr ProceduralNebula(int size = 512);
// 1250 small squares just above the nebula, drawn from a generator seeded with 43.
std::shared_ptr<Mesh> StarFieldMesh();
// Builds "Space backdrop" with the nebula and the stars. Returns the root.
Node* Backdrop(Scene& scene);

}  // namespace SpaceArt

// Fighter models shown for a ship count: the garrison reads at a glance without drawing one
// fighter per ship.
int ArtShipCount(int ships);

}  // namespace vex
