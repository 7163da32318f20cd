#include "engine/render/FramesInFlight.h"

#include "engine/render/Gl.h"

namespace vex {

FramesInFlight::~FramesInFlight() { Release(); }

void FramesInFlight::FrameShown() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return;
    // The flush hands the frame to the driver now, not when a later call happens to need it.
    glFlush();
    fences_.push_back(fence);
    while (fences_.size() > limit_) {
        GLsync oldest = static_cast<GLsync>(fences_.front());
        fences_.pop_front();
        // A second per try: a lost context or a hung driver must not freeze the loop for good.
        for (int tries = 0; tries < 10; ++tries) {
            const GLenum r = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
            if (r != GL_TIMEOUT_EXPIRED) break;
        }
        glDeleteSync(oldest);
    }
}

void FramesInFlight::Release() {
    for (void* f : fences_)
        if (GlContextAlive()) glDeleteSync(static_cast<GLsync>(f));
    fences_.clear();
}

}  // namespace vex
