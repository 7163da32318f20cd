#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vex::test {

// An offscreen SDL window with an OpenGL ES 3.0 context and a framebuffer of its own to draw
// into and read back. Works without a display (SDL's offscreen driver over Mesa). The one GL
// context of every test program (engine, toolkit, art, benchmarks); while it is up, GL objects
// count their context as alive. Library vex_gl_test_context.
class GlTestContext {
public:
    explicit GlTestContext(int width = 64, int height = 64);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Clear(float r, float g, float b, float a);
    // RGBA of the pixel at (x, y) with y counted from the top, as the GUI does.
    uint32_t Pixel(int x, int y);
    void ReadBack();

private:
    int width_;
    int height_;
    bool ok_ = false;
    std::string error_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    std::vector<uint8_t> pixels_;
};

// Mesa's llvmpipe keeps a few hundred bytes per context for its compiled shaders that it never
// frees; under the leak checker a GL test holds one of these for its whole run so that only the
// driver's allocations are excused (the GUI's own code is leak-checked by the other tests).
class DriverLeakScope {
public:
    DriverLeakScope();
    ~DriverLeakScope();
    DriverLeakScope(const DriverLeakScope&) = delete;
    DriverLeakScope& operator=(const DriverLeakScope&) = delete;
};

inline int Red(uint32_t p) { return (p >> 24) & 0xFF; }
inline int Green(uint32_t p) { return (p >> 16) & 0xFF; }
inline int Blue(uint32_t p) { return (p >> 8) & 0xFF; }

}  // namespace vex::test
