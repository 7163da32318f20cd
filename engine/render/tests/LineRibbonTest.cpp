#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"

namespace vex {
namespace {

struct Ribbon {
    std::vector<glm::vec3> pos;
    std::vector<Color> col;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    size_t Build(const std::vector<glm::vec3>& pts, const RibbonStyle& s, glm::vec3 view = {0, -1, 0}) {
        return AppendRibbon(pts, s, view, pos, col, uv, idx);
    }
};

TEST(LineRibbon, FacesTheViewWithWidthAndColourAlongTheLength) {
    Ribbon r;
    RibbonStyle s{0.2f, 0.6f, Color(1, 0, 0, 1), Color(0, 0, 1, 0), false};
    // Three points along x, unevenly spaced: the gradient follows length, not point index.
    EXPECT_EQ(r.Build({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, s), 4u);
    ASSERT_EQ(r.pos.size(), 6u);
    // Seen from above, the sides spread along z and stay in the ground plane.
    EXPECT_NEAR(std::abs(r.pos[0].z - r.pos[1].z), 0.2f, 1e-5f);
    EXPECT_NEAR(r.pos[0].y, 0, 1e-6f);
    EXPECT_NEAR(std::abs(r.pos[2].z - r.pos[3].z), 0.2f + 0.4f * 0.25f, 1e-5f);
    EXPECT_NEAR(std::abs(r.pos[4].z - r.pos[5].z), 0.6f, 1e-5f);
    EXPECT_NEAR(r.col[2].r, 0.75f, 1e-5f);
    EXPECT_NEAR(r.col[2].a, 0.75f, 1e-5f);
    EXPECT_NEAR(r.uv[2].x, 0.25f, 1e-6f);
    EXPECT_EQ(r.uv[3].y, 1);
    EXPECT_EQ(r.idx.size(), 12u);
    // Seen from the side, the same line spreads along y instead.
    Ribbon side;
    side.Build({{0, 0, 0}, {1, 0, 0}}, s, {0, 0, 1});
    EXPECT_NEAR(std::abs(side.pos[0].y - side.pos[1].y), 0.2f, 1e-5f);
    EXPECT_NEAR(side.pos[0].z, 0, 1e-6f);
}

TEST(LineRibbon, LoopsCloseAndAppendAfterEarlierRibbons) {
    Ribbon r;
    RibbonStyle s;
    s.loop = true;
    r.Build({{0, 0, 0}, {1, 0, 0}}, RibbonStyle{});  // 2 points first
    const size_t before = r.pos.size();
    EXPECT_EQ(r.Build({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, s), 8u);  // 4 segments
    EXPECT_EQ(r.pos.size() - before, 10u);  // the first point repeats at the end
    EXPECT_NEAR(glm::length(r.pos[before] - r.pos[r.pos.size() - 2]), 0, 1e-5f);
    for (uint32_t i : r.idx) EXPECT_LT(i, r.pos.size());
    EXPECT_GE(*std::min_element(r.idx.begin() + 6, r.idx.end()), before);
}

TEST(LineRibbon, DegenerateLinesDrawNothing) {
    Ribbon r;
    EXPECT_EQ(r.Build({}, RibbonStyle{}), 0u);
    EXPECT_EQ(r.Build({{1, 2, 3}}, RibbonStyle{}), 0u);
    EXPECT_EQ(r.Build({{1, 2, 3}, {1, 2, 3}}, RibbonStyle{}), 0u);
    EXPECT_TRUE(r.pos.empty());
    // A line seen end-on still gets a finite width.
    EXPECT_EQ(r.Build({{0, 0, 0}, {0, -1, 0}}, RibbonStyle{}), 2u);
    for (const auto& p : r.pos) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

}  // namespace
}  // namespace vex
