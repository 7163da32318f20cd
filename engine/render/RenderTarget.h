#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace vex {

// An off-screen colour texture with a depth buffer that a camera renders into. Its texture can
// be put on any material; ReadPixels copies the picture back (row 0 at the bottom).
class RenderTarget {
public:
    RenderTarget(int width, int height, std::string name = {});
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const TexturePtr& GetTexture() const { return texture_; }
    // Creates the GL objects on first use; false (with Error()) if the driver refuses.
    bool Bind();
    const std::string& Error() const { return error_; }
    std::vector<Color32> ReadPixels();
    // Resizes (dropping the picture); sizes below 1 are raised to 1.
    void Resize(int width, int height);

private:
    void ReleaseGpu();
    int width_, height_;
    TexturePtr texture_;
    unsigned fbo_ = 0, depth_ = 0;
    uint64_t glGeneration_ = 0;
    std::string error_;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace vex
