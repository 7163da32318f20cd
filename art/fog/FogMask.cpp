/*
 * Keeps a raster of how clearly each spot of the map is seen and turns it into grey pixels.
 * Permanent circles are burnt into one raster per owner as they are revealed, while troop circles
 * and timed scans are kept as lists and redrawn on each refresh. Refresh drops ended scans,
 * rasters the viewer's circles in groups of equal radius, takes the brighter of that and the
 * explored raster, and eases the displayed value towards it. Two things must hold between
 * refreshes: the nearest-distance buffer is all infinity, and the temporary raster is non-zero
 * only inside the recorded boxes.
 */
#include "art/fog/FogMask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vex {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Shortest text that reads back to the same float, so equal centres always make equal keys.
void AppendFloat(std::string& out, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

FogMask::FogMask() { Reset(); }

// Infinity in the nearest-distance buffer means "no centre here", the state RasterGroup expects to
// find. The fresh flag makes the next Refresh show its result at once instead of fading up from
// black.
void FogMask::Reset() {
    for (auto& e : explored_) e.clear();
    recorded_.clear();
    scans_.clear();
    troopVision_.clear();
    temporary_.assign(kTexels, 0.0f);
    temporaryBoxes_.clear();
    nearest_.assign(kTexels, std::numeric_limits<float>::infinity());
    displayed_.assign(kTexels, 0.0f);
    pixels_.assign(kTexels, Color32{0, 0, 0, 255});
    nextRefresh_ = 0;
    fresh_ = true;
}

// Full inside radius - 2, zero from the radius outwards, with a smoothstep between. For radius 6,
// distance 4 gives 1, distance 5 gives 0.5 and distance 6 gives 0. Below radius 2 even the centre
// is dimmed: radius 1 gives 0.5 there.
float FogMask::CircleAt(float d, float radius) {
    const float inner = radius - 2;
    if (radius - inner == 0) return 1;  // a radius so large the fading band vanishes
    const float b = Clamp01((d - inner) / (radius - inner));
    return 1 - (3 * b * b - 2 * b * b * b);
}

float FogMask::Circle(float x, float z, const glm::vec3& centre, float radius) {
    const float dx = x - centre.x, dz = z - centre.z;
    return CircleAt(std::sqrt(dx * dx + dz * dz), radius);
}

glm::vec2 FogMask::TexelCentre(int column, int row) {
    const float k = float(kSize);
    return {((float(column) + 0.5f) / k * 2 - 1) * kHalfExtent, ((float(row) + 0.5f) / k * 2 - 1) * kHalfExtent};
}

// Two texels per unit, so with a half extent of 64, x = 0 falls in column 128. Points off the mask
// land on the nearest edge texel.
glm::ivec2 FogMask::TexelAt(float x, float z) {
    auto cell = [](float v) { return std::clamp(int(std::floor((v + kHalfExtent) * 2)), 0, kSize - 1); };
    return {cell(x), cell(z)};
}

// Gives inclusive texel bounds, and false when there is nothing to draw. A centre at x = 0 with
// radius 3 covers columns 122 to 134. The negated comparison also rejects a NaN radius, and
// doubles keep huge coordinates representable until they are clamped to int range.
bool FogMask::BoxOf(const glm::vec3& c, float r, Box& box) {
    if (!(r > 0) || !std::isfinite(c.x) || !std::isfinite(c.z) || !std::isfinite(r)) return false;
    const double x0 = std::floor((double(c.x) - r + kHalfExtent) * 2), x1 = std::ceil((double(c.x) + r + kHalfExtent) * 2);
    const double y0 = std::floor((double(c.z) - r + kHalfExtent) * 2), y1 = std::ceil((double(c.z) + r + kHalfExtent) * 2);
    // A box wholly off the mask touches nothing (clamping alone would pull it onto the edge).
    if (x1 < 0 || y1 < 0 || x0 > kSize - 1 || y0 > kSize - 1) return false;
    box = {int(std::max(x0, 0.0)), int(std::max(y0, 0.0)), int(std::min(x1, double(kSize - 1))),
           int(std::min(y1, double(kSize - 1)))};
    return box.x0 <= box.x1 && box.y0 <= box.y1;
}

// Taking the maximum lets overlapping circles keep the brighter value. Returns the number of
// texels visited, for the write counters.
int64_t FogMask::RaiseCircle(std::vector<float>& target, const glm::vec3& centre, float radius) {
    Box b;
    if (!BoxOf(centre, radius, b)) return 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            const glm::vec2 p = TexelCentre(x, y);
            float& v = target[Index(x, y)];
            v = std::max(v, Circle(p.x, p.y, centre, radius));
        }
    return int64_t(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
}

// The key holds owner and centre but not the radius, so a second circle on the same centre is
// refused whatever its size. An owner's raster is allocated on his first reveal; until then
// Explored reads 0.
bool FogMask::Reveal(int owner, const glm::vec3& centre, float radius) {
    if (owner < 0 || owner >= kOwners) return false;
    std::string key = std::to_string(owner);
    key += ':';
    AppendFloat(key, centre.x);
    key += ':';
    AppendFloat(key, centre.z);
    if (!recorded_.insert(std::move(key)).second) return false;
    auto& e = explored_[owner];
    if (e.empty()) e.assign(kTexels, 0.0f);
    // Only the circle's box can change: outside it the circle's value is 0.
    counters_.exploredWrites += RaiseCircle(e, centre, radius);
    return true;
}

void FogMask::RevealScanUntil(int owner, const glm::vec3& centre, float radius, double until) {
    scans_.push_back({centre, radius, until, owner});
}

// The end time of 0 is not consulted: Refresh expires scans only, and troop circles stay until
// their list is cleared.
void FogMask::RevealTroops(int owner, const glm::vec3& centre, float radius) {
    troopVision_.push_back({centre, radius, 0, owner});
}

float FogMask::Explored(int owner, int column, int row) const {
    if (owner < 0 || owner >= kOwners || explored_[owner].empty()) return 0;
    return explored_[owner][Index(column, row)];
}

void FogMask::Refresh(double now, int viewer) {
    nextRefresh_ = now + kRefreshPeriod;
    ++counters_.refreshes;
    // A scan ending exactly now is already gone, whoever owns it.
    scans_.erase(std::remove_if(scans_.begin(), scans_.end(), [now](const Area& s) { return !(s.until > now); }),
                 scans_.end());

    // Troops and scans go into one temporary raster; only what the last refresh drew is cleared
    // (or all of it at once, when the boxes overlap more than they cover).
    int64_t drawn = 0;
    for (const Box& b : temporaryBoxes_) drawn += int64_t(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
    if (drawn >= kTexels / 2) {
        std::fill(temporary_.begin(), temporary_.end(), 0.0f);
        counters_.visionWrites += kTexels;
    } else {
        for (const Box& b : temporaryBoxes_)
            for (int y = b.y0; y <= b.y1; ++y)
                std::fill_n(temporary_.begin() + ptrdiff_t(Index(b.x0, y)), b.x1 - b.x0 + 1, 0.0f);
        counters_.visionWrites += drawn;
    }
    temporaryBoxes_.clear();
    // Groups stay with their radius and storage for the next refresh; those left without centres
    // are skipped below.
    for (Group& g : groups_) g.centres.clear();
    auto draw = [&](const Area& a) {
        if (a.owner != viewer || !(a.radius > 0)) return;
        Group* group = nullptr;
        for (Group& g : groups_)
            if (g.radius == a.radius) group = &g;
        if (!group) {
            groups_.push_back({a.radius, {}});
            group = &groups_.back();
        }
        group->centres.push_back({a.centre.x, a.centre.z});
    };
    for (const Area& t : troopVision_) draw(t);
    for (const Area& sc : scans_) draw(sc);
    for (const Group& g : groups_)
        if (!g.centres.empty()) RasterGroup(g);

    const bool hasExplored = viewer >= 0 && viewer < kOwners && !explored_[viewer].empty();
    const float* explored = hasExplored ? explored_[viewer].data() : nullptr;
    // After the first refresh, each one moves the display by a fixed share of the remaining
    // difference, so sight fades both in and out.
    const float rate = fresh_ ? 1.0f : kFadeRate;
    fresh_ = false;
    for (int g = 0; g < kTexels; ++g) {
        const float m = std::max(explored ? explored[g] : 0.0f, temporary_[size_t(g)]);
        float& o = displayed_[size_t(g)];
        o += (m - o) * rate;
        const auto grey = static_cast<uint8_t>(Clamp01(o) * 255.0f + 0.5f);
        pixels_[size_t(g)] = Color32{grey, grey, grey, 255};
    }
    counters_.displayWrites += kTexels;
}

// Brightness never rises with distance, so among circles of equal radius the nearest centre
// decides a texel. The first pass collects the smallest squared distance, and the second needs one
// square root per texel however many circles overlap.
void FogMask::RasterGroup(const Group& group) {
    const float r = group.radius, reach = r * r;
    groupBoxes_.clear();
    for (const glm::vec2& c : group.centres) {
        Box b;
        if (!BoxOf({c.x, 0, c.y}, r, b)) continue;
        groupBoxes_.push_back(b);
        // Texel centres lie on a half-unit grid: column x at (x + 0.5) / 2 - 64.
        const float x0 = (float(b.x0) + 0.5f) * 0.5f - kHalfExtent - c.x;
        for (int y = b.y0; y <= b.y1; ++y) {
            const float dz = (float(y) + 0.5f) * 0.5f - kHalfExtent - c.y, dz2 = dz * dz;
            float* row = &nearest_[Index(b.x0, y)];
            float dx = x0;
            for (int x = 0; x <= b.x1 - b.x0; ++x, dx += 0.5f) row[x] = std::min(row[x], dx * dx + dz2);
        }
        counters_.visionWrites += int64_t(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
    }
    if (groupBoxes_.empty()) return;
    // Each touched texel becomes the value of its nearest centre once: box by box when the boxes
    // are few, else in one sweep of the box around them all (many overlapping fleets).
    Box all = groupBoxes_.front();
    int64_t area = 0;
    for (const Box& b : groupBoxes_) {
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        area += int64_t(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
    }
    auto settle = [&](const Box& b) {
        for (int y = b.y0; y <= b.y1; ++y) {
            float* near = &nearest_[Index(b.x0, y)];
            float* value = &temporary_[Index(b.x0, y)];
            for (int x = 0; x <= b.x1 - b.x0; ++x) {
                if (near[x] < reach) value[x] = std::max(value[x], CircleAt(std::sqrt(near[x]), r));
                // Restores the resting state for the next group. It also means a texel shared by
                // two boxes is settled once, since the second visit finds infinity.
                near[x] = std::numeric_limits<float>::infinity();
            }
        }
    };
    // Two coinciding 13 by 13 boxes sum to 338 texels but span 169, so one sweep wins. Set 40
    // columns apart they span 53 by 13, or 689, and are settled separately.
    const int64_t sweep = int64_t(all.x1 - all.x0 + 1) * (all.y1 - all.y0 + 1);
    if (sweep <= area) {
        settle(all);
        temporaryBoxes_.push_back(all);
    } else {
        for (const Box& b : groupBoxes_) {
            settle(b);
            temporaryBoxes_.push_back(b);
        }
    }
}

}  // namespace vex
