/*
 * Moves pictures between files or memory, Image objects and textures, with stb doing the decoding
 * and encoding. Both loaders end in one helper that turns the rows over, and the PNG writer turns
 * them back, so pixels in memory keep the bottom row first throughout. Failures come back as
 * false, with a reason if the caller passed an error string.
 */
#include "engine/render/Image.h"

#include <filesystem>
#include <system_error>

// The stb implementations stay private to this file (static functions), so other pieces may
// compile their own copies without clashing at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <limits>

namespace vex {
namespace {

// Takes over the stb buffer and frees it once the rows are copied. The buffer must hold four bytes
// per pixel; on failure out keeps its former content.
bool FromStb(unsigned char* data, int w, int h, Image& out, std::string* error, const std::string& what) {
    if (!data) {
        if (error) *error = what + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable image");
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Files store the top row first; textures keep the bottom row first.
        const unsigned char* src = data + size_t(h - 1 - y) * size_t(w) * 4;
        // With h = 3, row 0 here comes from file row 2. The raw copy relies on Color32 being
        // exactly the four bytes r, g, b, a.
        std::memcpy(&out.pixels[size_t(y) * size_t(w)], src, size_t(w) * 4);
    }
    stbi_image_free(data);
    return true;
}

}  // namespace

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb deliver four channels whatever the file holds; n receives the
    // file's own count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    return FromStb(data, w, h, out, error, path);
}

bool DecodeImage(const unsigned char* data, size_t size, Image& out, std::string* error) {
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > size_t(std::numeric_limits<int>::max())) {
        if (error) *error = "image data too large";
        return false;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    return FromStb(pixels, w, h, out, error, "image data");
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    // The encoder reads width * height pixels straight from the vector, so a count that differs is
    // refused here.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height)) {
        if (error) *error = "image has no pixels";
        return false;
    }
    // Memory holds the bottom row first; the file wants the top row first.
    stbi_flip_vertically_on_write(1);
    const auto* data = reinterpret_cast<const unsigned char*>(image.pixels.data());
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, data, image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> TextureFromImage(const Image& image, std::string name) {
    auto t = std::make_shared<Texture>(image.width, image.height, std::move(name));
    t->SetPixels32(image.pixels);
    t->Apply();
    return t;
}

bool WritePngMakingFolder(const std::string& path, const Image& image, std::string* error) {
    const std::filesystem::path file(path);
    std::error_code ec;
    // A bare file name has no parent and skips this step. A folder that already exists sets no
    // error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        if (error) *error = "cannot create " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return WritePng(path, image, error);
}

}  // namespace vex
