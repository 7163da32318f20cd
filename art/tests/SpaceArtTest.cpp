/*
 * Tests the shared space art: the fighter count for a fleet, the planet and fighter meshes, the
 * backdrop and the Release helpers. The mesh tests walk the raw vertex arrays and verify shape,
 * winding and colour masks by geometry. The nebula test writes real files into a temporary folder
 * to see when a picture is taken and when the generated one steps in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "art/SpaceArt.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {

TEST(ArtShipCount, FollowsTheSquareRootUpToEighteen) {
    const struct {
        int ships, fighters;
    } cases[] = {{-3, 0}, {0, 0}, {1, 2}, {4, 3}, {100, 14}, {177, 18}, {1000, 18}};
    for (const auto& c : cases) EXPECT_EQ(ArtShipCount(c.ships), c.fighters) << c.ships;
}

TEST(PlanetMesh, IsARoundSphereOfHalfAUnit) {
    auto mesh = SpaceArt::PlanetMesh();
    // 1280 triangles with three corners each. No corner is shared between triangles, so the
    // indices simply count up, as checked below.
    ASSERT_EQ(mesh->VertexCount(), 3840u);
    ASSERT_EQ(mesh->Indices().size(), 3840u);
    EXPECT_TRUE(mesh->Validate());
    for (size_t i = 0; i < mesh->VertexCount(); ++i) {
        const glm::vec3 p = mesh->Positions()[i];
        ASSERT_NEAR(glm::length(p), 0.5f, 1e-5f) << i;
        // The normals are radial although each triangle has its own corners, so the planet shades
        // smoothly and not in facets.
        ASSERT_NEAR(glm::dot(mesh->Normals()[i], glm::normalize(p)), 1.0f, 1e-5f) << i;
        ASSERT_EQ(mesh->Indices()[i], i);
    }
    // Faces wind outwards the same way throughout (no face flipped by the subdivision).
    const auto& v = mesh->Positions();
    // The sphere is centred on the origin, so a corner's position also serves as the outward
    // direction. The sign of its dot product with the face's cross product tells which way the
    // face winds.
    int outward = 0;
    for (size_t i = 0; i < v.size(); i += 3)
        if (glm::dot(glm::cross(v[i + 1] - v[i], v[i + 2] - v[i]), v[i]) > 0) ++outward;
    // Either winding is accepted, but it has to be the same for all 1280 faces.
    EXPECT_TRUE(outward == 0 || outward == 1280) << outward;
    EXPECT_EQ(SpaceArt::PlanetMesh().get(), mesh.get());  // cached
}

TEST(FighterMesh, HasFourteenMaskedFacetedTriangles) {
    auto mesh = SpaceArt::FighterMesh();
    ASSERT_EQ(mesh->VertexCount(), 42u);
    ASSERT_EQ(mesh->Indices().size(), 42u);
    ASSERT_EQ(mesh->Colors().size(), 42u);
    EXPECT_TRUE(mesh->Validate());
    int glow = 0;
    // One colour and one normal for all corners of a triangle is what gives the hull its flat
    // facets.
    for (size_t t = 0; t < 14; ++t) {
        const auto& c = mesh->Colors();
        EXPECT_EQ(c[t * 3], c[t * 3 + 1]);
        EXPECT_EQ(c[t * 3], c[t * 3 + 2]);
        // Full green in the vertex colour is the mask for glowing parts, and not a colour to be
        // seen as such.
        if (c[t * 3].g == 1) ++glow;
        EXPECT_EQ(mesh->Normals()[t * 3], mesh->Normals()[t * 3 + 2]);
    }
    EXPECT_EQ(glow, 3);  // two exhausts and the canopy
    // Both wings mirror each other and face the same way.
    const auto& p = mesh->Positions();
    // A vertex index is the triangle's number times 3 plus its corner, so this is the first corner
    // of triangle 5 and the next line the second corner of triangle 9.
    EXPECT_FLOAT_EQ(p[5 * 3].x, -0.12f);
    EXPECT_FLOAT_EQ(p[9 * 3 + 1].x, 0.98f);
    // Mirroring a triangle in x without swapping two corners would turn its normal's y round, so
    // equal values prove that the winding was swapped as well.
    EXPECT_NEAR(mesh->Normals()[5 * 3].y, mesh->Normals()[9 * 3].y, 1e-5f);
    // Nose forward.
    EXPECT_FLOAT_EQ(mesh->GetBounds().max.z, 1.15f);
}

TEST(Backdrop, StarsAndNebulaAreGeneratedReproducibly) {
    auto a = SpaceArt::StarFieldMesh(), b = SpaceArt::StarFieldMesh();
    // Each of the 1250 stars is a quad: four vertices and two triangles.
    ASSERT_EQ(a->VertexCount(), 1250u * 4);
    ASSERT_EQ(a->Indices().size(), 1250u * 6);
    // The contents are compared and not the pointers, so two separately generated meshes pass as
    // long as their positions agree exactly.
    EXPECT_EQ(a->Positions(), b->Positions());
    for (const auto& p : a->Positions()) {
        ASSERT_FLOAT_EQ(p.y, -7.9f);
        ASSERT_LE(std::abs(p.x), 45.03f);
    }
    auto tex = SpaceArt::ProceduralNebula(64);
    ASSERT_EQ(tex->Width(), 64);
    int blueish = 0;
    for (const auto& c : tex->Pixels()) blueish += c.b >= c.g;
    EXPECT_EQ(blueish, 64 * 64);  // a dark blue field, never green
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(Backdrop, APaintedNebulaIsUsedWhenItShipsAndAnUnreadableOneIsNot) {
    const std::string dir = ::testing::TempDir() + "/vex-nebula-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    std::filesystem::create_directories(dir + "/Art");
    EXPECT_EQ(SpaceArt::NebulaAsset(""), nullptr);
    EXPECT_EQ(SpaceArt::NebulaAsset(dir), nullptr);  // none ships: the generated one serves
    Image img;
    // The odd size of 4 by 2 tells the painted picture apart from the generated one, which is 512
    // wide in the backdrop below.
    img.width = 4;
    img.height = 2;
    img.pixels.assign(8, Color32{10, 20, 90, 255});
    ASSERT_TRUE(WritePng(dir + "/Art/Nebula-v2.png", img));
    auto tex = SpaceArt::NebulaAsset(dir);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 4);
    EXPECT_EQ(tex->Height(), 2);
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the next call. That call must read the file again and not return the picture it
    // loaded a moment ago.
    std::ofstream(dir + "/Art/Nebula-v2.png", std::ios::trunc) << "not a picture";
    EXPECT_EQ(SpaceArt::NebulaAsset(dir), nullptr);
    // The backdrop is built either way, with the generated nebula as its texture.
    Scene scene;
    // The unreadable picture still lies in the folder, so the backdrop has to fall back to the
    // generated texture.
    Node* root = SpaceArt::Backdrop(scene, dir);
    ASSERT_NE(root, nullptr);
    Node* nebula = root->FindChild("Nebula");
    ASSERT_NE(nebula, nullptr);
    auto tex2 = nebula->GetComponent<MeshRenderer>()->material->GetTexture("_MainTex");
    ASSERT_NE(tex2, nullptr);
    EXPECT_EQ(tex2->Width(), 512);
    EXPECT_NE(root->FindChild("Stars"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(Release, LetsGoOfWhatStillStandsAndIgnoresWhatIsGone) {
    Scene scene;
    Node* node = scene.CreateNode("Effect");
    // Release sets the caller's pointer to null, so a second copy is needed to look at the node
    // afterwards.
    Node* kept = node;
    SpaceArt::Release(node);
    EXPECT_EQ(node, nullptr);
    // The node is only marked for destruction at this point, which is why it can still be read.
    EXPECT_TRUE(kept->DestroyPending());
    SpaceArt::Release(node);  // already released: nothing happens
    Node* none = nullptr;
    SpaceArt::Release(none);
    auto mesh = std::make_shared<Mesh>("m");
    std::weak_ptr<Mesh> watch = mesh;
    SpaceArt::Release(mesh);
    // The local pointer was the only owner, so clearing it frees the mesh at once.
    EXPECT_TRUE(watch.expired());
    MaterialPtr mat;
    SpaceArt::Release(mat);  // null: nothing happens
    EXPECT_EQ(mat, nullptr);
}

}  // namespace
}  // namespace vex
