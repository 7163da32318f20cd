#include <gtest/gtest.h>

#include <cmath>

#include "art/VexDefenseLinkMesh.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

class DefenseLinkMeshTest : public ::testing::Test {
protected:
    Scene scene;
    VexDefenseLinkMesh links{scene, scene.CreateNode("Vexmora")};
    static constexpr Color kBlue{0.1f, 0.65f, 1, 0.4f};
};

TEST_F(DefenseLinkMeshTest, PlanetsWhoseRimsTouchGetNoRibbon) {
    const struct {
        float distance, radiusA, radiusB;
        bool drawn;
    } cases[] = {
        {3.0f, 1.5f, 1.45f, false},  // the rims overlap within the margin
        {3.0f, 1.5f, 1.5f, false},   // touching
        {3.06f, 1.5f, 1.5f, true},   // just apart
        {10.0f, 1.5f, 1.5f, true},
        {0.0f, 0.0f, 0.0f, false},   // one planet linked to itself would be a point
    };
    for (const auto& c : cases) {
        links.Begin();
        links.Add({0, 0, 0}, {c.distance, 0, 0}, c.radiusA, c.radiusB, kBlue, 0.1f, 0.7f, 0);
        links.End();
        EXPECT_EQ(links.LinkCount(), c.drawn ? 1 : 0) << c.distance;
        EXPECT_EQ(links.GetMesh().VertexCount(), c.drawn ? 50u : 0u) << c.distance;
        EXPECT_EQ(links.Shown(), c.drawn) << c.distance;
    }
}

TEST_F(DefenseLinkMeshTest, RibbonRunsRimToRimBowedToTheSideItsPhaseChooses) {
    for (float phase : {0.2f, 0.8f}) {
        links.Begin();
        // From (2, 0, 1) towards (2, 0, 11): direction +z, side vector (-1, 0, 0).
        links.Add({2, 0.4f, 1}, {2, 0.4f, 11}, 1.0f, 2.0f, kBlue, 0.3f, phase, 0.5f);
        links.End();
        const Mesh& m = links.GetMesh();
        ASSERT_EQ(m.VertexCount(), 50u);
        ASSERT_EQ(m.Indices().size(), 24u * 6);
        ASSERT_TRUE(m.Validate());
        const auto& v = m.Positions();
        const auto centre = [&](int k) { return (v[size_t(k) * 2] + v[size_t(k) * 2 + 1]) * 0.5f; };
        // Starts on planet a's rim, ends on planet b's rim, below the planets' equators.
        EXPECT_NEAR(centre(0).z, 2.0f, 1e-5f);
        EXPECT_NEAR(centre(24).z, 9.0f, 1e-5f);
        EXPECT_NEAR(centre(0).x, 2.0f, 1e-5f);
        for (const auto& p : v) ASSERT_FLOAT_EQ(p.y, -0.15f);
        // The middle bows sideways by 0.055 of the gap between the rims (7 units).
        const float bow = 0.055f * 7;
        EXPECT_NEAR(centre(12).x, phase < 0.5f ? 2 + bow : 2 - bow, 1e-4f) << phase;
        // The ribbon is as wide as asked everywhere.
        for (int k = 0; k <= 24; ++k) ASSERT_NEAR(glm::length(v[size_t(k) * 2 + 1] - v[size_t(k) * 2]), 0.3f, 1e-4f) << k;
        // The shader learns where each vertex lies: along, across, phase, emphasis.
        const auto& uv = m.Uvs();
        EXPECT_EQ(uv[0], glm::vec4(0, -1, phase, 0.5f));
        EXPECT_EQ(uv[1], glm::vec4(0, 1, phase, 0.5f));
        EXPECT_EQ(uv[49], glm::vec4(1, 1, phase, 0.5f));
        EXPECT_EQ(m.Colors()[17], kBlue);
    }
}

TEST_F(DefenseLinkMeshTest, AllLinksShareOneMeshUntilCleared) {
    links.Begin();
    for (int i = 0; i < 3; ++i) links.Add({0, 0, float(i) * 20}, {8, 0, float(i) * 20}, 1, 1, kBlue, 0.1f, 0.3f, 0);
    links.End();
    EXPECT_EQ(links.LinkCount(), 3);
    const Mesh& m = links.GetMesh();
    ASSERT_EQ(m.VertexCount(), 150u);
    ASSERT_TRUE(m.Validate());
    // Triangles of the third link use the third link's vertices only.
    for (size_t i = 2 * 144; i < 3 * 144; ++i) ASSERT_GE(m.Indices()[i], 100u);
    EXPECT_TRUE(m.dynamic);
    // A new batch starts empty; a cleared mesh is hidden.
    links.Begin();
    links.End();
    EXPECT_EQ(links.LinkCount(), 0);
    EXPECT_FALSE(links.Shown());
    links.Begin();
    links.Add({0, 0, 0}, {8, 0, 0}, 1, 1, kBlue, 0.1f, 0.3f, 0);
    links.End();
    EXPECT_TRUE(links.Shown());
    links.Clear();
    EXPECT_FALSE(links.Shown());
    EXPECT_EQ(links.GetMesh().VertexCount(), 0u);
}

}  // namespace
}  // namespace vex
