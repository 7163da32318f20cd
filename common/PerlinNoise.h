#pragma once

namespace vex {

// Improved 2D gradient noise scaled to 0..1 (0.5 on every lattice point). The permutation is
// drawn once from our own generator with a fixed seed, so every build gives the same field.
float PerlinNoise(float x, float y);

}  // namespace vex
