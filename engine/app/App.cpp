/*
 * Opens an SDL window with an OpenGL ES 3.0 context and drives the scene, renderer, GUI layer and
 * script through it one frame at a time. Init finds the assets and loads the script before it
 * opens the window, then builds the shaders and renderer on the new context; Frame relies on all
 * of these. Within a frame, events and script input change the shared state first, the scene
 * reacts, and screenshots and dumps come after the drawing. Destruction takes the GL users down
 * before the context they need.
 */
#include "engine/app/App.h"
#include "engine/app/Platform.h"

#include <SDL2/SDL.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/input/SdlInput.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Gl.h"
#include "engine/render/Image.h"

namespace vex {
namespace {

// Returns a reference so that one slot serves reading, setting in Init and clearing in the
// destructor. It is null until an App runs Init.
App*& CurrentSlot() {
    static App* app = nullptr;
    return app;
}

// The header keeps the window as void*, which leaves SDL types out of it; this casts it back.
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

App* App::Current() { return CurrentSlot(); }

// The scene exists from construction, so nodes can be added before Init, while the renderer and
// shaders exist only after it.
App::App(AppOptions options, AppConfig config)
    : options_(std::move(options)), config_(std::move(config)), scene_(std::make_unique<Scene>()),
      keyboard_(std::make_unique<DesktopScreenKeyboard>()), haptics_(std::make_unique<Haptics>()) {}

App::~App() {
    // Components release their meshes and materials while the context still exists.
    scene_.reset();
    // The renderer was built on a reference to the shader library, so it goes first.
    renderer_.reset();
    // Cleared only while it still points at this app's library, so one set by another App stays in
    // place.
    if (ShaderLibrary::Global() == shaders_.get()) ShaderLibrary::SetGlobal(nullptr);
    shaders_.reset();
    framesInFlight_.Release();
    SetGlContextAlive(false);
    // Each step from here is guarded, because Init may have failed before the context, the window
    // or SDL itself existed.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(Win(window_));
    if (sdlStarted_) SDL_Quit();
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

bool App::OpenWindow(std::string& error) {
    // Headless runs need no display at all: Mesa renders into memory.
    if (options_.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Keeps SDL from also sending a made-up mouse event for each touch, which would deliver one
    // tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options_.headless) flags |= SDL_WINDOW_RESIZABLE;
    // Ask for multisampling first and fall back to none: some drivers refuse it.
    for (int samples : {config_.antiAliasing, 0}) {
        // SDL reads these attributes when it creates the window, so every attempt sets them first
        // and makes a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
        if (window_) context_ = SDL_GL_CreateContext(Win(window_));
        if (context_) break;
        error = SDL_GetError();
        if (window_) SDL_DestroyWindow(Win(window_));
        // Leaves no dangling pointer for the next attempt or the destructor.
        window_ = nullptr;
        // With antiAliasing 4 the loop tries 4 and then 0; with 0 both entries are the same, so
        // the first failure ends it.
        if (samples == 0) break;
    }
    if (!context_) {
        error = "cannot create an OpenGL ES 3.0 context: " + error;
        return false;
    }
    SDL_GL_MakeCurrent(Win(window_), context_);
    SetGlContextAlive(true);
    GLint s = 0;
    // The driver may grant a different count than was asked, so the real one is stored.
    glGetIntegerv(GL_SAMPLES, &s);
    samples_ = s;
    if (!options_.headless) SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(Win(window_), &width_, &height_);
    return true;
}

bool App::Init(std::string& error) {
    // Set first, so code called during the rest of Init can already find the app.
    CurrentSlot() = this;
    assetDir_ = config_.assetDir;
    // The configured folder wins, then VEX_ASSET_DIR, then "assets" under the base path.
    if (assetDir_.empty()) {
        if (auto env = Platform::Env("VEX_ASSET_DIR")) {
            assetDir_ = *env;
        } else {
            char* base = SDL_GetBasePath();
            // SDL's base path ends in a separator, so "/opt/game/" gives "/opt/game/assets". It
            // can be null, and the caller must free it.
            assetDir_ = std::string(base ? base : "./") + "assets";
            SDL_free(base);
        }
    }
    // A script that cannot be loaded fails here, before any window opens.
    if (!options_.script.empty()) {
        Script script;
        if (options_.scriptFollow) {
            follower_ = std::make_unique<ScriptFollower>(options_.script);
            // The first poll fills the script the runner starts with; FollowScript appends what
            // later polls bring.
            if (!follower_->Poll(script, error)) return false;
        } else if (!LoadScriptFile(options_.script, script, error)) {
            return false;
        }
        script_ = std::make_unique<ScriptRunner>(std::move(script));
    }
    if (!OpenWindow(error)) return false;
    shaders_ = std::make_unique<ShaderLibrary>(assetDir_);
    ShaderLibrary::SetGlobal(shaders_.get());
    renderer_ = std::make_unique<Renderer>(*shaders_);
    if (!renderer_->Init(&error)) {
        error = "renderer: " + error;
        return false;
    }
    // Cameras with image passes draw off-screen first; give that picture the window's samples.
    renderer_->SetImagePassSamples(samples_ > 1 ? samples_ : config_.antiAliasing);
    // Taken last, so the time spent loading does not count towards the first frame.
    lastTicks_ = SDL_GetPerformanceCounter();
    running_ = true;
    return true;
}

void App::SetPaused(bool paused) {
    // Different events can ask for the same state, such as entering the background and being
    // minimized; components hear of it once.
    if (paused_ == paused) return;
    paused_ = paused;
    scene_->Pause(paused);
}

void App::SetScreenSleep(bool allowed) {
    if (allowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

bool App::RequestAntiAliasing(int samples) {
    // A negative request counts as 0. Before Init the value is just stored, and OpenWindow then
    // asks for it.
    config_.antiAliasing = samples > 0 ? samples : 0;
    if (renderer_) renderer_->SetImagePassSamples(config_.antiAliasing);
    return config_.antiAliasing == samples_;
}

void App::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (focused_) {
                            focused_ = false;
                            // Key releases go to another window once focus is lost, so keys held
                            // now would otherwise stay down.
                            input_.ReleaseAll();
                            scene_->Focus(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (!focused_) {
                            focused_ = true;
                            scene_->Focus(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED: SetPaused(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GL_GetDrawableSize(Win(window_), &width_, &height_);
                        break;
                    default: break;
                }
                break;
            default: {
                // SDL gives mouse positions in window units, which differ from drawable pixels on
                // high-DPI displays, so both sizes are passed on.
                int ww = 0, wh = 0;
                SDL_GetWindowSize(Win(window_), &ww, &wh);
                FeedSdlEvent(input_, e, ww, wh, width_, height_);
                break;
            }
        }
    }
}

void App::Frame() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed = double(now - lastTicks_) / double(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    FrameClock& clock = scene_->Clock();
    // A fixed step replaces the measured time: with 0.02 the clock moves on by 0.02 even if the
    // last frame took 0.5 s.
    clock.Advance(options_.fixedDt > 0 ? options_.fixedDt : elapsed);

    input_.BeginFrame();
    PollEvents();
    // Init creates script_ together with follower_, so no null check is needed. Polling before
    // BeforeUpdate lets new lines run in this same frame.
    if (follower_ && script_->Exhausted()) FollowScript();
    if (script_) script_->BeforeUpdate(clock.frameCount, clock.realTime, input_, *this);

    scene_->StartPending();
    scene_->Update();
    scene_->LateUpdate();

    // Decided after the updates, because an update or script line may call SkipDrawing for this
    // very frame. SkipDrawing(3) leaves this frame and the next two undrawn as the counter goes 3,
    // 2, 1, 0; a frame drawn for script output still uses up one.
    drawing_ = undrawnFrames_ == 0 || (script_ && script_->OutputDue());
    if (undrawnFrames_ > 0) --undrawnFrames_;
    if (drawing_) {
        renderer_->BeginFrame();
        renderer_->RenderScene(*scene_, width_, height_);
        // Cameras may have left an off-screen target bound; the GUI must land in the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
    } else {
        // Nobody looks at this frame: what drawing leaves for the next updates, without the GL.
        renderer_->CullScene(*scene_, width_, height_);
    }
    // The GUI pass runs in skipped frames too: it is where buttons are clicked and focus kept.
    if (gui_) gui_->BeginGui(*this);
    scene_->Gui();
    if (gui_) {
        gui_->EndGui(*this);
        // The GUI layer may have changed GL state behind the renderer's back, so what the renderer
        // remembers no longer holds.
        renderer_->InvalidateState();
    }
    if (drawing_) {
        renderer_->EndFrame();
        if (options_.stats) PrintStats();
    }
    if (script_) {
        // Runs before the swap, after which the back buffer's contents are no longer defined and a
        // screenshot could not be relied on.
        script_->AfterRender(*this);
        const auto& errors = script_->Errors();
        for (; scriptErrorsShown_ < errors.size(); ++scriptErrorsShown_)
            std::fprintf(stderr, "script: %s\n", errors[scriptErrorsShown_].c_str());
    }
    if (drawing_) {
        SDL_GL_SwapWindow(Win(window_));
        framesInFlight_.FrameShown();
    }
    scene_->FlushDestroyed();

    if (follower_ && script_->Exhausted() && options_.fixedDt > 0) {
        // Waiting for the next lines: keep to real time, as the player's program would.
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
        // The cast drops the fraction: with a step of 0.0166 and 0.006 s spent, the wait is 10 ms.
        if (spent < options_.fixedDt) SDL_Delay(Uint32((options_.fixedDt - spent) * 1000));
    } else if (drawing_ && config_.targetFrameRate > 0 && !options_.headless) {
        const double budget = 1.0 / config_.targetFrameRate;
        // The time includes the swap, so a wait for vsync already counts towards the budget.
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
        if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000));
    }
}

void App::FollowScript() {
    Script more;
    std::string error;
    if (!follower_->Poll(more, error)) {
        std::fprintf(stderr, "script: %s\n", error.c_str());
        scriptRefused_ = true;
        // Without a follower later frames stop polling, while the current frame still runs to its
        // end, because Quit only clears the flag that Run checks.
        follower_.reset();
        Quit();
        return;
    }
    script_->Append(std::move(more));
}

int App::Run() {
    while (running_) Frame();
    return scriptRefused_ || (script_ && !script_->Errors().empty()) ? 1 : 0;
}

void App::PrintStats() {
    const RenderCounters& c = renderer_->LastFrame();
    std::printf("frame %lld draws %d gui-draws %d triangles %lld instances %lld shader-binds %d texture-binds %d buffer-binds %d state-changes %d\n",
                static_cast<long long>(scene_->Clock().frameCount), c.drawCalls, c.guiDrawCalls, static_cast<long long>(c.triangles),
                static_cast<long long>(c.instances), c.shaderBinds, c.textureBinds, c.bufferBinds, c.StateChanges());
    // Piped output is buffered in blocks; flushing hands each frame's line over at once.
    std::fflush(stdout);
}

bool App::Screenshot(const std::string& path, std::string& error) {
    const Image img = renderer_->ReadScreen(width_, height_);
    return WritePng(path, img, &error);
}

std::string App::DumpJson(std::string* providerError) {
    std::string out;
    JsonWriter w(out);
    const FrameClock& clock = scene_->Clock();
    const RenderCounters& c = renderer_->LastFrame();
    w.BeginObject();
    w.Field("frame", static_cast<int64_t>(clock.frameCount));
    w.Field("time", clock.time);
    w.Field("realTime", clock.realTime);
    w.Key("screen");
    w.BeginObject();
    w.Field("width", width_);
    w.Field("height", height_);
    w.EndObject();
    w.Key("counters");
    w.BeginObject();
    w.Field("drawCalls", c.drawCalls);
    w.Field("guiDrawCalls", c.guiDrawCalls);
    w.Field("triangles", c.triangles);
    w.Field("instances", c.instances);
    w.Field("shaderBinds", c.shaderBinds);
    w.Field("textureBinds", c.textureBinds);
    w.Field("bufferBinds", c.bufferBinds);
    w.Field("stateChanges", c.StateChanges());
    w.Field("cameras", c.cameras);
    w.EndObject();
    w.Key("app");
    // No provider and an empty text are treated alike: "app" becomes null and no error is
    // reported.
    std::string state = dumpProvider_ ? dumpProvider_() : std::string();
    bool valid = !state.empty();
    if (valid) {
        // A broken provider must not make the whole dump unreadable.
        simdjson::dom::parser parser;
        // simdjson reads a little past the end of its input, so it needs a padded copy. The parse
        // only checks the text; the original goes into the dump unchanged.
        simdjson::padded_string padded(state);
        simdjson::dom::element root;
        valid = !parser.parse(padded).get(root);
        if (!valid && providerError) *providerError = "the program's dump text is not valid JSON";
    }
    if (valid) w.Raw(state);
    else w.Null();
    w.EndObject();
    return out;
}

bool App::WriteDump(const std::string& path, std::string& error) {
    std::string providerError;
    const std::string json = DumpJson(&providerError);
    // The temporary file sits beside the target, as in state.json.part, so the rename stays within
    // one file system.
    const std::string temp = path + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << json << '\n';
    // Closing flushes the stream, so the test below also catches writes that fail only at that
    // point.
    out.close();
    if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    // The dump is already in place with null under "app"; false is still returned so the caller
    // learns of the bad provider text.
    if (!providerError.empty()) {
        error = providerError + " (written as null in " + path + ")";
        return false;
    }
    return true;
}

}  // namespace vex
