#pragma once
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"

namespace vex::demo {

class DemoGui;

// Layers of the demo: the world, the spheres (also seen by the picture camera) and the
// screen-fixed overlay with the picture.
inline constexpr int kWorldLayer = 0;
inline constexpr int kSphereLayer = 1;
inline constexpr int kOverlayLayer = 2;

inline constexpr int kBodyCount = 10000;
inline constexpr int kSphereCount = 40;
inline constexpr int kLineLoopCount = 50;
inline constexpr int kPictureSize = 256;   // render-to-texture pixels
inline constexpr int kPictureOnScreen = 200;
inline constexpr int kPictureMargin = 16;
inline constexpr float kVignetteStrength = 0.5f;

// The engine's showcase scene: a lit generated disc and a combined ring station, ten thousand
// instanced small bodies in four colours, forty lit spheres, fifty line loops, a second camera
// rendering into a texture shown in the corner, and a vignette pass over the main picture.
class DemoScene {
public:
    // Builds everything into the app's scene. False (with error) when a shader is missing.
    // With withGuiPanel the picture is shown inside the GUI panel (the app must have the GUI
    // layer); otherwise by a textured quad in the corner.
    bool Build(App& app, std::string& error, bool withGuiPanel = false);
    // Where the checks of the headless screenshot test should look, with what they expect.
    std::string DumpJson() const;

    Camera* MainCamera() const { return main_; }
    Camera* PictureCamera() const { return picture_; }
    Camera* OverlayCamera() const { return overlay_; }
    Node* CenterSphere() const { return center_; }
    Node* PictureQuad() const { return pictureQuad_; }

    static constexpr Color kBackground{0.06f, 0.07f, 0.14f, 1};
    static constexpr Color kPictureBackground{0.1f, 0.45f, 0.45f, 1};
    static constexpr Color kCenterColor{0.9f, 0.12f, 0.1f, 1};

    // The GUI panel's picture rectangle, GUI pixels from the top-left.
    static constexpr float kPanelX = 16, kPanelY = 16, kPanelWidth = 300;
    static constexpr float kPictureX = kPanelX + 50, kPictureY = kPanelY + 96;

private:
    App* app_ = nullptr;
    bool guiPanel_ = false;
    DemoGui* gui_ = nullptr;
    Camera* main_ = nullptr;
    Camera* picture_ = nullptr;
    Camera* overlay_ = nullptr;
    Node* center_ = nullptr;
    Node* pictureQuad_ = nullptr;
};

}  // namespace vex::demo
