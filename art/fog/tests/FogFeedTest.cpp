#include <gtest/gtest.h>

#include "art/fog/FogFeed.h"
#include "art/fog/VexFog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "match/Match.h"
#include "play/MatchView.h"

namespace vex {
namespace {

// The feed of the fog from the local player's view (no GL: the fog's mask stays numbers). Two
// players, each with a planet and a fleet in flight, and a scan of player 2's.
class FogFeed : public ::testing::Test {
protected:
    Scene scene;
    Match match;
    MatchView view{match};

    void SetUp() override {
        match.botCount = 1;
        match.botPlayers.clear();
        match.StartCustomMatch([](Match& m) {
            m.AddPlanet({0, 0, 0}, 2, 1, true, false, 10);
            m.AddPlanet({30, 0, 0}, 2, 2, true, false, 10);
            m.alive[1] = m.alive[2] = true;
        });
        match.PlaceFleet(1, match.PlanetById(1), match.PlanetById(2), {6, 0, -4}, 3, 0);
        match.PlaceFleet(2, match.PlanetById(2), match.PlanetById(1), {24, 0, 4}, 3, 0);
        match.scanCircles.push_back({2, {-20, 0, 20}, 6, match.time + 5});
        match.RecordsChanged();
    }
    static float ExploredAt(const VexFog& f, int owner, Vec3 p) {
        const glm::ivec2 t = FogMask::TexelAt(p.x, p.z);
        return f.map.Explored(owner, t.x, t.y);
    }
};

TEST_F(FogFeed, TheViewsPlayerSeesThroughHisOwnTroopsAndEveryoneExplores) {
    const struct {
        int32_t viewer;
        bool online;
        Vec3 troops;  // where the one troop circle is, when there is one
    } cases[] = {{1, false, {6, 0, -4}}, {2, false, {24, 0, 4}}, {1, true, {}}};
    for (const auto& c : cases) {
        VexFog* f = scene.CreateNode("Fog")->AddComponent<VexFog>();  // a fresh fog per case
        view.localPlayer = c.viewer;
        view.online = c.online;
        FeedFog(*f, view);
        EXPECT_EQ(f->Viewer, c.viewer);
        EXPECT_TRUE(f->matchVisible);
        EXPECT_DOUBLE_EQ(f->GameTime(), match.time);
        const auto& troops = f->map.TroopVision();
        if (c.online) {
            // The server's snapshot holds only what the player may see: the mirror draws no
            // troops and explores nothing of its own.
            EXPECT_TRUE(troops.empty());
            EXPECT_EQ(ExploredAt(*f, 1, {0, 0, 0}), 0);
        } else {
            ASSERT_EQ(troops.size(), 1u) << c.viewer;
            EXPECT_EQ(troops[0].owner, c.viewer);
            EXPECT_EQ(troops[0].centre, glm::vec3(c.troops.x, c.troops.y, c.troops.z));
            EXPECT_EQ(troops[0].radius, 3);
            EXPECT_GT(ExploredAt(*f, 1, {0, 0, 0}), 0.99f);
            EXPECT_GT(ExploredAt(*f, 2, {30, 0, 0}), 0.99f);
        }
        // Every open scan, once, whoever looks.
        ASSERT_EQ(f->map.Scans().size(), 1u);
        FeedFog(*f, view);
        EXPECT_EQ(f->map.Scans().size(), 1u);
        EXPECT_EQ(f->map.Scans()[0].owner, 2);
    }
}

}  // namespace
}  // namespace vex
