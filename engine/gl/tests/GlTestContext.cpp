/*
 * Brings up SDL video, a hidden window, an OpenGL ES 3.0 context and a framebuffer with one colour
 * renderbuffer, in that order, and stops at the first failure with error_ set. Each handle is
 * stored as soon as it exists, so the destructor can free a half-built context. Pixel() serves
 * colours from a copy in memory that ReadBack() fills.
 */
#include "engine/gl/tests/GlTestContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/gl/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VEX_LSAN_SCOPE 1
#endif

namespace vex::test {

#if defined(VEX_LSAN_SCOPE)
DriverLeakScope::DriverLeakScope() { __lsan_disable(); }
DriverLeakScope::~DriverLeakScope() { __lsan_enable(); }
#else
DriverLeakScope::DriverLeakScope() = default;
DriverLeakScope::~DriverLeakScope() = default;
#endif

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    // No display in tests: the offscreen driver, unless the caller chose one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("vex-gl-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = std::string("GL context: ") + SDL_GetError();
        return;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "offscreen framebuffer incomplete";
        return;
    }
    ok_ = true;
    // Renderer objects made under this context may delete their handles (see GlContext.h).
    SetGlContextAlive(true);
}

GlTestContext::~GlTestContext() {
    // Done while the context still exists, and only if the constructor got as far as setting the
    // flag to true.
    if (ok_) SetGlContextAlive(false);
    if (context_) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (colour_) glDeleteRenderbuffers(1, &colour_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // The video subsystem stays up for the rest of the process: unloading the GL driver and
    // loading it again per test costs time and leaves the driver's own allocations unowned.
}

void GlTestContext::Clear(float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    // An enabled scissor test would limit glClear to its box.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlTestContext::ReadBack() {
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

uint32_t GlTestContext::Pixel(int x, int y) {
    // Reads back only while there is no copy yet; after more drawing, ReadBack() has to be called
    // to see the new colours.
    if (pixels_.empty()) ReadBack();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // GL stores the bottom row first: with height 64, y = 0 reads row 63 and y = 63 reads row 0.
    const uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
    // Packed as 0xRRGGBBAA, so opaque red is 0xFF0000FF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace vex::test
