/*
 * Holds RGBA8 pixels on the CPU and brings a GL texture in line with them lazily. Setters change
 * only pixels_; Apply marks them for upload, and the next Handle call does the GL work, so Handle
 * needs a current context. Edits without Apply stay on the CPU unless Handle has to create the GL
 * object, which uploads whatever pixels_ then holds.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/render/Gl.h"

namespace vex {

Texture::Texture(int width, int height, std::string name)
    : name(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_), Color32{0, 0, 0, 255}) {}

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
    if (id_ && GlHandlesCurrent(glGeneration_)) glDeleteTextures(1, &id_);
    id_ = 0;
}

std::shared_ptr<Texture> Texture::ForTarget(int width, int height, std::string name) {
    // The default constructor is private, which rules out make_shared here.
    std::shared_ptr<Texture> t(new Texture());
    t->name = std::move(name);
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->cpuBacked_ = false;
    return t;
}

void Texture::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, ToColor32(c)); }

void Texture::SetPixel32(int x, int y, Color32 c) {
    if (!cpuBacked_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Rows are stored one after another: at width 4, pixel (1, 2) has index 2 * 4 + 1 = 9.
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

Color32 Texture::GetPixel32(int x, int y) const {
    if (!cpuBacked_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

bool Texture::SetPixels32(const std::vector<Color32>& pixels) {
    // The size must match because the upload reads width_ * height_ pixels from this vector.
    if (!cpuBacked_ || pixels.size() != pixels_.size()) return false;
    pixels_ = pixels;
    return true;
}

bool Texture::SetPixels(const std::vector<Color>& pixels) {
    if (!cpuBacked_ || pixels.size() != pixels_.size()) return false;
    for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = ToColor32(pixels[i]);
    return true;
}

void Texture::Fill(Color32 c) {
    if (cpuBacked_) std::fill(pixels_.begin(), pixels_.end(), c);
}

void Texture::Apply(bool mipmaps) {
    mipmaps_ = mipmaps;
    uploadPending_ = true;
    // The minification filter depends on whether mipmaps exist, so it has to be chosen again.
    samplerDirty_ = true;
}

unsigned Texture::Handle() {
    // The old name is dropped, not deleted, since it belongs to the former context.
    if (id_ && glGeneration_ != GlGeneration()) id_ = 0;  // the context was replaced
    if (!id_) {
        glGeneration_ = GlGeneration();
        glGenTextures(1, &id_);
        uploadPending_ = true;
        samplerDirty_ = true;
    }
    // With nothing pending the texture is not bound, so callers cannot rely on Handle for binding.
    if (uploadPending_ || samplerDirty_) glBindTexture(GL_TEXTURE_2D, id_);
    if (uploadPending_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A null pointer allocates storage with undefined contents, as render targets need.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     cpuBacked_ ? pixels_.data() : nullptr);
        hasMipmaps_ = cpuBacked_ && mipmaps_;
        if (hasMipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
        uploadPending_ = false;
    }
    if (samplerDirty_) {
        const GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        const bool linear = filter_ == TextureFilter::Bilinear;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // Runs after the upload because it needs the new hasMipmaps_; a mipmap filter without the
        // smaller levels would leave the texture incomplete.
        if (hasMipmaps_) minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        samplerDirty_ = false;
    }
    return id_;
}

}  // namespace vex
