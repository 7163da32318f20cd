#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/Color.h"

namespace vex {

// A picture generated on the CPU before it goes into the GUI's atlas: RGBA8, row 0 at the
// bottom (the GL convention every generator here is written in).
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    UiImage() = default;
    UiImage(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}

    void Set(int x, int y, const Color& c);
    Color At(int x, int y) const;
    float Alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] / 255.0f; }
};

}  // namespace vex
