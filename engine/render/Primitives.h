#pragma once
#include <memory>

#include "engine/render/Mesh.h"

namespace vex {

// The engine's primitive shapes, all one unit across around the origin: a sphere of radius 0.5,
// a cube of side 1, a cylinder of radius 0.5 and height 1 (y from -0.5 to 0.5) with caps, and a
// 1 x 1 quad in the xy plane facing -z (towards a camera that looks along +z).
enum class PrimitiveShape { Sphere, Cube, Cylinder, Quad };

// Builds a fresh mesh of the shape (callers may edit it).
std::shared_ptr<Mesh> BuildPrimitive(PrimitiveShape shape);
// The shared, cached mesh of the shape: never edit it.
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveShape shape);

}  // namespace vex
