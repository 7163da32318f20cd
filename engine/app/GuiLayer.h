#pragma once

namespace vex {

class App;

// Where the immediate-mode GUI plugs into the frame: after the scene is drawn, BeginGui runs,
// then every component's OnGui, then EndGui draws the batched GUI quads over the picture.
class GuiLayer {
public:
    virtual ~GuiLayer() = default;
    virtual void BeginGui(App& app) = 0;
    virtual void EndGui(App& app) = 0;
};

}  // namespace vex
