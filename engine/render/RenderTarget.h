#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace vex {

// An off-screen colour texture with a depth buffer that a camera renders into. Its texture can
// be put on any material; ReadPixels copies the picture back (row 0 at the bottom). With
// samples > 1 the camera draws into multisampled buffers that Resolve() copies into the texture
// (the renderer does that after each camera), so image passes keep anti-aliased edges.
class RenderTarget {
public:
    RenderTarget(int width, int height, std::string name = {}, int samples = 0);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Samples asked for; the driver's maximum limits what is used.
    int Samples() const { return samples_; }
    const TexturePtr& GetTexture() const { return texture_; }
    // Makes the target the one drawn into, creating GL objects on first use; false (with
    // Error()) if the driver refuses.
    bool Bind();
    // Copies multisampled drawing into the texture (nothing to do without multisampling).
    void Resolve();
    const std::string& Error() const { return error_; }
    std::vector<Color32> ReadPixels();
    // Resizes or changes samples (dropping the picture); sizes below 1 are raised to 1.
    void Resize(int width, int height);
    void SetSamples(int samples);

private:
    bool Create();
    void ReleaseGpu();
    int width_, height_;
    int samples_;
    TexturePtr texture_;
    unsigned fbo_ = 0, depth_ = 0;          // the texture's framebuffer
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;  // multisampled drawing buffers
    uint64_t glGeneration_ = 0;
    std::string error_;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace vex
