#pragma once
#include <cstdint>
#include <vector>

#include "match/Records.h"

namespace vex {

// Buckets one owner's fleets in flight by map cell, so "a fleet of this owner within 3 of a
// point" looks at a handful of cells instead of every fleet. Each owner's buckets are built on
// first need after the fleets moved (most frames only the local player's sight asks), with one
// counting sort; the arrays keep their capacity, so a running match does not allocate.
class FleetGrid {
public:
    static constexpr float kCell = 3.0f;
    static constexpr float kMaxRadius = 3.0f;

    // Bounds of the map (planet centres) the cells cover; points outside fall into edge cells.
    void SetBounds(float minX, float minZ, float maxX, float maxZ);
    // The fleets moved, appeared or left: every owner's buckets are out of date.
    void MarkDirty() {
        for (Owner& o : owners_) o.dirty = true;
    }
    // Brings owner's buckets up to date with the fleets in flight.
    void Ensure(int32_t owner, const std::vector<Fleet*>& fleets);

    // A fleet in flight of owner with ships > 0 within radius (at most kMaxRadius) of point,
    // looking in the point's own cell first; null when there is none. Call Ensure first.
    const Fleet* FindWithin(Vec3 point, int32_t owner, float radius) const;

private:
    struct Item {
        float x, z;  // copied in so a query touches fleet records only for near candidates
        Fleet* fleet;
    };
    struct Owner {
        bool dirty = true;
        std::vector<uint32_t> start;  // per cell: first index into items, plus one end entry
        std::vector<Item> items;
        std::vector<uint8_t> near;  // per cell: the 3 x 3 cells around it hold any fleet
        std::vector<float> boxes;   // per cell: minX, minZ, maxX, maxZ of its fleets
    };

    int CellX(float x) const;
    int CellZ(float z) const;
    const Fleet* FindInCell(const Owner& o, int x, int z, Vec3 point, int32_t owner, float r2) const;

    float minX_ = -24, minZ_ = -24;
    int width_ = 16, height_ = 16;
    Owner owners_[kPlayerSlots];
    std::vector<uint32_t> cellOf_;
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> occupied_;  // cells holding any fleet, while building
    std::vector<Item> scratch_;
};

}  // namespace vex
