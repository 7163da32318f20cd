/*
 * Calls StarMap::Generate with fixed seeds and checks the node list it returns, then checks
 * StarMap::ProductionRate against a table. The checks read nodes by index, so they rest on one
 * layout: a mother per player, the centre, an outer and an inner front planet per mother, then
 * fillers. Many of them run over dozens of seeds and test ranges, not exact positions, because the
 * layout is random but repeatable. Where a list could be too short, an ASSERT on its size comes
 * before the indexing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "match/StarMap.h"

namespace vex {
namespace {

using StarMap::Node;

// Slack for float rounding at the edges of ranges, so a value drawn exactly on a limit still
// passes.
constexpr float kEps = 1e-4f;

int Mothers(int players) { return players; }
// The centre and two front planets per mother are laid out before any filler is drawn.
int FixedPlanets(int players) { return 1 + 2 * players; }

// Kinds repeat in cycles of five as 0, 0, 1, 2, 3, counted from the first planet after the
// mothers. For 21 planets, four cycles give 8, 4, 4, 4 and the last one (i = 20) is another kind
// 0, so the result is 9, 4, 4, 4.
std::array<int, 4> ExpectedKinds(int count) {
    std::array<int, 4> k{};
    for (int i = 0; i < count; ++i) ++k[(i % 5 <= 1) ? 0 : (i % 5) - 1];
    return k;
}

TEST(StarMapTest, FourPlayersGetFourMothersFirstInPlayerOrder) {
    for (int seed : {1, 7, 12345, -9}) {
        std::vector<Node> nodes = StarMap::Generate(4, seed);
        // At least 13 nodes: four mothers, the centre and eight front planets. Fillers may add
        // more.
        ASSERT_GE(nodes.size(), 4u + FixedPlanets(4));
        float previousAngle = 0;
        for (int i = 0; i < 4; ++i) {
            const Node& n = nodes[i];
            EXPECT_EQ(n.owner, i + 1);
            EXPECT_EQ(n.kind, 0);
            EXPECT_EQ(n.ships, 80);
            EXPECT_FLOAT_EQ(n.size, 2.8f);
            EXPECT_EQ(n.position.y, 0);
            const float radius = n.position.Length();
            EXPECT_GE(radius, 17 - kEps);
            EXPECT_LE(radius, 18.5f + kEps);
            // Mothers sit a quarter turn apart, each jittered by at most 0.1 rad.
            const float angle = std::atan2(n.position.z, n.position.x);
            if (i > 0) {
                // atan2 jumps from pi to -pi, so the raw difference can be off by a full turn. The
                // remainder brings it into -pi to pi and the next line makes it positive. Two
                // neighbours can each be 0.1 off in opposite directions, hence the 0.2 tolerance.
                // Mothers placed in the reverse order would give about three quarters of a turn
                // and fail.
                float gap = std::remainder(angle - previousAngle, 2 * 3.14159265f);
                if (gap < 0) gap += 2 * 3.14159265f;
                EXPECT_NEAR(gap, 3.14159265f / 2, 0.2f + kEps) << "seed " << seed << " mother " << i;
            }
            previousAngle = angle;
        }
        for (size_t i = 4; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].owner, 0) << "node " << i;
    }
}

TEST(StarMapTest, FourPlayersFillTwentyOnePlanetsWithTheKindPattern) {
    int full = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        std::vector<Node> nodes = StarMap::Generate(4, seed);
        const int others = static_cast<int>(nodes.size()) - Mothers(4);
        // The limit is four planets per player plus five: 4 * 4 + 5 = 21, mothers not counted.
        EXPECT_LE(others, 21);
        std::array<int, 4> kinds{};
        for (size_t i = 4; i < nodes.size(); ++i) {
            ASSERT_GE(nodes[i].kind, 0);
            ASSERT_LE(nodes[i].kind, 3);
            ++kinds[nodes[i].kind];
        }
        EXPECT_EQ(kinds, ExpectedKinds(others)) << "seed " << seed;
        if (others == 21) {
            ++full;
            EXPECT_EQ(kinds, (std::array<int, 4>{9, 4, 4, 4}));
        }
    }
    // A 4-player map has plenty of room: most seeds must reach the full count.
    EXPECT_GE(full, 20);
}

TEST(StarMapTest, PlanetSizesAndGarrisonsFollowTheirKind) {
    for (int players : {2, 4, 8}) {
        for (int seed = 0; seed < 20; ++seed) {
            std::vector<Node> nodes = StarMap::Generate(players, seed);
            // Starts behind the mothers, whose size and garrison are fixed and would break the
            // ranges below.
            for (size_t i = players; i < nodes.size(); ++i) {
                const Node& n = nodes[i];
                EXPECT_EQ(n.position.y, 0);
                if (n.kind == 0) {
                    EXPECT_GE(n.size, 1.6f);
                    EXPECT_LT(n.size, 2.5f + kEps);
                    EXPECT_GE(n.ships, 10);
                    EXPECT_LE(n.ships, 30);
                } else {
                    EXPECT_FLOAT_EQ(n.size, StarMap::SpecialPlanetSize);
                    EXPECT_GE(n.ships, 40);
                    EXPECT_LE(n.ships, 60);
                }
            }
        }
    }
}

TEST(StarMapTest, CentreAndFrontPlanetsSitWhereTheMothersPoint) {
    const int players = 4;
    for (int seed : {3, 99, 2024}) {
        std::vector<Node> nodes = StarMap::Generate(players, seed);
        // Guards the indexing below, which reaches node 12 for four players.
        ASSERT_GE(nodes.size(), static_cast<size_t>(players + FixedPlanets(players)));
        const Node& centre = nodes[players];
        EXPECT_LE(std::abs(centre.position.x), 1.0f);
        EXPECT_LE(std::abs(centre.position.z), 1.0f);
        for (int i = 0; i < players; ++i) {
            // The mothers are jittered, so the front planets are measured in each mother's own
            // frame: along runs from the map's middle towards the mother, across is the sideways
            // offset.
            const Vec3 dir = nodes[i].position.Normalized();
            const Vec3 side = SideOf(dir);
            // Front planets come in pairs after the centre. With four players the centre is node
            // 4, mother 0 has 5 and 6, and mother 3 has 11 and 12.
            const Vec3 outer = nodes[players + 1 + 2 * i].position;
            const Vec3 inner = nodes[players + 2 + 2 * i].position;
            auto along = [&](Vec3 p) { return p.x * dir.x + p.z * dir.z; };
            auto across = [&](Vec3 p) { return p.x * side.x + p.z * side.z; };
            EXPECT_GE(along(outer), 11.5f - kEps);
            EXPECT_LE(along(outer), 12.5f + kEps);
            EXPECT_LE(std::abs(across(outer)), 0.8f + kEps);
            EXPECT_GE(along(inner), 5.8f - kEps);
            EXPECT_LE(along(inner), 6.6f + kEps);
            EXPECT_LE(std::abs(across(inner)), 0.8f + kEps);
        }
    }
}

TEST(StarMapTest, FillersKeepTheirSpacingAndConnection) {
    for (int players : {2, 3, 4, 6}) {
        for (int seed = 0; seed < 25; ++seed) {
            std::vector<Node> nodes = StarMap::Generate(players, seed);
            // Fixed planets are exempt from the spacing rule, so checking starts at the first
            // filler: node 7 for two players, after two mothers, the centre and four front
            // planets.
            const size_t firstFiller = players + FixedPlanets(players);
            ASSERT_GE(nodes.size(), firstFiller);
            EXPECT_LE(nodes.size() - players, static_cast<size_t>(players * 4 + 5));
            for (size_t i = firstFiller; i < nodes.size(); ++i) {
                const Vec3 p = nodes[i].position;
                EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 20 + kEps);
                // The square of 18 cuts the disc of 20 along the axes: a filler at (19, 0) lies
                // inside the disc but is still not allowed.
                EXPECT_LE(std::abs(p.x), 18 + kEps);
                EXPECT_LE(std::abs(p.z), 18 + kEps);
                bool near = false;
                // Only earlier nodes are compared, since a filler is placed against what already
                // stands. Later fillers check the remaining pairs when their turn comes.
                for (size_t j = 0; j < i; ++j) {
                    const float d = Distance(p, nodes[j].position);
                    EXPECT_GE(d, 4 - kEps) << "players " << players << " seed " << seed << " filler " << i << " vs " << j;
                    // Mothers count for the spacing of 4 but not for the connection, so a filler
                    // whose only neighbour within 9 is a mother fails.
                    if (j >= static_cast<size_t>(players) && d <= 9 + kEps) near = true;
                }
                EXPECT_TRUE(near) << "filler " << i << " is not within 9 of an earlier planet";
            }
        }
    }
}

TEST(StarMapTest, CentreAndFrontPlanetsAreNeverRejectedForSpacing) {
    // With eight players the inner front planets crowd each other; they stay anyway.
    bool crowded = false;
    for (int seed = 0; seed < 200; ++seed) {
        std::vector<Node> nodes = StarMap::Generate(8, seed);
        // All 17 fixed planets must be there for each seed, however close together they fall.
        ASSERT_GE(nodes.size(), static_cast<size_t>(8 + FixedPlanets(8))) << "seed " << seed;
        for (int i = 8; i < 8 + FixedPlanets(8); ++i)
            for (int j = 0; j < i; ++j)
                if (Distance(nodes[i].position, nodes[j].position) < 4) crowded = true;
    }
    EXPECT_TRUE(crowded) << "no seed put two fixed planets closer than 4; the test shows nothing";
}

TEST(StarMapTest, ShortMapsApplyTheKindPatternToTheShorterList) {
    // Eight players want 37 planets in a disc that rarely holds them; whatever the fillers
    // found, the kinds follow the pattern over the final count.
    for (int seed = 0; seed < 40; ++seed) {
        std::vector<Node> nodes = StarMap::Generate(8, seed);
        // The pattern is applied to the real count, not the wanted one. If only 30 planets fit,
        // the kinds must be 12, 6, 6, 6.
        const int others = static_cast<int>(nodes.size()) - 8;
        std::array<int, 4> kinds{};
        for (size_t i = 8; i < nodes.size(); ++i) ++kinds[nodes[i].kind];
        EXPECT_EQ(kinds, ExpectedKinds(others)) << "seed " << seed;
    }
}

TEST(StarMapTest, SameSeedSameMapOtherSeedOtherMap) {
    for (int players : {2, 4, 8}) {
        const std::vector<Node> a = StarMap::Generate(players, 4242);
        const std::vector<Node> b = StarMap::Generate(players, 4242);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // Compared exactly, without tolerance: the same seed must repeat the same arithmetic.
            EXPECT_EQ(a[i].position, b[i].position);
            EXPECT_EQ(a[i].owner, b[i].owner);
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].ships, b[i].ships);
            EXPECT_EQ(a[i].size, b[i].size);
        }
        const std::vector<Node> c = StarMap::Generate(players, 4243);
        // The first mother is enough to tell the maps apart, as its position already depends on
        // the seed.
        EXPECT_NE(a[0].position, c[0].position);
    }
}

TEST(StarMapTest, SmallAndEmptyPlayerCounts) {
    const std::vector<Node> one = StarMap::Generate(1, 5);
    ASSERT_GE(one.size(), 1u + FixedPlanets(1));
    EXPECT_EQ(one[0].owner, 1);
    // One mother plus at most 1 * 4 + 5 = 9 other planets.
    EXPECT_LE(one.size(), 1u + 9u);
    // Zero and negative counts must still give a map, with no mothers and at most the five planets
    // that the limit leaves for zero players. All of them are neutral.
    for (int players : {0, -3}) {
        const std::vector<Node> none = StarMap::Generate(players, 5);
        ASSERT_FALSE(none.empty()) << "the centre planet is always there";
        EXPECT_LE(none.size(), 5u);
        for (const Node& n : none) EXPECT_EQ(n.owner, 0);
    }
}

struct RateCase {
    float size;
    bool mother, special;
    float rate;
};

TEST(StarMapTest, ProductionRate) {
    // A mother produces its size, even when also marked special. Other specials produce nothing,
    // and ordinary planets give 0.8 of their size, so 1.6 gives 1.28. Negative sizes give 0, not a
    // negative rate.
    const RateCase cases[] = {
        {2.8f, true, false, 2.8f},  {2.8f, true, true, 2.8f},   {2.1f, false, true, 0.0f},
        {1.6f, false, false, 1.28f}, {2.5f, false, false, 2.0f}, {-1.0f, false, false, 0.0f},
        {-3.0f, true, false, 0.0f}, {0.0f, false, false, 0.0f}, {3.0f, false, true, 0.0f},
    };
    for (const RateCase& c : cases)
        EXPECT_FLOAT_EQ(StarMap::ProductionRate(c.size, c.mother, c.special), c.rate)
            << "size " << c.size << " mother " << c.mother << " special " << c.special;
}

}  // namespace
}  // namespace vex
