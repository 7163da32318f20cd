#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace vex {

// Decoded RGBA8 image, row 0 at the bottom (the texture convention).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
    Color32 At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// PNG, JPEG, TGA, BMP... through stb_image. False with a reason when unreadable.
bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr);
bool DecodeImage(const unsigned char* data, size_t size, Image& out, std::string* error = nullptr);
// Writes a PNG (rows bottom-up in memory, top row first in the file).
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
// The same, making the file's folder first: the build's asset painters write into fresh trees.
bool WritePngMakingFolder(const std::string& path, const Image& image, std::string* error = nullptr);
// A texture holding the image (not yet uploaded).
std::shared_ptr<Texture> TextureFromImage(const Image& image, std::string name);

}  // namespace vex
