#pragma once
#include <string>

#include "engine/app/GuiLayer.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/gui/SdlClipboard.h"

namespace vex {

// The GUI in the app's frame: BeginGui starts a GUI frame from the app's input and screen,
// the components draw in OnGui through Gui(), and EndGui draws the batched pass over the
// picture (not in frames the app skips: App::SkipDrawing). Components reach it with
// GuiAppLayer::Current().
//
//   GuiAppLayer layer;
//   if (!layer.Init(app.AssetDir())) log(layer.Error());  // still usable: boxes for letters
//   app.SetGuiLayer(&layer);
class GuiAppLayer : public GuiLayer {
public:
    GuiAppLayer();
    ~GuiAppLayer() override;

    // Loads "Fonts/VexSans.ttf" and "Fonts/VexSans-Bold.ttf" from the asset folder and makes
    // the GL renderer (needs the app's context, so call after App::Init). False with Error().
    bool Init(const std::string& assetDir);
    const std::string& Error() const { return error_; }

    void BeginGui(App& app) override;
    void EndGui(App& app) override;

    Gui& GetGui() { return gui_; }
    GuiRendererGL& Renderer() { return renderer_; }
    static GuiAppLayer* Current();

private:
    Gui gui_;
    GuiRendererGL renderer_;
    SdlClipboard clipboard_;
    std::string error_;
    bool rendererReady_ = false;
    bool inFrame_ = false;
};

}  // namespace vex
