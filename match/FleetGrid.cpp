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
}

int FleetGrid::CellX(float x) const {
    float c = std::floor((x - minX_) / kCell);
    if (!(c >= 0)) return 0;  // also catches NaN
    return c >= static_cast<float>(width_) ? width_ - 1 : static_cast<int>(c);
}

int FleetGrid::CellZ(float z) const {
    float c = std::floor((z - minZ_) / kCell);
    if (!(c >= 0)) return 0;
    return c >= static_cast<float>(height_) ? height_ - 1 : static_cast<int>(c);
}

void FleetGrid::Build(const std::vector<Fleet*>& fleets) {
    const size_t buckets = static_cast<size_t>(kPlayerSlots) * width_ * height_;
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(fleets.size());
    for (size_t i = 0; i < fleets.size(); ++i) {
        const Fleet* f = fleets[i];
        int32_t owner = std::clamp(f->owner, 0, kMaxPlayers);
        uint32_t b = static_cast<uint32_t>(Bucket(owner, CellX(f->pos.x), CellZ(f->pos.z)));
        bucketOf_[i] = b;
        ++start_[b + 1];
    }
    for (size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    items_.resize(fleets.size());
    cursor_.assign(start_.begin(), start_.end());
    for (size_t i = 0; i < fleets.size(); ++i) items_[cursor_[bucketOf_[i]]++] = {fleets[i]->pos.x, fleets[i]->pos.z, fleets[i]};
}

const Fleet* FleetGrid::FindInCell(int x, int z, Vec3 point, int32_t owner, float r2) const {
    const uint32_t b = static_cast<uint32_t>(Bucket(owner, x, z));
    for (uint32_t i = start_[b]; i < start_[b + 1]; ++i) {
        const Item& it = items_[i];
        const float dx = it.x - point.x, dz = it.z - point.z;
        if (dx * dx + dz * dz > r2) continue;
        const Fleet* f = it.fleet;
        if (f->inFlight && f->ships > 0 && f->owner == owner && SqrDistance(f->pos, point) <= r2) return f;
    }
    return nullptr;
}

const Fleet* FleetGrid::FindWithin(Vec3 point, int32_t owner, float radius) const {
    if (owner < 0 || owner > kMaxPlayers || start_.empty()) return nullptr;
    const int cx = CellX(point.x), cz = CellZ(point.z);
    const float r2 = radius * radius;
    if (const Fleet* f = FindInCell(cx, cz, point, owner, r2)) return f;
    for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, height_ - 1); ++z)
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, width_ - 1); ++x)
            if (x != cx || z != cz)
                if (const Fleet* f = FindInCell(x, z, point, owner, r2)) return f;
    return nullptr;
}

}  // namespace vex
