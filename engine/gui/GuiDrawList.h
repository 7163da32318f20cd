#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gui/GuiTypes.h"

namespace vex {

// Colour packed as RGBA8 bytes in memory order (r first), as the vertex shader reads it.
uint32_t PackColor(const Color& c);

struct GuiVertex {
    float x = 0, y = 0;  // GUI pixels
    float u = 0, v = 0;  // normalised, or atlas pixels for atlas commands
    uint32_t color = 0;
};

// One draw call: a range of the index buffer drawn with one texture inside one scissor rect.
struct GuiDrawCommand {
    unsigned texture = 0;  // GL texture name or kGuiAtlasTexture
    Rect clip;             // GUI pixels
    uint32_t indexOffset = 0;
    uint32_t indexCount = 0;
};

// The triangles of one GUI pass. Quads are batched by texture and clip rectangle; a quad may
// join an earlier batch of the same kind when nothing drawn after that batch overlaps it, so
// panels, captions and icons interleaved in call order still come out as a handful of draw
// calls while overlapping drawing keeps its order.
class GuiDrawList {
public:
    void Clear();
    // Corners in order top-left, top-right, bottom-right, bottom-left (after transformation).
    void AddQuad(unsigned texture, const Rect& clip, const Vec2 pos[4], const Vec2 uv[4], uint32_t color);
    // Joins the batches into one index buffer and the command list; call once per pass.
    void Finish();

    const std::vector<GuiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<GuiDrawCommand>& Commands() const { return commands_; }
    size_t QuadCount() const { return vertices_.size() / 4; }

private:
    // What a batch covers, as a few rectangles: a lone bounding box of a whole screen's worth of
    // widgets would overlap everything and stop all joining.
    struct Batch {
        unsigned texture = 0;
        Rect clip;
        std::vector<Rect> areas;
        std::vector<uint32_t> indices;
        bool Covers(const Rect& r) const;
        void Extend(const Rect& r);
    };
    Batch& BatchFor(unsigned texture, const Rect& clip, const Rect& bounds);

    std::vector<GuiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<GuiDrawCommand> commands_;
    std::vector<Batch> batches_;
    size_t batchesUsed_ = 0;  // batches_ keeps its index vectors' memory between passes
};

}  // namespace vex
