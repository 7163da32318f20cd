/*
 * Finds a player's flying fleet near a point without walking the whole fleet list. SetBounds lays
 * a grid over the map, Ensure sorts one owner's fleets into its cells when that owner is marked
 * dirty, and FindWithin searches the cells around a point through FindInCell. Ensure has to run
 * before FindWithin can see new fleets. The buckets keep copied positions, so a candidate is
 * checked against the fleet's own record before it is returned.
 */
#include "match/FleetGrid.h"

#include <algorithm>
#include <cmath>

namespace vex {

void FleetGrid::SetBounds(float minX, float minZ, float maxX, float maxZ) {
    const float margin = 2 * kMaxRadius;
    minX_ = minX - margin;
    minZ_ = minZ - margin;
    width_ = std::clamp(static_cast<int>(std::ceil((maxX - minX + 2 * margin) / kCell)) + 1, 1, 512);
    height_ = std::clamp(static_cast<int>(std::ceil((maxZ - minZ + 2 * margin) / kCell)) + 1, 1, 512);
    // Cell numbers depend on the origin and width, so buckets built on the old grid no longer
    // apply.
    MarkDirty();
}

// Positions beyond the grid go to its border cells, so no fleet is dropped. The upper limit is
// tested before the cast, because converting a float too large for int is undefined.
int FleetGrid::CellX(float x) const {
    float c = std::floor((x - minX_) * (1.0f / kCell));
    if (!(c >= 0)) return 0;  // also catches NaN
    return c >= static_cast<float>(width_) ? width_ - 1 : static_cast<int>(c);
}

int FleetGrid::CellZ(float z) const {
    float c = std::floor((z - minZ_) * (1.0f / kCell));
    if (!(c >= 0)) return 0;
    return c >= static_cast<float>(height_) ? height_ - 1 : static_cast<int>(c);
}

void FleetGrid::Ensure(int32_t owner, const std::vector<Fleet*>& fleets) {
    if (owner < 0 || owner > kMaxPlayers) return;
    Owner& o = owners_[owner];
    if (!o.dirty) return;
    o.dirty = false;
    scratch_.clear();
    cellOf_.clear();
    const size_t cells = static_cast<size_t>(width_) * height_;
    // One entry more than there are cells, so that start[c + 1] is the end of the last cell too.
    o.start.assign(cells + 1, 0);
    occupied_.clear();
    for (Fleet* f : fleets) {
        if (f->owner != owner || !f->inFlight || f->ships <= 0) continue;
        const uint32_t c = static_cast<uint32_t>(CellZ(f->pos.z) * width_ + CellX(f->pos.x));
        cellOf_.push_back(c);
        scratch_.push_back({f->pos.x, f->pos.z, f});
        if (o.start[c + 1]++ == 0) occupied_.push_back(c);
    }
    // Counts become offsets: cells with 2, 0 and 3 fleets turn start into 0, 2, 2, 5, so cell 2
    // holds items 2 to 4.
    for (size_t c = 0; c < cells; ++c) o.start[c + 1] += o.start[c];
    o.items.resize(scratch_.size());
    // The fill moves a copy forward, leaving start intact for the lookups.
    cursor_.assign(o.start.begin(), o.start.end());
    for (size_t i = 0; i < scratch_.size(); ++i) o.items[cursor_[cellOf_[i]]++] = scratch_[i];
    // Fleets fly in tight streams: a cell's bounding box rules most of its fleets in or out at
    // once, and most points have none of the owner's fleets anywhere near.
    o.near.assign(cells, 0);
    // Boxes of empty cells may hold old values; FindInCell leaves before reading those.
    o.boxes.resize(cells * 4);
    // Only the cells that hold fleets: a few dozen of the map's hundreds.
    for (const uint32_t cell : occupied_) {
        const size_t c = cell;
        const int x = static_cast<int>(cell % static_cast<uint32_t>(width_));
        const int z = static_cast<int>(cell / static_cast<uint32_t>(width_));
        float* box = &o.boxes[c * 4];
        box[0] = box[2] = o.items[o.start[c]].x;
        box[1] = box[3] = o.items[o.start[c]].z;
        for (uint32_t i = o.start[c]; i < o.start[c + 1]; ++i) {
            box[0] = std::min(box[0], o.items[i].x);
            box[1] = std::min(box[1], o.items[i].z);
            box[2] = std::max(box[2], o.items[i].x);
            box[3] = std::max(box[3], o.items[i].z);
        }
        // Marking the neighbours too lets FindWithin rule out all nine cells with one look.
        for (int nz = std::max(z - 1, 0); nz <= std::min(z + 1, height_ - 1); ++nz)
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx)
                o.near[static_cast<size_t>(nz) * width_ + nx] = 1;
    }
}

const Fleet* FleetGrid::FindInCell(const Owner& o, int x, int z, Vec3 point, int32_t owner, float r2) const {
    const size_t c = static_cast<size_t>(z) * width_ + x;
    if (o.start[c] == o.start[c + 1]) return nullptr;
    const float* box = &o.boxes[c * 4];
    // The distance to the box along one axis, 0 inside it: for a box from 2 to 5 and a point at 7
    // it is 2.
    const float bx = std::max({box[0] - point.x, 0.0f, point.x - box[2]});
    const float bz = std::max({box[1] - point.z, 0.0f, point.z - box[3]});
    if (bx * bx + bz * bz > r2) return nullptr;
    for (uint32_t i = o.start[c]; i < o.start[c + 1]; ++i) {
        const Item& it = o.items[i];
        const float dx = it.x - point.x, dz = it.z - point.z;
        if (dx * dx + dz * dz > r2) continue;
        const Fleet* f = it.fleet;
        // The buckets may be older than a volley or a pulse: the record has the last word.
        if (f->inFlight && f->ships > 0 && f->owner == owner && SqrDistance(f->pos, point) <= r2) return f;
    }
    return nullptr;
}

// Returns the first match, not the nearest. Only the point's cell and its neighbours are searched,
// so the radius must not exceed one cell.
const Fleet* FleetGrid::FindWithin(Vec3 point, int32_t owner, float radius) const {
    if (owner < 0 || owner > kMaxPlayers) return nullptr;
    const Owner& o = owners_[owner];
    // Covers an owner Ensure has not sorted yet as well as one without fleets, before near is
    // indexed.
    if (o.start.empty() || o.items.empty()) return nullptr;
    const int cx = CellX(point.x), cz = CellZ(point.z);
    if (!o.near[static_cast<size_t>(cz) * width_ + cx]) return nullptr;
    const float r2 = radius * radius;
    if (const Fleet* f = FindInCell(o, cx, cz, point, owner, r2)) return f;
    for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, height_ - 1); ++z)
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, width_ - 1); ++x)
            if (x != cx || z != cz)
                if (const Fleet* f = FindInCell(o, x, z, point, owner, r2)) return f;
    return nullptr;
}

}  // namespace vex
