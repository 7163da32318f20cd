/*
 * Checks station geometry without an app or a scene. The first tests measure the building blocks
 * against plain formulas: sphere, torus path and tube. The later ones fetch finished blueprints
 * for each kind and compare assemblies, part counts, sharing and vertex colours. Sharing is tested
 * by comparing pointers, which works only while some pointer keeps a blueprint alive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "art/stations/StationBlueprint.h"

namespace vex {
namespace {

TEST(StationGeometry, CoreMeshIsALowPolygonSphereOfHalfAUnit) {
    MeshPtr m = StationGeometry::CoreMesh();
    ASSERT_EQ(m->VertexCount(), 9u * 13u);
    // Nine rings leave 8 bands, and 13 columns leave 12 quads around because the last column
    // repeats the first; at two triangles a quad that makes 192.
    ASSERT_EQ(m->TriangleCount(), 8u * 12u * 2u);
    EXPECT_TRUE(m->Validate());
    for (size_t i = 0; i < m->VertexCount(); ++i) {
        ASSERT_NEAR(glm::length(m->Positions()[i]), 0.5f, 1e-5f) << i;
        // At radius 0.5 twice the position is the unit direction from the centre, which is what a
        // smooth normal should equal.
        ASSERT_NEAR(glm::dot(m->Normals()[i], m->Positions()[i] * 2.0f), 1.0f, 1e-5f) << i;
    }
    // The seam column repeats the first one.
    EXPECT_NEAR(glm::length(m->Positions()[13 * 4] - m->Positions()[13 * 4 + 12]), 0.0f, 1e-5f);
}

TEST(StationGeometry, TorusArcsHaveANinthDegreeStepAndAtLeastEightSegments) {
    const struct {
        float sweep;
        size_t points;
    } cases[] = {{360, 41}, {270, 31}, {124, 15}, {116, 14}, {30, 9}, {1, 9}};
    for (const auto& c : cases) {
        const auto path = StationGeometry::TorusPath(0.64f, 0.058f, 20, c.sweep);
        ASSERT_EQ(path.size(), c.points) << c.sweep;
        // Angles run from +x towards +z, so z takes the place of y in atan2.
        EXPECT_NEAR(std::atan2(path.front().z, path.front().x), 20 * 3.14159265f / 180, 1e-5f);
        for (const auto& p : path) {
            EXPECT_NEAR(std::hypot(p.x, p.z), 0.64f, 1e-5f);
            EXPECT_FLOAT_EQ(p.y, 0.058f);
        }
    }
}

TEST(StationGeometry, TubeRingsSurroundThePolylineAtTheirRadius) {
    // Starts straight up and then bends in all three axes, so the rings are tested on vertical and
    // slanted stretches and at the corners between them.
    const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 1, 0}, {0.3f, 2, 0}, {1, 2.5f, 0.2f}};
    MeshPtr t = StationGeometry::Tube(line, 0.1f);
    ASSERT_EQ(t->VertexCount(), 6u * line.size());
    // Six quads of two triangles join neighbouring rings. The four points here make 24 vertices
    // and 3 * 12 = 36 triangles; end caps would add more.
    ASSERT_EQ(t->TriangleCount(), 12u * (line.size() - 1));
    EXPECT_TRUE(t->Validate());
    for (size_t a = 0; a < line.size(); ++a)
        for (size_t i = 0; i < 6; ++i) {
            const glm::vec3 v = t->Positions()[a * 6 + i];
            EXPECT_NEAR(glm::length(v - line[a]), 0.1f, 1e-5f);
            EXPECT_NEAR(glm::dot(t->Normals()[a * 6 + i], glm::normalize(v - line[a])), 1.0f, 1e-4f);
        }
    // A vertical line uses the forward axis as reference (no degenerate ring).
    MeshPtr up = StationGeometry::Tube({{0, 0, 0}, {0, 1, 0}}, 0.2f);
    for (const auto& v : up->Positions()) EXPECT_NEAR(std::hypot(v.x, v.z), 0.2f, 1e-5f);
    // A single point has no direction to build a ring around. The result is an empty mesh and not
    // null, so callers can use it unchecked.
    EXPECT_EQ(StationGeometry::Tube({{0, 0, 0}}, 0.2f)->VertexCount(), 0u);
}

TEST(StationBlueprint, EachKindHasItsMovingAssemblies) {
    const struct {
        const char* type;
        StationType kind;
        bool radar, gyros, turret;
        float scale;
    } cases[] = {
        {"mother", StationType::Mother, true, false, false, 0.5f},
        {"shield", StationType::Shield, false, false, false, 0.46f},
        {"emp", StationType::Emp, false, true, false, 0.46f},
        {"cannon", StationType::Cannon, false, false, true, 0.46f},
        {"anything else", StationType::Cannon, false, false, true, 0.46f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(StationTypeFromName(c.type), c.kind);
        auto bp = StationBlueprint::For(c.kind, 0);
        EXPECT_FLOAT_EQ(bp->rootScale, c.scale);
        // An index of -1 marks an assembly that the kind does not have, so each comparison also
        // proves that the other kinds lack it.
        EXPECT_EQ(bp->radar >= 0, c.radar);
        EXPECT_EQ(bp->gyroA >= 0 && bp->gyroB >= 0, c.gyros);
        EXPECT_EQ(bp->turret >= 0 && bp->rails >= 0, c.turret);
        ASSERT_FALSE(bp->assemblies.empty());
        // Every station has the common base: hull parts and glowing pylon lamps in the root.
        EXPECT_TRUE(bp->assemblies[0].metal && bp->assemblies[0].energy);
        for (const auto& a : bp->assemblies) {
            EXPECT_GT(a.parts, 0) << a.name;
            for (const MeshPtr& m : {a.metal, a.energy}) {
                // An assembly may lack one of its two surfaces, so only meshes that exist are
                // validated.
                if (m) {
                    EXPECT_TRUE(m->Validate()) << a.name;
                }
            }
        }
        if (c.turret) {
            EXPECT_EQ(bp->assemblies[size_t(bp->rails)].parent, bp->turret);  // the rails recoil inside the turret
            EXPECT_EQ(bp->assemblies[size_t(bp->turret)].name, "Articulated twin rail cannon");
        }
        if (c.gyros) {
            EXPECT_EQ(bp->assemblies[size_t(bp->gyroA)].localPosition, glm::vec3(0, 0.61f, 0));
        }
    }
}

TEST(StationBlueprint, CountsOfTheMergedParts) {
    // Base: cylinder, torus, 8 pylons and 8 lamps = 18 parts in the root.
    const struct {
        StationType kind;
        int style;
        // The sums follow the build steps. The plain mother's root is 18 + 1 + 1 + 15 = 35, and
        // style 1 adds 13 to reach 48 without touching the scanner's 6. The cannon has 20 in the
        // root, 3 in the turret and 14 in the rails.
        std::vector<int> parts;  // per assembly
    } cases[] = {
        {StationType::Mother, 0, {18 + 1 + 1 + 15, 2 + 2 + 2}},
        {StationType::Mother, 1, {18 + 1 + 1 + 15 + 13, 6}},
        {StationType::Shield, 0, {18 + 3 + 4 * 3}},
        {StationType::Emp, 0, {18 + 2 + 8, 2, 2}},
        {StationType::Cannon, 0, {18 + 2, 3, 2 * 7}},
    };
    for (const auto& c : cases) {
        auto bp = StationBlueprint::For(c.kind, c.style);
        ASSERT_EQ(bp->assemblies.size(), c.parts.size()) << StationTypeName(c.kind) << c.style;
        for (size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(bp->assemblies[i].parts, c.parts[i]) << StationTypeName(c.kind) << c.style << " assembly " << i;
    }
}

TEST(StationBlueprint, StylesOnlyVaryTheMotherAndBlueprintsAreShared) {
    // Both pointers stay in scope to the end of the test, so the repeated requests below have a
    // living blueprint to be compared with.
    auto plain = StationBlueprint::For(StationType::Mother, 0);
    auto citadel = StationBlueprint::For(StationType::Mother, 1);
    EXPECT_NE(plain, citadel);
    EXPECT_EQ(StationBlueprint::For(StationType::Mother, 0), plain);
    EXPECT_EQ(StationBlueprint::For(StationType::Mother, 7), plain);  // unknown styles look plain
    // No variable holds the cannon's blueprint; the temporaries last until the comparison is done,
    // so both calls must yield the same object.
    EXPECT_EQ(StationBlueprint::For(StationType::Cannon, 1), StationBlueprint::For(StationType::Cannon, 0));
    // The citadel's towers reach above the plain scanner.
    EXPECT_GT(citadel->assemblies[0].metal->GetBounds().max.y, plain->assemblies[0].metal->GetBounds().max.y + 0.1f);
    // Hull parts keep their palette colour; glowing parts are white, to be tinted per station.
    bool gold = false;
    for (const Color& c : plain->assemblies[0].metal->Colors()) gold |= c == StationPalette::Gold;
    EXPECT_TRUE(gold);
    // White leaves a multiplied tint unchanged, so a station's energy colour appears exactly as
    // set.
    for (const Color& c : plain->assemblies[0].energy->Colors()) ASSERT_EQ(c, kWhite);
}

}  // namespace
}  // namespace vex
