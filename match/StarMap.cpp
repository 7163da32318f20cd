/*
 * Builds the starting map from a player count and a seed, drawing from one random stream so the
 * same inputs repeat the same layout. Mothers go on the outer ring first, then a planet near the
 * centre, the front pairs and the random fillers. Kinds are shuffled once the planet count is
 * known, and ships and size are drawn last. Adding, removing or moving a draw changes everything
 * drawn after it.
 */
#include "match/StarMap.h"

#include <algorithm>
#include <cmath>

#include "common/Random.h"

namespace vex::StarMap {
namespace {

// The order of draws decides the map: every draw below happens exactly where it is written.
class Draws {
public:
    // Going through uint32_t stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    explicit Draws(int32_t seed) : rng_(static_cast<uint64_t>(static_cast<uint32_t>(seed))) {}
    float Range(float min, float max) { return min + (max - min) * static_cast<float>(rng_.NextDouble()); }
    double Next() { return rng_.NextDouble(); }
    int32_t Below(int32_t n) { return rng_.Below(n); }
    int32_t Int(int32_t min, int32_t max) { return rng_.NextInt(min, max); }

private:
    Random rng_;
};

constexpr float kPi = 3.14159265358979f;

// The limit is squared, so a point exactly 4 away from a mother or an accepted planet still
// passes.
bool FarFromAll(Vec3 p, const std::vector<Node>& mothers, const std::vector<Vec3>& accepted) {
    for (const Node& m : mothers)
        if (SqrDistance(p, m.position) < 16.0f) return false;
    for (Vec3 q : accepted)
        if (SqrDistance(p, q) < 16.0f) return false;
    return true;
}

// Mothers don't count here, so a filler must chain onto an accepted planet.
bool NearOne(Vec3 p, const std::vector<Vec3>& accepted) {
    for (Vec3 q : accepted)
        if (Within(p, q, 9.0f)) return true;
    return false;
}

}  // namespace

std::vector<Node> Generate(int32_t players, int32_t seed) {
    Draws d(seed);
    std::vector<Node> nodes;
    players = std::max(players, 0);

    const float offset = d.Range(0, 6.2831855f);
    for (int32_t i = 0; i < players; ++i) {
        float jitter = d.Range(-0.1f, 0.1f);
        float radius = d.Range(17, 18.5f);
        float angle = offset + static_cast<float>(i) * kPi * 2 / static_cast<float>(players) + jitter;
        nodes.push_back({{std::cos(angle) * radius, 0, std::sin(angle) * radius}, i + 1, 0, MotherShips, MotherSize});
    }
    const std::vector<Node> mothers = nodes;

    std::vector<Vec3> positions;
    {
        float x = d.Range(-1, 1);
        float z = d.Range(-1, 1);
        positions.push_back({x, 0, z});
    }
    // Front planets are measured from the map centre along the mother's direction.
    for (const Node& m : mothers) {
        Vec3 dir = m.position.Normalized();
        Vec3 side = SideOf(dir);
        float along = d.Range(11.5f, 12.5f);
        float across = d.Range(-0.8f, 0.8f);
        positions.push_back(dir * along + side * across);
        along = d.Range(5.8f, 6.6f);
        across = d.Range(-0.8f, 0.8f);
        positions.push_back(dir * along + side * across);
    }

    // Two players want 13 planets: 5 are already placed, leaving 8 fillers. The attempt cap can
    // end the search with fewer.
    const size_t wanted = static_cast<size_t>(players) * 4 + 5;
    for (int attempts = 0; positions.size() < wanted && attempts < 800; ++attempts) {
        float x = d.Range(-18, 18);
        float z = d.Range(-18, 18);
        if (std::sqrt(x * x + z * z) > 20) continue;
        Vec3 p{x, 0, z};
        if (FarFromAll(p, mothers, positions) && NearOne(p, positions)) positions.push_back(p);
    }

    const int32_t count = static_cast<int32_t>(positions.size());
    std::vector<int32_t> kinds(count);
    // Each run of five gives kinds 0, 0, 1, 2, 3, so 13 planets get 6 ordinary ones, 3, 2 and 2.
    for (int32_t k = 0; k < count; ++k) kinds[k] = (k % 5 <= 1) ? 0 : (k % 5) - 1;
    for (int32_t n = count; n >= 2; --n) std::swap(kinds[n - 1], kinds[d.Below(n)]);

    for (int32_t i = 0; i < count; ++i) {
        double r = d.Next();  // drawn for every planet, ordinary or not
        int32_t s = d.Int(10, 31);
        int32_t kind = kinds[i];
        Node n;
        n.position = positions[i];
        n.owner = 0;
        n.kind = kind;
        n.ships = kind == 0 ? s : s + 30;
        n.size = kind == 0 ? static_cast<float>(r) * 0.9f + 1.6f : SpecialPlanetSize;
        nodes.push_back(n);
    }
    return nodes;
}

float ProductionRate(float size, bool mother, bool special) {
    // Special planets produce nothing. A mother of size 2.8 makes 2.8 * 0.8 * 1.25 = 2.8.
    if (special && !mother) return 0;
    float rate = std::max(size, 0.0f) * 0.8f;
    return mother ? rate * 1.25f : rate;
}

}  // namespace vex::StarMap
