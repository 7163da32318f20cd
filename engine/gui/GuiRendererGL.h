#pragma once
#include <string>

#include "engine/gui/GuiDrawList.h"
#include "engine/text/TextureAtlas.h"

namespace vex {

// Draws a GUI pass with OpenGL ES 3.0: one vertex and index upload per frame, one draw call per
// command of the draw list. It owns the GL copy of the shared atlas and refreshes only the
// rows that changed. Needs a current GL context for its whole life (construct, Render and
// destroy on the thread that owns the context).
class GuiRendererGL {
public:
    GuiRendererGL();
    ~GuiRendererGL();
    GuiRendererGL(const GuiRendererGL&) = delete;
    GuiRendererGL& operator=(const GuiRendererGL&) = delete;

    // Compiles the shader and creates the buffers; false with Error() when the context cannot.
    bool Init();
    bool Ready() const { return program_ != 0; }
    const std::string& Error() const { return error_; }

    // Draws over whatever the bound framebuffer holds. guiWidth/guiHeight is the GUI's screen
    // size (what BeginFrame got); framebufferWidth/Height the pixels it covers (HiDPI).
    // Leaves blending on, depth test and culling off, and the scissor test off.
    void Render(const GuiDrawList& list, TextureAtlas& atlas, float guiWidth, float guiHeight, int framebufferWidth,
                int framebufferHeight);

    int LastDrawCalls() const { return drawCalls_; }
    unsigned AtlasTexture() const { return atlasTexture_; }

private:
    void UploadAtlas(TextureAtlas& atlas);
    void Release();

    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    unsigned atlasTexture_ = 0;
    uint32_t atlasGeneration_ = 0;
    int uScreen_ = -1;
    int uUvScale_ = -1;
    int uTexture_ = -1;
    size_t vboBytes_ = 0;
    size_t eboBytes_ = 0;
    int drawCalls_ = 0;
    std::string error_;
};

}  // namespace vex
