#pragma once
#include <cstdint>

namespace vex {

// What one frame cost the GPU side: calls, geometry and binds. The GUI adds its own draws.
struct RenderCounters {
    int drawCalls = 0;     // every draw of the frame, the GUI pass included
    int guiDrawCalls = 0;  // of which the GUI pass
    int64_t triangles = 0;
    int64_t instances = 0;
    int shaderBinds = 0;
    int textureBinds = 0;
    int bufferBinds = 0;      // vertex arrays, instance uploads, framebuffers
    int cameras = 0;
    int StateChanges() const { return shaderBinds + textureBinds + bufferBinds; }
};

}  // namespace vex
