#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vex {

// The fog of war as numbers: a 256 x 256 visibility mask over the square -64..64 (x and z) of
// the map, 0.5 units per texel, 1 = seen, 0 = fogged. It remembers, for one viewing player at a
// time, three kinds of revealed circles: explored ones (kept for the whole match, per player),
// timed scans and troop vision (replaced every visibility pass). Refresh blends the displayed
// values towards what is seen, so newly revealed space fades in instead of popping.
// No GL here: VexFog puts the pixels on the screen.
class FogMask {
public:
    static constexpr int kSize = 256;
    static constexpr int kTexels = kSize * kSize;
    static constexpr float kHalfExtent = 64;  // world units from the centre to the mask's edge
    static constexpr double kRefreshPeriod = 0.05;  // at most twenty refreshes a second
    static constexpr float kFadeRate = 0.16f;       // share of the gap closed per refresh
    static constexpr int kOwners = 9;

    struct Area {
        glm::vec3 centre{0.0f};
        float radius = 0;
        double until = 0;  // scans only
        int owner = 0;
    };

    // What the mask has touched, for the budget checks: the full display pass writes every
    // texel once per refresh; circles write only their bounding boxes.
    struct Counters {
        int64_t refreshes = 0;
        int64_t displayWrites = 0;   // texels of the full display pass
        int64_t exploredWrites = 0;  // texels of explored circles
        int64_t visionWrites = 0;    // texels of troop and scan circles (and their clearing)
    };

    FogMask();

    // Everything fogged, nothing remembered; the next refresh is due at once. That first
    // refresh shows what is seen by then without fading: a match opens on the player's home,
    // not on a black screen; everything revealed later fades in.
    void Reset();

    // A permanently explored circle for owner. A circle with the same owner and centre is drawn
    // once: later calls (even with a larger radius) do nothing and return false.
    bool Reveal(int owner, const glm::vec3& centre, float radius);
    // A scan circle that shows until game time `until`.
    void RevealScanUntil(int owner, const glm::vec3& centre, float radius, double until);
    void ClearTroopVision() { troopVision_.clear(); }
    void RevealTroops(int owner, const glm::vec3& centre, float radius);

    bool RefreshDue(double now) const { return now >= nextRefresh_; }
    // One refresh at game time now for the viewer (expired scans are dropped first).
    void Refresh(double now, int viewer);

    // Value of the circle at a point: 1 up to 2 units inside the radius, fading smoothly to 0
    // at the radius (y ignored).
    static float Circle(float x, float z, const glm::vec3& centre, float radius);
    // The same value from the distance to the centre.
    static float CircleAt(float distance, float radius);
    // World centre (x, z) of texel (column, row).
    static glm::vec2 TexelCentre(int column, int row);
    // Texel holding a world point, clamped to the mask.
    static glm::ivec2 TexelAt(float x, float z);

    float Displayed(int column, int row) const { return displayed_[Index(column, row)]; }
    float Explored(int owner, int column, int row) const;
    const std::vector<Color32>& Pixels() const { return pixels_; }
    const std::vector<Area>& Scans() const { return scans_; }
    const std::vector<Area>& TroopVision() const { return troopVision_; }
    const Counters& Count() const { return counters_; }
    double NextRefresh() const { return nextRefresh_; }

private:
    struct Box {
        int x0, y0, x1, y1;  // inclusive texel bounds
    };
    static size_t Index(int column, int row) { return size_t(row) * kSize + size_t(column); }
    // Texel box covering a circle, clamped; false when nothing of it lies on the mask.
    static bool BoxOf(const glm::vec3& centre, float radius, Box& box);
    // Raises the texels of target inside the circle's box to the circle's value.
    static int64_t RaiseCircle(std::vector<float>& target, const glm::vec3& centre, float radius);

    std::vector<float> explored_[kOwners];  // empty until the owner explores something
    std::set<std::string> recorded_;
    std::vector<Area> scans_;
    std::vector<Area> troopVision_;
    std::vector<float> temporary_;  // troops and scans of the current refresh
    std::vector<Box> temporaryBoxes_;  // where temporary_ is not zero
    // Circles of one radius drawn together: of overlapping circles the nearest centre decides a
    // texel's value, so their boxes first keep only the nearest squared distance (no root per
    // circle) and each texel becomes its value once. Thousands of fleets' vision stays cheap.
    struct Group {
        float radius = 0;
        std::vector<glm::vec2> centres;
    };
    void RasterGroup(const Group& group);
    std::vector<Group> groups_;
    std::vector<Box> groupBoxes_;
    std::vector<float> nearest_;  // squared distance to the nearest centre of the group; +inf: none
    std::vector<float> displayed_;
    std::vector<Color32> pixels_;
    double nextRefresh_ = 0;
    bool fresh_ = true;  // no refresh since Reset
    Counters counters_;
};

}  // namespace vex
