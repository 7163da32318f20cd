#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace vex {

enum class TextureWrap { Clamp, Repeat };
enum class TextureFilter { Point, Bilinear };

// RGBA8 texture. Pixels are filled on the CPU (row 0 at the bottom, like uv v = 0) and sent to
// the GPU by Apply. Render targets own a texture without CPU pixels.
class Texture {
public:
    // A width or height below 1 is raised to 1 (an empty texture is never useful).
    Texture(int width, int height, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    int Width() const { return width_; }
    int Height() const { return height_; }

    void SetWrap(TextureWrap w) { wrap_ = w; samplerDirty_ = true; }
    void SetFilter(TextureFilter f) { filter_ = f; samplerDirty_ = true; }
    TextureWrap Wrap() const { return wrap_; }
    TextureFilter Filter() const { return filter_; }

    // Out-of-range coordinates are ignored (set) or read as transparent black (get).
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, Color32 c);
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return FromColor32(GetPixel32(x, y)); }
    // Replaces every pixel; refused (false) when the count is not width * height.
    bool SetPixels32(const std::vector<Color32>& pixels);
    bool SetPixels(const std::vector<Color>& pixels);
    const std::vector<Color32>& Pixels() const { return pixels_; }
    void Fill(Color32 c);

    // Sends the pixels to the GPU (on the next bind), optionally with a mipmap chain.
    void Apply(bool mipmaps = false);

    // GL name, uploading pending pixels and sampler changes first.
    unsigned Handle();

    // Render targets: storage without CPU pixels, sized by the target.
    static std::shared_ptr<Texture> ForTarget(int width, int height, std::string name);

private:
    Texture() = default;
    void ReleaseGpu();

    int width_ = 1, height_ = 1;
    std::vector<Color32> pixels_;
    TextureWrap wrap_ = TextureWrap::Clamp;
    TextureFilter filter_ = TextureFilter::Bilinear;
    bool cpuBacked_ = true;
    bool uploadPending_ = true;
    bool mipmaps_ = false;
    bool hasMipmaps_ = false;
    bool samplerDirty_ = true;
    unsigned id_ = 0;
    uint64_t glGeneration_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace vex
