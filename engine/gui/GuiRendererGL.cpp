/*
 * Turns a draw list into GL calls. Init builds the program, buffers and atlas texture; Render then
 * brings the atlas copy up to date, refills both buffers and walks the commands in list order,
 * each with its own scissor rectangle. A zero program_ marks the renderer as not ready, so Render
 * does nothing until Init has succeeded. Uploading marks the atlas clean, which means its pending
 * changes are consumed here.
 */
#include "engine/gui/GuiRendererGL.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/gl/GlProgram.h"
#include "engine/gui/GuiTexture.h"

namespace vex {

namespace {

// Dividing by uScreen gives 0..1, which is stretched to -1..1; y is negated because clip space
// grows upwards. On a screen 800 wide, x = 200 becomes -0.5. The #version line has to start the
// string, directly after the parenthesis.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uUvScale;
    vColor = aColor;
    vec2 ndc = aPosition / uScreen * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

GuiRendererGL::GuiRendererGL() = default;
GuiRendererGL::~GuiRendererGL() { Release(); }

// Names are zeroed after deletion, so a second call deletes nothing. The atlas generation is reset
// too: a kept one could make UploadAtlas send rows into a new texture that has no storage yet.
void GuiRendererGL::Release() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
    program_ = vao_ = vbo_ = ebo_ = atlasTexture_ = 0;
    atlasGeneration_ = 0;
    vboBytes_ = eboBytes_ = 0;
}

bool GuiRendererGL::Init() {
    // Lets Init run again without leaking the objects of an earlier run.
    Release();
    error_.clear();
    std::string why;
    program_ = LinkGlProgram(kVertexShader, kFragmentShader, why);
    if (!program_) {
        error_ = "GUI shader, " + why;
        return false;
    }
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uUvScale_ = glGetUniformLocation(program_, "uUvScale");
    uTexture_ = glGetUniformLocation(program_, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so Render gets ebo_ back by binding vao_. It does
    // not remember the array buffer binding, which is why Render binds vbo_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(offsetof(GuiVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(offsetof(GuiVertex, u)));
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GuiVertex),
                          reinterpret_cast<void*>(offsetof(GuiVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A failure here drops the linked program as well, so Ready() turns false.
    if (glGetError() != GL_NO_ERROR) {
        error_ = "GUI renderer could not create its GL objects";
        Release();
        return false;
    }
    return true;
}

void GuiRendererGL::UploadAtlas(TextureAtlas& atlas) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // RGBA rows are a multiple of 4 bytes at any width, so this adds no padding. An alignment of 8
    // left by other code would misread rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A changed size needs new storage and therefore the whole image; otherwise the dirty rows are
    // enough.
    if (atlasGeneration_ != atlas.SizeGeneration()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
        atlasGeneration_ = atlas.SizeGeneration();
        atlas.MarkClean();
    } else if (atlas.Dirty()) {
        // DirtyBottom is exclusive: top 10 and bottom 14 send four full rows, starting at byte 10
        // * Width() * 4.
        const int top = atlas.DirtyTop(), rows = atlas.DirtyBottom() - atlas.DirtyTop();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.Width(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        atlas.Pixels().data() + static_cast<size_t>(top) * atlas.Width() * 4);
        atlas.MarkClean();
    }
}

void GuiRendererGL::Render(const GuiDrawList& list, TextureAtlas& atlas, float guiWidth, float guiHeight,
                           int framebufferWidth, int framebufferHeight) {
    drawCalls_ = 0;
    if (!program_ || guiWidth <= 0 || guiHeight <= 0 || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    // Comes before the empty-list return, so atlas changes reach GL even in a frame that draws
    // nothing.
    UploadAtlas(atlas);
    if (list.Commands().empty()) return;

    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha gets its own factors so that the framebuffer's alpha adds up as coverage: 0.5 over an
    // opaque pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform2f(uScreen_, guiWidth, guiHeight);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    // Orphan and refill the buffers each frame (grown when needed) so the driver need not wait.
    const size_t vbytes = list.Vertices().size() * sizeof(GuiVertex);
    const size_t ibytes = list.Indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Grows at least twofold to avoid a new size each frame: with 1000 bytes held, a need of 1100
    // gives 2000 and a need of 3000 gives 3000.
    if (vbytes > vboBytes_) vboBytes_ = std::max(vbytes, vboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.Vertices().data());
    if (ibytes > eboBytes_) eboBytes_ = std::max(ibytes, eboBytes_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.Indices().data());

    const float sx = framebufferWidth / guiWidth, sy = framebufferHeight / guiHeight;
    unsigned boundTexture = 0;
    for (const GuiDrawCommand& cmd : list.Commands()) {
        // Rounds outwards so that partly covered edge pixels are kept: at scale 1.5, a clip from 1
        // to 3 spans pixels 1 to 5.
        const int x0 = static_cast<int>(std::floor(cmd.clip.x * sx));
        const int x1 = static_cast<int>(std::ceil(cmd.clip.Right() * sx));
        const int y0 = static_cast<int>(std::floor(cmd.clip.y * sy));
        const int y1 = static_cast<int>(std::ceil(cmd.clip.Bottom() * sy));
        // Also keeps negative sizes away from glScissor, which rejects them with an error.
        if (x1 <= x0 || y1 <= y0) continue;
        glScissor(x0, framebufferHeight - y1, x1 - x0, y1 - y0);  // GL counts rows from the bottom
        const bool inAtlas = cmd.texture == kGuiAtlasTexture;
        const unsigned texture = inAtlas ? atlasTexture_ : cmd.texture;
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        // Atlas uvs are in pixels so that the atlas may grow during a frame.
        if (inAtlas) {
            glUniform2f(uUvScale_, 1.f / atlas.Width(), 1.f / atlas.Height());
        } else {
            glUniform2f(uUvScale_, 1.f, 1.f);
        }
        // With an element buffer bound, the pointer argument is a byte offset: index 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.indexOffset) * sizeof(uint32_t)));
        ++drawCalls_;
    }
    // Once unbound, the vertex array can't be altered by element buffer binds made elsewhere.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
}

}  // namespace vex
