/*
 * Manages the framebuffers behind an off-screen picture: one that writes to the texture and, with
 * multisampling, a second with its own colour and depth storage. They are made on the first Bind
 * and dropped when the size, the samples or the GL context change, so the next Bind builds them
 * again from the current settings. With multisampling the order is Bind, draw, Resolve; before
 * Resolve the texture lacks the new drawing.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/render/Gl.h"

namespace vex {

// Samples of 1 or less are stored as 0, one value for no multisampling that SetSamples can
// compare. The texture gets the clamped sizes, which works because width_ and height_ are declared
// before it.
RenderTarget::RenderTarget(int width, int height, std::string name, int samples)
    : width_(std::max(1, width)), height_(std::max(1, height)), samples_(samples > 1 ? samples : 0),
      texture_(Texture::ForTarget(width_, height_, std::move(name))) {}

RenderTarget::~RenderTarget() { ReleaseGpu(); }

void RenderTarget::ReleaseGpu() {
    // Handles from an earlier context are forgotten without a delete, because the same numbers may
    // name other objects in the new one.
    if (GlHandlesCurrent(glGeneration_)) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
        if (msColor_) glDeleteRenderbuffers(1, &msColor_);
        if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
    }
    fbo_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;
}

void RenderTarget::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    ReleaseGpu();
    width_ = width;
    height_ = height;
    // A new texture object: materials holding the old one keep a valid (stale) picture.
    texture_ = Texture::ForTarget(width_, height_, texture_->name);
}

void RenderTarget::SetSamples(int samples) {
    samples = samples > 1 ? samples : 0;
    if (samples == samples_) return;
    ReleaseGpu();
    samples_ = samples;
}

bool RenderTarget::Create() {
    // Recorded before any object is made, so that ReleaseGpu recognises the handles as current and
    // deletes them when a check fails.
    glGeneration_ = GlGeneration();
    // Checks whichever framebuffer is bound at the time. On failure it drops all objects, a
    // finished texture framebuffer included, so fbo_ is 0 and the next Bind tries again.
    auto complete = [&](const char* what) {
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) return true;
        error_ = "render target '" + texture_->name + "' " + what + " incomplete (status " + std::to_string(status) + ")";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseGpu();
        return false;
    };
    const unsigned tex = texture_->Handle();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (!complete("")) return false;
    if (samples_ > 1) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Asking for 8 where the driver allows 4 gives 4. If no more than 1 is left, msFbo_ stays
        // 0 and drawing goes straight to the texture.
        const int samples = std::min(samples_, int(maxSamples));
        if (samples > 1) {
            glGenFramebuffers(1, &msFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
            glGenRenderbuffers(1, &msColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
            glGenRenderbuffers(1, &msDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
            if (!complete("(multisampled)")) return false;
        }
    }
    return true;
}

bool RenderTarget::Bind() {
    if (fbo_ && glGeneration_ != GlGeneration()) fbo_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;  // new context
    if (!fbo_ && !Create()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
    return true;
}

void RenderTarget::Resolve() {
    // Returning here leaves the binding alone, whereas a copy ends with framebuffer 0 bound; bind
    // again before drawing more.
    if (!msFbo_ || !GlHandlesCurrent(glGeneration_)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<Color32> RenderTarget::ReadPixels() {
    std::vector<Color32> pixels(size_t(width_) * size_t(height_));
    if (!Bind()) return pixels;
    Resolve();
    // Bound again because Resolve may have left framebuffer 0, and glReadPixels cannot read the
    // multisampled one.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

}  // namespace vex
