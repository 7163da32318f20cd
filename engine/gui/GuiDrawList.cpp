#include "engine/gui/GuiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/GuiTexture.h"

namespace vex {

namespace {

// How far back a quad may look for a batch to join; bounds the cost of a pathological pass.
constexpr size_t kLookBack = 32;

uint32_t Channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A batch keeps at most this many areas; beyond it the two oldest merge (still safe, just
// coarser, and where a screen drawn top to bottom no longer draws).
constexpr size_t kMaxAreas = 64;

float Area(const Rect& r) { return r.width * r.height; }

}  // namespace

bool GuiDrawList::Batch::Covers(const Rect& r) const {
    for (const Rect& a : areas) {
        if (a.Overlaps(r)) return true;
    }
    return false;
}

void GuiDrawList::Batch::Extend(const Rect& r) {
    if (!areas.empty()) {
        // Grow the newest area when that adds little empty space (letters of a line, the
        // cells of a nine-slice row); otherwise start a new one.
        Rect& last = areas.back();
        const Rect joined = Union(last, r);
        if (Area(joined) <= (Area(last) + Area(r)) * 1.5f + 64.f) {
            last = joined;
            return;
        }
    }
    areas.push_back(r);
    if (areas.size() > kMaxAreas) {
        areas[1] = Union(areas[0], areas[1]);
        areas.erase(areas.begin());
    }
}

uint32_t PackColor(const Color& c) {
    return Channel(c.r) | (Channel(c.g) << 8) | (Channel(c.b) << 16) | (Channel(c.a) << 24);
}

void GuiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    for (size_t i = 0; i < batchesUsed_; ++i) {
        batches_[i].indices.clear();
        batches_[i].areas.clear();
    }
    batchesUsed_ = 0;
}

GuiDrawList::Batch& GuiDrawList::BatchFor(unsigned texture, const Rect& clip, const Rect& bounds) {
    // Walk back from the newest batch: join the first one of the same texture and clip, unless
    // a batch in between draws over this quad's area (then order matters and we stop).
    const size_t stop = batchesUsed_ > kLookBack ? batchesUsed_ - kLookBack : 0;
    for (size_t i = batchesUsed_; i > stop; --i) {
        Batch& b = batches_[i - 1];
        if (b.texture == texture && SameRect(b.clip, clip)) {
            b.Extend(bounds);
            return b;
        }
        if (b.clip.Overlaps(bounds) && b.Covers(bounds)) break;
    }
    if (batchesUsed_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[batchesUsed_++];
    b.texture = texture;
    b.clip = clip;
    b.areas.clear();
    b.Extend(bounds);
    b.indices.clear();
    return b;
}

void GuiDrawList::AddQuad(unsigned texture, const Rect& clip, const Vec2 pos[4], const Vec2 uv[4], uint32_t color) {
    float x0 = pos[0].x, x1 = pos[0].x, y0 = pos[0].y, y1 = pos[0].y;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, pos[k].x), x1 = std::max(x1, pos[k].x);
        y0 = std::min(y0, pos[k].y), y1 = std::max(y1, pos[k].y);
    }
    const Rect bounds{x0, y0, x1 - x0, y1 - y0};
    const Rect visible = Intersect(bounds, clip);
    if (visible.width <= 0 || visible.height <= 0) return;  // wholly clipped away
    Batch& batch = BatchFor(texture, clip, bounds);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (int k = 0; k < 4; ++k) vertices_.push_back({pos[k].x, pos[k].y, uv[k].x, uv[k].y, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(base + i);
}

void GuiDrawList::Finish() {
    indices_.clear();
    commands_.clear();
    for (size_t i = 0; i < batchesUsed_; ++i) {
        const Batch& b = batches_[i];
        if (b.indices.empty()) continue;
        commands_.push_back({b.texture, b.clip, static_cast<uint32_t>(indices_.size()),
                             static_cast<uint32_t>(b.indices.size())});
        indices_.insert(indices_.end(), b.indices.begin(), b.indices.end());
    }
}

}  // namespace vex
