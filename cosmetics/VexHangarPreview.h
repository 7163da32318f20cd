#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gui/GuiTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace vex {

class Camera;
class Node;
class Renderer;
class Scene;

// The hangar's photo studio: a fleet of three fighters or a mother planet with its station,
// posed far below the map on a layer of its own and photographed once into a 512 x 384
// picture. Pictures are kept per look ("fleet2", "mother1") for as long as the studio lives,
// which is as long as the hangar is open; the game camera never sees the studio's layer.
class VexHangarPreview {
public:
    static constexpr int kLayer = 30;
    static constexpr int kWidth = 512, kHeight = 384;

    struct Picture {
        Image image;          // what the studio camera saw, row 0 at the bottom
        TexturePtr texture;   // the same on the GPU, for the GUI
        GuiTexture gui;
    };

    // gameCamera may be null (it then keeps its mask); renderer null: the running app's.
    VexHangarPreview(Scene& scene, Camera* gameCamera, Renderer* renderer = nullptr);
    ~VexHangarPreview();
    VexHangarPreview(const VexHangarPreview&) = delete;
    VexHangarPreview& operator=(const VexHangarPreview&) = delete;

    // The picture of a kind ("fleet", anything else a mother) in a cosmetic style; rendered on
    // the first request, from the cache after. Null when rendering is not possible.
    const Picture* Get(std::string_view kind, int style);
    // Pictures rendered since the studio was made (each look once).
    int Rendered() const { return rendered_; }
    size_t Cached() const { return cache_.size(); }
    // Releases every picture and the studio itself; Get returns null afterwards.
    void Dispose();

    Node* Root() const { return root_; }
    Camera* StudioCamera() const { return camera_; }

private:
    Node* BuildModel(std::string_view kind, int style, std::shared_ptr<class Material>* materials, int& count);
    bool Photograph(Picture& out);

    Scene& scene_;
    Renderer* renderer_;
    Node* root_ = nullptr;
    Camera* camera_ = nullptr;
    std::map<std::string, Picture> cache_;
    int rendered_ = 0;
};

}  // namespace vex
