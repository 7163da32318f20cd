#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/app/GuiLayer.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/render/FramesInFlight.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptFollower.h"
#include "engine/script/ScriptRunner.h"

namespace vex {

struct AppConfig {
    std::string title = "Vexmora";
    std::string version = "0.1.0";
    int antiAliasing = 4;      // MSAA samples asked of the window (0: none)
    int targetFrameRate = 0;   // 0: as the display's vsync allows (no limit headless)
    std::string assetDir;      // empty: "assets" beside the program
};

// A pixel rectangle with the origin at the bottom-left.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The program's window, GL context and frame loop. Each frame: clocks advance (clamped to 1/3 s,
// or the fixed step), events and script input arrive, components Start/Update/LateUpdate, the
// cameras draw, the GUI pass runs (OnGui), script shots and dumps are taken, the picture is
// shown and destroyed nodes are freed. A skipped frame (SkipDrawing) does all of that except
// drawing and showing: the cameras only cull, and the GUI pass handles input but draws nothing.
// With --script-follow the script is read on as it grows: once its commands are used up, each
// frame takes the lines appended since, and while there are none the frames keep to real time
// (a frame lasts at least the fixed step), so replies from the network arrive as they would for
// a player; the script's quit ends the run.
class App final : public ScriptHost {
public:
    App(AppOptions options, AppConfig config = {});
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window (offscreen with --headless), the context, shaders and the script.
    // False with a reason; nothing else may be used then.
    bool Init(std::string& error);
    // Runs until Quit, a closed window or a script's quit. Returns 0, or 1 when a script's
    // shot or dump failed or a followed script's new line was refused (that ends the run).
    int Run();
    // Runs exactly one frame (tests and tools drive the loop themselves).
    void Frame();
    void Quit() { running_ = false; }
    bool Running() const { return running_; }

    // The app being run, for components that need it.
    static App* Current();

    Scene& GetScene() { return *scene_; }
    Renderer& GetRenderer() { return *renderer_; }
    Input& GetInput() { return input_; }
    ShaderLibrary& Shaders() { return *shaders_; }
    ScreenKeyboard& Keyboard() { return *keyboard_; }
    Haptics& GetHaptics() { return *haptics_; }
    const AppOptions& Options() const { return options_; }
    const AppConfig& Config() const { return config_; }
    const std::string& AssetDir() const { return assetDir_; }

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The part of the screen free of notches and system bars; the whole window on desktops.
    ScreenRect SafeArea() const { return {0, 0, width_, height_}; }
    const std::string& VersionText() const { return config_.version; }

    bool Paused() const { return paused_; }
    bool Focused() const { return focused_; }
    // Notifies components (OnPause) when the state changes.
    void SetPaused(bool paused);

    void SetScreenSleep(bool allowed);
    void SetTargetFrameRate(int fps) { config_.targetFrameRate = fps > 0 ? fps : 0; }
    int TargetFrameRate() const { return config_.targetFrameRate; }
    // MSAA samples the window actually has, and a new request. The request applies at once to
    // the off-screen pictures of image passes; the window keeps the samples it was opened with
    // (returns whether they already match).
    int AntiAliasing() const { return samples_; }
    bool RequestAntiAliasing(int samples);
    void SetTimeScale(double scale) { scene_->Clock().timeScale = scale >= 0 ? scale : 0; }

    // The next `frames` frames not yet drawn (the current one too, when called from an update or
    // a script line) run as usual but are not drawn: tests skip the frames they do not look at.
    // The renderer still sizes the cameras and marks what they see, so input and effects behave
    // as in drawn frames; frames with a script shot or dump are drawn anyway. A longer request
    // extends the stretch, a shorter one never cuts it. A Screenshot() after a skipped frame is
    // not of that frame: take pictures in drawn ones.
    void SkipDrawing(int64_t frames) { undrawnFrames_ = frames > undrawnFrames_ ? frames : undrawnFrames_; }
    // Whether the frame being run is drawn (the GUI layer draws its quads only then).
    bool FrameDrawn() const { return drawing_; }

    void SetGuiLayer(GuiLayer* gui) { gui_ = gui; }
    // JSON text describing the program's state, put under "app" in script dumps.
    void SetDumpProvider(std::function<std::string()> provider) { dumpProvider_ = std::move(provider); }

    bool Screenshot(const std::string& path, std::string& error);
    // Written whole under a temporary name and renamed: a reader never sees half a dump.
    bool WriteDump(const std::string& path, std::string& error);
    std::string DumpJson(std::string* providerError = nullptr);

    // ScriptHost
    void ScriptPause(bool paused) override { SetPaused(paused); }
    void ScriptSkip(int64_t frames) override { SkipDrawing(frames); }
    bool ScriptShot(const std::string& path, std::string& error) override { return Screenshot(path, error); }
    bool ScriptDump(const std::string& path, std::string& error) override { return WriteDump(path, error); }
    void ScriptQuit() override { Quit(); }

private:
    bool OpenWindow(std::string& error);
    void PollEvents();
    void FollowScript();
    void PrintStats();

    AppOptions options_;
    AppConfig config_;
    std::string assetDir_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    int width_ = 0, height_ = 0;
    int samples_ = 0;
    bool running_ = false;
    bool paused_ = false;
    bool focused_ = true;
    uint64_t lastTicks_ = 0;
    int64_t undrawnFrames_ = 0;
    bool drawing_ = true;
    std::unique_ptr<ShaderLibrary> shaders_;
    std::unique_ptr<Renderer> renderer_;
    FramesInFlight framesInFlight_;
    std::unique_ptr<Scene> scene_;
    Input input_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<ScriptFollower> follower_;
    bool scriptRefused_ = false;
    size_t scriptErrorsShown_ = 0;
    std::unique_ptr<ScreenKeyboard> keyboard_;
    std::unique_ptr<Haptics> haptics_;
    GuiLayer* gui_ = nullptr;
    std::function<std::string()> dumpProvider_;
};

}  // namespace vex
