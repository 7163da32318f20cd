#pragma once
#include <cstdint>
#include <vector>

#include "match/Records.h"

namespace vex {

// Buckets the fleets in flight by owner and map cell, so "a fleet of this owner within 3 of a
// point" looks at a handful of cells instead of every fleet. Rebuilt with one counting sort
// when fleets have moved; its arrays keep their capacity, so a running match does not allocate.
class FleetGrid {
public:
    static constexpr float kCell = 3.0f;
    static constexpr float kMaxRadius = 3.0f;

    // Bounds of the map (planet centres) the cells cover; points outside fall into edge cells.
    void SetBounds(float minX, float minZ, float maxX, float maxZ);
    void Build(const std::vector<Fleet*>& fleets);
    // A fleet in flight of owner with ships > 0 within radius (at most kMaxRadius) of point.
    bool AnyWithin(Vec3 point, int32_t owner, float radius) const { return FindWithin(point, owner, radius) != nullptr; }
    // The first such fleet found, looking in the point's own cell first.
    const Fleet* FindWithin(Vec3 point, int32_t owner, float radius) const;


private:
    // Cell of a point (edge cells also hold what lies beyond the bounds).
    int CellX(float x) const;
    int CellZ(float z) const;
    const Fleet* FindInCell(int x, int z, Vec3 point, int32_t owner, float r2) const;
    int Bucket(int32_t owner, int cx, int cz) const { return (owner * height_ + cz) * width_ + cx; }

    float minX_ = -24, minZ_ = -24;
    int width_ = 16, height_ = 16;
    std::vector<uint32_t> start_;  // per bucket: first index into items_, plus one end entry
    // Positions are copied in so that a query touches fleet records only for near candidates.
    struct Item {
        float x, z;
        Fleet* fleet;
    };
    std::vector<Item> items_;
    std::vector<uint32_t> bucketOf_;
    std::vector<uint32_t> cursor_;
};

}  // namespace vex
