#include "engine/gui/GuiAppLayer.h"

#include <SDL.h>

#include "engine/app/App.h"
#include "engine/gui/GuiInputBridge.h"

namespace vex {

namespace {
GuiAppLayer* current = nullptr;
}

GuiAppLayer::GuiAppLayer() {
    current = this;
    gui_.SetClipboard(&clipboard_);
}

GuiAppLayer::~GuiAppLayer() {
    if (current == this) current = nullptr;
}

GuiAppLayer* GuiAppLayer::Current() { return current; }

bool GuiAppLayer::Init(const std::string& assetDir) {
    error_.clear();
    const std::string fonts = assetDir + "/Fonts/";
    const bool fontsOk = gui_.LoadFonts(fonts + "VexSans.ttf", fonts + "VexSans-Bold.ttf") && gui_.Error().empty();
    if (!fontsOk) error_ = "GUI font: " + gui_.Error();
    // GL calls without a context abort inside the loader, so ask SDL first.
    if (!SDL_GL_GetCurrentContext()) {
        rendererReady_ = false;
        error_ += std::string(error_.empty() ? "" : "; ") + "GUI renderer: no GL context (call after App::Init)";
    } else {
        rendererReady_ = renderer_.Init();
        if (!rendererReady_) error_ += (error_.empty() ? "" : "; ") + renderer_.Error();
    }
    return fontsOk && rendererReady_;
}

void GuiAppLayer::BeginGui(App& app) {
    const float height = float(app.ScreenHeight());
    const bool touch = app.Options().mobilePreview;
    gui_.BeginFrame(MakeGuiInput(app.GetInput(), height, app.GetScene().Clock().realTime, touch),
                    float(app.ScreenWidth()), height);
    inFrame_ = true;
}

void GuiAppLayer::EndGui(App& app) {
    if (!inFrame_) return;
    inFrame_ = false;
    gui_.EndFrame();
    // A skipped frame keeps the pass's input and focus but draws nothing.
    if (rendererReady_ && app.FrameDrawn()) {
        renderer_.Render(gui_.DrawData(), gui_.Atlas(), float(app.ScreenWidth()), float(app.ScreenHeight()),
                         app.ScreenWidth(), app.ScreenHeight());
        // The GUI draws with its own renderer; count its calls into the frame's figures.
        RenderCounters& frame = app.GetRenderer().Current();
        frame.drawCalls += renderer_.LastDrawCalls();
        frame.guiDrawCalls += renderer_.LastDrawCalls();
    }
}

}  // namespace vex
