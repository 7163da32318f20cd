/*
 * Computes the geometry, textures and per-planet surface values of the space scene. The planet and
 * fighter meshes are built on first request and then shared, while the star field and the
 * generated nebula are made anew on each call. Backdrop joins those two under one root node,
 * preferring a painted nebula if one can be loaded. PlanetSeed and PlanetBiome turn a map position
 * into two numbers, and PlanetSurfaceTint packs such a pair into the alpha of a colour. The
 * Release overloads let go of what a caller holds and null its handle.
 */
#include "art/SpaceArt.h"

#include <algorithm>
#include <cmath>

#include <filesystem>

#include "common/PerlinNoise.h"
#include "common/Random.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// Splits a triangle into four at its edge midpoints, pushes those out to the sphere and repeats,
// so depth d yields 4^d triangles. Corners must come in with unit length. All four children keep
// the parent's winding; reordering the corners of one would turn it inside out.
void Subdivide(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int depth, std::vector<glm::vec3>& out) {
    if (depth == 0) {
        // The radius of 0.5 is applied only here, at the leaves, so the recursion itself works on
        // unit vectors.
        out.push_back(glm::normalize(a) * 0.5f);
        out.push_back(glm::normalize(b) * 0.5f);
        out.push_back(glm::normalize(c) * 0.5f);
        return;
    }
    // The sum of two equally long vectors points at the middle of their edge, and normalizing
    // drops its length, so no halving is needed.
    const glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c), ca = glm::normalize(a + c);
    Subdivide(a, ab, ca, depth - 1, out);
    Subdivide(b, bc, ab, depth - 1, out);
    Subdivide(c, ca, bc, depth - 1, out);
    Subdivide(ab, bc, ca, depth - 1, out);
}

std::shared_ptr<Mesh> BuildPlanetMesh() {
    // The golden ratio: with it, the twelve corners (±1, ±t, 0) and their rotations form a regular
    // icosahedron.
    const float t = 1.618034f;
    const glm::vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    std::vector<glm::vec3> pos;
    // 20 faces x 64 triangles at depth 3 x 3 corners. Adjust it together with the depth passed
    // below.
    pos.reserve(3840);
    for (const auto& f : faces)
        Subdivide(glm::normalize(v[f[0]]), glm::normalize(v[f[1]]), glm::normalize(v[f[2]]), 3, pos);
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> idx;
    normals.reserve(pos.size());
    idx.reserve(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        // On a sphere around the origin the normal is the direction of the point itself. Triangles
        // share no vertices, but equal positions get equal normals, so the shading still runs
        // smoothly across edges.
        normals.push_back(glm::normalize(pos[i]));
        idx.push_back(uint32_t(i));
    }
    auto mesh = std::make_shared<Mesh>("Smooth orbital world");
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(normals));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

