#pragma once
#include <cstdint>

namespace vex {

// GL objects may outlive the context (meshes cached in statics until exit). Their destructors
// ask here first and leave the handles alone once the context is gone.
bool GlContextAlive();
void SetGlContextAlive(bool alive);
// Bumped whenever a new context becomes current: handles made under an older one are gone.
uint64_t GlGeneration();
// True when handles created under generation `made` may still be used (and deleted).
inline bool GlHandlesCurrent(uint64_t made) { return GlContextAlive() && made == GlGeneration(); }

}  // namespace vex
