#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/render/Gl.h"

namespace vex {

RenderTarget::RenderTarget(int width, int height, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      texture_(Texture::ForTarget(width_, height_, std::move(name))) {}

RenderTarget::~RenderTarget() { ReleaseGpu(); }

void RenderTarget::ReleaseGpu() {
    if (GlHandlesCurrent(glGeneration_)) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = depth_ = 0;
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

bool RenderTarget::Bind() {
    if (fbo_ && glGeneration_ != GlGeneration()) fbo_ = depth_ = 0;  // the context was replaced
    if (!fbo_) {
        glGeneration_ = GlGeneration();
        const unsigned tex = texture_->Handle();
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error_ = "render target '" + texture_->name + "' incomplete (status " + std::to_string(status) + ")";
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseGpu();
            return false;
        }
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

std::vector<Color32> RenderTarget::ReadPixels() {
    std::vector<Color32> pixels(size_t(width_) * size_t(height_));
    if (!Bind()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

}  // namespace vex