// Assembles the hull from 5 triangles, 4 more per side and 1 on top, then gives each its own three
// vertices: 14 triangles, 42 vertices.
std::shared_ptr<Mesh> BuildFighterMesh() {
    const Color H{0.1f, 0, 0, 1}, T{0.8f, 0, 0, 1}, G{0.6f, 1, 0, 1};
    struct Tri {
        glm::vec3 a, b, c;
        Color mask;
    };
    std::vector<Tri> tris = {
        {{0, 0.03f, 1.15f}, {0, 0.32f, -0.18f}, {-0.23f, 0, -0.65f}, H},
        {{0, 0.03f, 1.15f}, {0.23f, 0, -0.65f}, {0, 0.32f, -0.18f}, H},
        {{0, 0.03f, 1.15f}, {-0.23f, 0, -0.65f}, {0, -0.16f, -0.55f}, H},
        {{0, 0.03f, 1.15f}, {0, -0.16f, -0.55f}, {0.23f, 0, -0.65f}, H},
        {{-0.23f, 0, -0.65f}, {0, 0.32f, -0.18f}, {0.23f, 0, -0.65f}, T},
    };
    // Wings, fins and exhausts come from one rule per side; the right wing rows swap their last
    // two corners so both wings face the same way.
    for (float s : {-1.0f, 1.0f}) {
        Tri wing{{0.12f * s, 0.02f, 0.48f}, {0.38f * s, 0.06f, -0.42f}, {0.98f * s, -0.02f, -0.66f}, H};
        Tri inner{{0.12f * s, 0.02f, 0.48f}, {0.5f * s, 0.07f, -0.38f}, {0.86f * s, 0.01f, -0.53f}, T};
        // Multiplying x by s mirrors the wing, which reverses its winding and so its computed
        // normal. The fins and exhausts below are shifted by e rather than mirrored, so they need
        // no swap.
        if (s > 0) {
            std::swap(wing.b, wing.c);
            std::swap(inner.b, inner.c);
        }
        const float e = 0.36f * s;
        tris.push_back(wing);
        tris.push_back(inner);
        tris.push_back({{e - 0.09f, 0.12f, -0.25f}, {e + 0.09f, 0.12f, -0.25f}, {e, 0.27f, -0.7f}, H});
        tris.push_back({{e - 0.08f, 0.12f, -0.69f}, {e, 0.26f, -0.69f}, {e + 0.08f, 0.12f, -0.69f}, G});
    }
    tris.push_back({{0, 0.23f, 0.52f}, {0.11f, 0.28f, -0.09f}, {-0.11f, 0.28f, -0.09f}, G});
    std::vector<glm::vec3> pos, normals;
    std::vector<Color> colors;
    std::vector<uint32_t> idx;
    for (const Tri& t : tris) {
        // Faceted: every face carries its own normal.
        glm::vec3 n = glm::cross(t.b - t.a, t.c - t.a);
        // A triangle without area has a zero cross product, and normalizing that would give NaN;
        // it gets an upward normal instead.
        n = glm::length(n) > 1e-8f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            // The index is read before the push, while the size still equals the position the new
            // vertex will take.
            idx.push_back(uint32_t(pos.size()));
            pos.push_back(p);
            normals.push_back(n);
            colors.push_back(t.mask);
        }
    }
    auto mesh = std::make_shared<Mesh>("Twin-engine interceptor");
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> SpaceArt::PlanetMesh() {
    // A function-local static is initialized once, even with several threads calling, and keeps
    // its own reference, so the mesh outlives every caller's Release.
    static std::shared_ptr<Mesh> mesh = BuildPlanetMesh();
    return mesh;
}

std::shared_ptr<Mesh> SpaceArt::FighterMesh() {
    static std::shared_ptr<Mesh> mesh = BuildFighterMesh();
    return mesh;
}

// For x = -10, z = 0 the sum is -17; floor(-17 / 31) is -1, which gives 14. A plain remainder
// would stay negative. The clamp catches rounding at the ends.
float SpaceArt::PlanetSeed(float x, float z) {
    const float v = x * 1.7f + z * 2.3f;
    // Wrapped into 0..31 from either side of zero, so planets west of the centre vary too.
    return std::clamp(v - 31.0f * std::floor(v / 31.0f), 0.0f, 31.0f);
}

// The noise is smooth and sampled in small steps, so planets close together tend towards similar
// climates.
float SpaceArt::PlanetBiome(float x, float z) { return std::clamp(PerlinNoise(x * 0.13f + 6, z * 0.13f + 12), 0.0f, 1.0f); }

Color SpaceArt::PlanetSurfaceTint(const Color& owner, float seed, float biome) {
    // Seed 14.5 and biome 0.25 give 1 + 928 + 0.25 = 929.25, stored as -929.25. The leading 1
    // keeps the alpha negative even when both are zero, and the cap of 0.999 stops a full biome
    // from spilling into the next seed step.
    const float code = 1.0f + std::floor(std::clamp(seed, 0.0f, 31.0f) * 64.0f) + std::clamp(biome, 0.0f, 0.999f);
    return {owner.r, owner.g, owner.b, -code};
}

