/*
 * Brings up SDL video, a hidden window and an ES 3.0 context in that order, and takes them down in
 * reverse. A failing step stores SDL's message and returns, leaving the later pointers null.
 */
#include "engine/render/tests/GlTestContext.h"

#include <SDL2/SDL.h>
#include <cstdlib>

#include "engine/render/Gl.h"

namespace vex::test {

GlTestContext::GlTestContext(int width, int height) {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("render-tests", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
    if (!context_) {
        error_ = SDL_GetError();
        return;
    }
    SetGlContextAlive(true);
}

GlTestContext::~GlTestContext() {
    SetGlContextAlive(false);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_Quit();
}

}  // namespace vex::test
