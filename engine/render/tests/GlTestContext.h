#pragma once
#include <string>

namespace vex::test {

// An OpenGL ES 3 context on SDL's offscreen driver (Mesa llvmpipe), so GL tests run with no
// display. Valid() is false with Error() when no context could be made.
class GlTestContext {
public:
    GlTestContext(int width = 64, int height = 64);
    ~GlTestContext();
    bool Valid() const { return window_ != nullptr && context_ != nullptr; }
    const std::string& Error() const { return error_; }

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

}  // namespace vex::test
