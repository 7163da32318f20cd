/*
 * Checks mesh building, merging and validation on the CPU, with no GL context. Built-in shapes are
 * tested for outward faces and unit size, and Combine() for transforms, index offsets, default
 * attributes and refusals. Expected values come from a three-vertex mesh small enough to work out
 * by hand. Winding is checked throughout by comparing the cross product of two triangle edges with
 * the stored normals.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace vex {
namespace {

// The corner order gives cross((0,1,0), (1,0,0)) = (0,0,-1), so the triangle faces -z, as the quad
// primitive does. Normals are computed last because they depend on the positions and indices.
std::shared_ptr<Mesh> Triangle(bool withColors) {
    auto m = std::make_shared<Mesh>("tri");
    m->SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m->SetIndices({0, 1, 2});
    if (withColors) m->SetColors({Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)});
    m->RecalculateNormals();
    return m;
}

TEST(MeshPrimitives, FacesPointOutwardsAndFitTheUnitBox) {
    for (PrimitiveShape shape : {PrimitiveShape::Sphere, PrimitiveShape::Cube, PrimitiveShape::Cylinder, PrimitiveShape::Quad}) {
        auto m = BuildPrimitive(shape);
        SCOPED_TRACE(m->name);
        std::string why;
        ASSERT_TRUE(m->Validate(&why)) << why;
        ASSERT_EQ(m->Normals().size(), m->VertexCount());
        const auto& p = m->Positions();
        const auto& n = m->Normals();
        const auto& idx = m->Indices();
        size_t faces = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            const glm::vec3 f = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
            // A triangle with almost no area has no usable direction, so its sign would be noise.
            if (glm::length(f) < 1e-6f) continue;  // pole slivers of the sphere
            // The sum is not divided by 3, since just the sign of the dot product matters.
            const glm::vec3 avg = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
            EXPECT_GT(glm::dot(f, avg), 0) << "triangle " << i / 3 << " faces inwards";
            ++faces;
        }
        // Guards against a mesh that passes because it has no triangles or all were skipped.
        EXPECT_GT(faces, 0u);
        const Bounds& b = m->GetBounds();
        EXPECT_NEAR(b.max.x - b.min.x, 1, 1e-4f);
        EXPECT_NEAR(b.max.y - b.min.y, 1, 1e-4f);
        EXPECT_NEAR(b.Center().x, 0, 1e-4f);
        EXPECT_NEAR(b.Center().y, 0, 1e-4f);
    }
    auto quad = BuildPrimitive(PrimitiveShape::Quad);
    EXPECT_EQ(quad->Normals()[0], glm::vec3(0, 0, -1));
    const auto sphere = BuildPrimitive(PrimitiveShape::Sphere);
    for (const auto& v : sphere->Positions()) EXPECT_NEAR(glm::length(v), 0.5f, 1e-5f);
}

TEST(MeshCombine, MergesWithTransformsOffsetsAndDefaults) {
    auto a = Triangle(true);
    auto b = Triangle(false);
    b->SetUvs({{0, 0, 1, 2}, {0, 1, 3, 4}, {1, 0, 5, 6}});
    // The second part moves by 10 along x, so its vertex 1 goes from (0,1,0) to (10,1,0).
    const glm::mat4 move = glm::translate(glm::mat4(1), glm::vec3(10, 0, 0));
    // Stretch along x only: normals must follow the inverse transpose, not the matrix.
    const glm::mat4 stretch = glm::scale(glm::mat4(1), glm::vec3(4, 1, 1));
    auto slanted = std::make_shared<Mesh>();
    slanted->SetPositions({{0, 0, 0}, {1, 1, 0}, {0, 0, 1}});
    slanted->RecalculateNormals();  // unindexed: vertices in order

    Mesh out("combined");
    ASSERT_TRUE(out.Combine({{a.get(), glm::mat4(1)}, {b.get(), move}, {slanted.get(), stretch}}));
    ASSERT_EQ(out.VertexCount(), 9u);
    // Indices are shifted by the vertices already merged: the second part's 0, 1, 2 become 3, 4,
    // 5. The third part has no indices and gets 6, 7, 8 in vertex order.
    EXPECT_EQ(out.Indices(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(out.Positions()[4], glm::vec3(10, 1, 0));
    EXPECT_EQ(out.Colors()[0], Color(1, 0, 0));
    EXPECT_EQ(out.Colors()[3], kWhite);          // b had no colours
    EXPECT_EQ(out.Uvs()[0], glm::vec4(0));                // a had no uvs
    EXPECT_EQ(out.Uvs()[5], glm::vec4(1, 0, 5, 6));
    const glm::vec3 before = slanted->Normals()[0];
    // The slanted normal points along (1,-1,0). Dividing x by 4 gives (0.25,-1,0), the direction
    // of the stretched face, whose edges (4,1,0) and (0,0,1) have the cross product (1,-4,0).
    // Applying the matrix itself would give (4,-1,0), which is not perpendicular to the face.
    const glm::vec3 expected = glm::normalize(glm::vec3(before.x / 4, before.y, before.z));
    EXPECT_NEAR(glm::dot(out.Normals()[6], expected), 1, 1e-5f);
    // The stretched face's recomputed normal agrees with the transformed one.
    Mesh check;
    check.Combine({{slanted.get(), stretch}});
    const glm::vec3 n0 = check.Normals()[0];
    check.RecalculateNormals();
    EXPECT_NEAR(glm::dot(check.Normals()[0], n0), 1, 1e-5f);
    // The moved triangle reaches 1 + 10 = 11, beyond the stretched one's 4.
    EXPECT_NEAR(out.GetBounds().max.x, 11, 1e-6f);
}

TEST(MeshCombine, MirroringFlipsWindingAndSelfCombineWorks) {
    auto cube = BuildPrimitive(PrimitiveShape::Cube);
    Mesh mirrored;
    // A scale of -1 on one axis reverses the winding of a triangle. Combine() has to swap the
    // corner order back, or the faces would point against their normals.
    ASSERT_TRUE(mirrored.Combine({{cube.get(), glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1))}}));
    const auto& p = mirrored.Positions();
    const auto& n = mirrored.Normals();
    const auto& idx = mirrored.Indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 f = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
        EXPECT_GT(glm::dot(f, n[idx[i]]), 0);
    }
    // A mesh may be one of its own parts (doubling itself).
    const size_t before = mirrored.VertexCount();
    // The output is also the input here, so the parts must be read before the old contents are
    // replaced.
    ASSERT_TRUE(mirrored.Combine({{&mirrored, glm::mat4(1)}, {&mirrored, glm::mat4(1)}}));
    EXPECT_EQ(mirrored.VertexCount(), 2 * before);
}

TEST(MeshCombine, RefusesMissingOrBrokenParts) {
    auto good = Triangle(false);
    auto broken = std::make_shared<Mesh>("broken");
    broken->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Index 7 points past the three vertices.
    broken->SetIndices({0, 1, 7});
    Mesh out;
    std::string why;
    // Parts are counted from 0, so the null second entry is reported as part 1. The valid first
    // part must not be left behind in the output.
    EXPECT_FALSE(out.Combine({{good.get(), glm::mat4(1)}, {nullptr, glm::mat4(1)}}, &why));
    EXPECT_NE(why.find("part 1"), std::string::npos) << why;
    EXPECT_EQ(out.VertexCount(), 0u);
    EXPECT_FALSE(out.Combine({{broken.get(), glm::mat4(1)}}, &why));
    EXPECT_NE(why.find("broken"), std::string::npos) << why;
    EXPECT_NE(why.find("out of range"), std::string::npos) << why;
}

TEST(MeshValidate, CatchesMismatchedAttributes) {
    struct Case {
        const char* what;
        std::function<void(Mesh&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.SetNormals({{0, 1, 0}}); }, "normal count"},
        {"colours", [](Mesh& m) { m.SetColors({Color(), Color()}); }, "colour count"},
        {"uvs", [](Mesh& m) { m.SetUvs(std::vector<glm::vec4>(4)); }, "uv count"},
        {"partial triangle", [](Mesh& m) { m.SetIndices({0, 1}); }, "multiple of 3"},
    };
    for (const auto& c : cases) {
        auto m = Triangle(false);
        // Starts from no normals, so the attribute changed by the case is the sole mismatch. Empty
        // attribute lists are valid; it is a non-empty list of the wrong length that fails.
        m->SetNormals({});
        c.spoil(*m);
        std::string why;
        EXPECT_FALSE(m->CheckedValid(&why)) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
    }
    auto fine = Triangle(true);
    EXPECT_TRUE(fine->CheckedValid());
    // The push leaves four indices, which is no multiple of 3, and 5 is past the last vertex.
    fine->EditIndices().push_back(5);  // an edit invalidates the remembered answer
    EXPECT_FALSE(fine->CheckedValid());
}

}  // namespace
}  // namespace vex