TexturePtr SpaceArt::ProceduralNebula(int size) {
    auto tex = std::make_shared<Texture>(size, size, "Procedural nebula");
    tex->SetFilter(TextureFilter::Bilinear);
    tex->SetWrap(TextureWrap::Clamp);
    std::vector<Color32> px(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coordinates are fractions of the size, so another resolution samples the same
            // picture rather than a larger piece of the noise.
            const float u = float(x) / float(size), v = float(y) / float(size);
            // Squaring pushes middling noise down (0.5 becomes 0.25), leaving dark space between
            // the clouds. Where it reaches zero only the faint blue base colour remains.
            const float q = PerlinNoise(5 * u + 10, 5 * v + 6), f = q * q;
            const float e = 0.6f + 0.4f * PerlinNoise(11 * u, 11 * v);
            const float w = PerlinNoise(3 * u + 2, 3 * v + 11);
            px[size_t(y) * size + x] =
                ToColor32({0.01f + 0.3f * e * f * w * w, 0.018f + 0.12f * f * e, 0.045f + 0.35f * f * e, 1});
        }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

std::shared_ptr<Mesh> SpaceArt::StarFieldMesh() {
    Random rng(43);
    std::vector<glm::vec3> pos, normals;
    std::vector<uint32_t> idx;
    for (int i = 0; i < 1250; ++i) {
        // The three draws are separate declarators, evaluated left to right. Reordering them or
        // adding another would change the whole sky despite the fixed seed.
        const float r1 = float(rng.NextDouble()), r2 = float(rng.NextDouble()), r3 = float(rng.NextDouble());
        const float x = 90 * r1 - 45, z = 90 * r2 - 45, h = 0.006f + 0.019f * r3;
        const uint32_t base = uint32_t(pos.size());
        // The corners run so that both triangles face up, like their normals. The height of -7.9
        // keeps the stars 0.1 above the nebula at -8.
        pos.insert(pos.end(), {{x - h, -7.9f, z - h}, {x - h, -7.9f, z + h}, {x + h, -7.9f, z + h}, {x + h, -7.9f, z - h}});
        for (int k = 0; k < 4; ++k) normals.push_back({0, 1, 0});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>("Stars");
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(normals));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

TexturePtr SpaceArt::NebulaAsset(const std::string& assetDir) {
    if (assetDir.empty()) return nullptr;
    const std::string path = assetDir + "/Art/Nebula-v2.png";
    std::error_code ec;
    // The error_code overload reports trouble with the path as false instead of throwing, so it
    // counts as no picture.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    Image image;
    if (!LoadImageFile(path, image)) return nullptr;  // an unreadable picture: the generated one serves
    auto tex = TextureFromImage(image, "Nebula-v2");
    tex->SetFilter(TextureFilter::Bilinear);
    tex->SetWrap(TextureWrap::Clamp);
    return tex;
}

Node* SpaceArt::Backdrop(Scene& scene, const std::string& assetDir) {
    Node* root = scene.CreateNode("Space backdrop");
    Node* nebula = scene.CreateNode("Nebula", root);
    nebula->SetLocalPosition({0, -8, 0});
    // The quad faces -z; turned 90 degrees about x it lies flat and faces up.
    nebula->SetLocalRotation(EulerDegrees({90, 0, 0}));
    nebula->SetLocalScale(95);
    auto nebulaMat = Material::Create("Vexmora/Backdrop");
    nebulaMat->name = "Nebula";
    TexturePtr painted = NebulaAsset(assetDir);
    nebulaMat->SetMainTexture(painted ? painted : ProceduralNebula());
    nebulaMat->cull = CullMode::Off;
    nebula->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Quad), nebulaMat);

    // This node stays at its parent's origin because the star mesh already carries its height.
    Node* stars = scene.CreateNode("Stars", root);
    auto starMat = Material::Create("Vex/Unlit");
    starMat->name = "Stars";
    starMat->SetMainColor({0.4f, 0.5f, 0.7f, 1});
    starMat->cull = CullMode::Off;
    stars->AddComponent<MeshRenderer>(StarFieldMesh(), starMat);
    return root;
}

// The pointer is read to see whether destruction is already pending, so it must still refer to a
// living node; release it before the scene frees it. The caller's variable is nulled in any case,
// which makes a second call harmless.
void SpaceArt::Release(Node*& node) {
    if (node && !node->DestroyPending()) node->Destroy();
    node = nullptr;
}

void SpaceArt::Release(Component*& component) {
    if (component && !component->DestroyPending()) component->Destroy();
    component = nullptr;
}

void SpaceArt::Release(MaterialPtr& material) { material.reset(); }
void SpaceArt::Release(std::shared_ptr<Mesh>& mesh) { mesh.reset(); }
void SpaceArt::Release(TexturePtr& texture) { texture.reset(); }

// Grows with the square root, so large garrisons stay readable: 1 ship shows 2 models, 10 show 5,
// 100 show 14, and from 159 on the cap of 18 holds.
int ArtShipCount(int ships) {
    if (ships <= 0) return 0;
    return std::min(int(std::ceil(std::sqrt(double(ships)) * 1.35)), 18);
}

}  // namespace vex
