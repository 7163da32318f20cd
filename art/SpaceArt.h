#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace vex {

class Scene;
class Node;
class Component;

// Everything in space is generated here the first time it is needed: the planet sphere, the
// twin-engine fighter and the backdrop. The meshes are shared by every body and never change.
namespace SpaceArt {

// Icosphere of radius 0.5 (the size of the unit sphere primitive): 1280 unshared triangles.
std::shared_ptr<Mesh> PlanetMesh();
// The fighter: 14 faceted triangles whose vertex colours are the fighter shader's mask.
std::shared_ptr<Mesh> FighterMesh();
// A planet's surface follows from where it lies on the map, so a map always shows the same
// worlds: "_Seed" 0..31 lays out its continents, "_Biome" 0..1 picks its climate (oceans,
// continents, deserts, volcanic rock, in that order).
float PlanetSeed(float x, float z);
float PlanetBiome(float x, float z);
// Every planet shares one surface material so all bodies are one instanced draw; what differs
// per planet rides in its instance tint: the owner colour, and in a negative alpha the seed (in
// 64ths) and the biome (the fraction) that "Vexmora/PlanetSurface" unpacks. A tint with a
// plain alpha leaves the material's own "_Seed" and "_Biome" in force.
Color PlanetSurfaceTint(const Color& owner, float seed, float biome);
// The generated nebula (512 x 512) used when no painted one ships with the game.
TexturePtr ProceduralNebula(int size = 512);
// 1250 small squares just above the nebula, drawn from a generator seeded with 43.
std::shared_ptr<Mesh> StarFieldMesh();
// The painted nebula "Art/Nebula-v2" under the asset folder when one ships (PNG), else null.
TexturePtr NebulaAsset(const std::string& assetDir);
// Builds "Space backdrop" with the nebula (the painted one when it ships, else the generated
// one) and the stars. Returns the root.
Node* Backdrop(Scene& scene, const std::string& assetDir = {});

// The one way generated objects are let go: a node or component still standing is destroyed
// (at the end of the frame, as the scene does it); meshes, materials and textures are dropped
// by this owner and freed with their last user. Null or already released: nothing happens.
void Release(Node*& node);
void Release(Component*& component);
void Release(MaterialPtr& material);
void Release(std::shared_ptr<Mesh>& mesh);
void Release(TexturePtr& texture);

}  // namespace SpaceArt

// Fighter models shown for a ship count: the garrison reads at a glance without drawing one
// fighter per ship.
int ArtShipCount(int ships);

}  // namespace vex
