#pragma once
#include <cstdint>

#include <epoxy/gl.h>

#include "engine/gl/GlContext.h"

namespace vex {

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
