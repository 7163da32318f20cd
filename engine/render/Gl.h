#pragma once
#include <cstdint>

#include <epoxy/gl.h>

namespace vex {

// GL objects may outlive the context (meshes cached in statics until exit). Their destructors
// ask here first and leave the handles alone once the context is gone.
bool GlContextAlive();
void SetGlContextAlive(bool alive);
// Bumped whenever a new context becomes current: handles made under an older one are gone.
uint64_t GlGeneration();
// True when handles created under generation `made` may still be used (and deleted).
inline bool GlHandlesCurrent(uint64_t made) { return GlContextAlive() && made == GlGeneration(); }

// Fixed attribute slots shared by every shader of the engine and the game.
enum GlAttribute : GLuint {
    kAttrPosition = 0,  // vec3
    kAttrNormal = 1,    // vec3
    kAttrColor = 2,     // vec4 vertex colour
    kAttrUv = 3,        // vec4: four-component uvs
    kAttrModel = 4,     // mat4 per instance: slots 4..7
    kAttrInstanceColor = 8,  // vec4 per instance
};

}  // namespace vex
