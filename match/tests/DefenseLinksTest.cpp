/*
 * Checks which planets support each other and how much defence that gives. DefenseConnected
 * decides for a pair, DefenseLinkCount counts a planet's partners, and DefenseBonus turns the
 * count into a capped bonus using the commander of the planet's owner. The answers follow the
 * current owners, teams and commanders, so the tests change those and simply ask again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;
using test::PlanetSpec;

class DefenseLinksTest : public MatchFixture {};

// The limit of 10 is inclusive. Planet 4 is also exactly 10 from planet 1 and planets 5 and 6 are
// 6 apart, so in those pairs ownership is the reason, not distance.
TEST_F(DefenseLinksTest, LinkedWithinTenUnits) {
    Lay({{.x = 0, .z = 0, .owner = 1},
         {.x = 10, .z = 0, .owner = 1},
         {.x = 0, .z = 10.01f, .owner = 1},
         {.x = -6, .z = -8, .owner = 2},
         {.x = 6, .z = -8, .owner = 0},
         {.x = 12, .z = -8, .owner = 0}});
    EXPECT_TRUE(m.DefenseConnected(P(1), P(2))) << "10.0 apart";
    EXPECT_TRUE(m.DefenseConnected(P(2), P(1)));
    EXPECT_FALSE(m.DefenseConnected(P(1), P(3))) << "10.01 apart";
    EXPECT_FALSE(m.DefenseConnected(P(1), P(4))) << "different owners";
    EXPECT_FALSE(m.DefenseConnected(P(5), P(6))) << "neutral planets never link";
    EXPECT_FALSE(m.DefenseConnected(P(1), P(1)));
    EXPECT_EQ(m.DefenseLinkCount(P(1)), 1);
    EXPECT_EQ(m.DefenseBonus(P(1)), 25);
    EXPECT_EQ(m.DefenseLinkCount(P(5)), 0);
    EXPECT_EQ(m.DefenseBonus(P(5)), 0);
}

TEST_F(DefenseLinksTest, BonusPerLinkAndItsCap) {
    struct Case {
        int links;
        int32_t commander;
        int32_t bonus;
    };
    const Case cases[] = {
        {0, 2, 0}, {1, 2, 25}, {2, 2, 50}, {3, 2, 75}, {4, 2, 100}, {5, 2, 100},
        {1, 1, 30}, {3, 1, 90}, {4, 1, 100}, {6, 1, 100},
    };
    for (const Case& c : cases) {
        std::vector<PlanetSpec> specs = {{.x = 0, .z = 0, .owner = 3, .ships = 10}};
        // Spreads the partners on a circle of radius 7, each within reach of the centre. With no
        // links the loop does not run, so the division by zero never happens.
        for (int i = 0; i < c.links; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(c.links);
            specs.push_back({.x = 7 * std::cos(a), .z = 7 * std::sin(a), .owner = 3});
        }
        Lay(specs);
        m.matchCommanders[3] = c.commander;
        EXPECT_EQ(m.DefenseLinkCount(P(1)), c.links);
        // A link is worth 25, or 30 under commander 1, and the sum stops at 100: four links there
        // would give 120. The link count itself is not capped.
        EXPECT_EQ(m.DefenseBonus(P(1)), c.bonus) << c.links << " links, commander " << c.commander;
    }
}

TEST_F(DefenseLinksTest, TeamMatesLinkInTeamModes) {
    Lay({{.x = 0, .z = 0, .owner = 1}, {.x = 5, .z = 0, .owner = 2}});
    EXPECT_FALSE(m.DefenseConnected(P(1), P(2)));
    m.teams = {{1, 1}, {2, 1}};
    // The team table alone links nothing; this switch makes it count.
    m.teamAlliances = true;
    EXPECT_TRUE(m.DefenseConnected(P(1), P(2)));
    EXPECT_EQ(m.DefenseBonus(P(1)), 25);
    EXPECT_EQ(m.DefenseBonus(P(2)), 30) << "player 2 leads under the guardian";
}

TEST_F(DefenseLinksTest, ALinkFollowsOwnershipAsPlanetsChangeHands) {
    Lay({{.x = 0, .z = 0, .owner = 3, .ships = 10}, {.x = 6, .z = 0, .owner = 0, .ships = 0}});
    EXPECT_EQ(m.DefenseBonus(P(1)), 0);
    Land(3, P(2), 2);
    ASSERT_EQ(P(2).owner, 3);
    // The partner changed owner on landing, and the next question already sees it; there is no
    // stored link to refresh.
    EXPECT_EQ(m.DefenseBonus(P(1)), 25) << "a planet in its capture hold already links";
}

}  // namespace
}  // namespace vex
