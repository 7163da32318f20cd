/*
 * Generates the vertex data of four basic shapes and hands out a shared copy of each. The builders
 * fill local position, normal, uv and index arrays and move them into a Mesh; BuildPrimitive picks
 * the builder and finishes with the bounds, and PrimitiveMesh keeps the result in a static cache.
 * Triangles a, b, c are wound so that cross(b - a, c - a) points out of the shape. Back-face
 * culling relies on this: a triangle in the other order would vanish from outside.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

namespace vex {
namespace {

constexpr float kPi = 3.14159265358979f;

void BuildSphere(Mesh& m) {
    // Latitude rings from the north pole down, longitudes with a repeated seam column so uvs
    // wrap cleanly.
    constexpr int kRings = 16, kSegments = 24;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    for (int i = 0; i <= kRings; ++i) {
        // Runs from 0 at the north pole to pi at the south pole, so i = 8 is the equator. At a
        // pole the whole row of 25 vertices falls on one point, but they stay separate because
        // their u differs.
        const float lat = kPi * float(i) / kRings;
        for (int j = 0; j <= kSegments; ++j) {
            const float lon = 2 * kPi * float(j) / kSegments;
            const glm::vec3 n(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
            // Around the origin the unit direction is also the normal, so scaling it by the radius
            // gives the position.
            pos.push_back(n * 0.5f);
            nrm.push_back(n);
            uv.push_back({float(j) / kSegments, 1.0f - float(i) / kRings, 0, 0});
        }
    }
    const uint32_t row = kSegments + 1;
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            // h lies on ring i and h + row right below it. For i = 1, j = 2 and a row of 25, h is
            // 27 and the quad becomes 27, 28, 52 and 28, 53, 52. In the bands touching the poles
            // one of the two triangles has no area.
            const uint32_t h = uint32_t(i) * row + uint32_t(j);
            idx.insert(idx.end(), {h, h + 1, h + row, h + 1, h + row + 1, h + row});
        }
    m.SetPositions(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUvs(std::move(uv));
    m.SetIndices(std::move(idx));
}

// One flat face: normal n, in-plane axes u and v with u x v = -n so the two triangles are
// clockwise seen from outside.
void AddFace(std::vector<glm::vec3>& pos, std::vector<glm::vec3>& nrm, std::vector<glm::vec4>& uv,
             std::vector<uint32_t>& idx, glm::vec3 center, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    // Taken before the corners are added, so the indices count from this face's first vertex; the
    // second face of a cube starts at 4.
    const uint32_t base = static_cast<uint32_t>(pos.size());
    const std::array<glm::vec2, 4> corners = {glm::vec2(-0.5f, -0.5f), {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (const auto& c : corners) {
        pos.push_back(center + u * c.x + v * c.y);
        nrm.push_back(n);
        uv.push_back({c.x + 0.5f, c.y + 0.5f, 0, 0});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void BuildCube(Mesh& m) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Faces share no vertices, 24 instead of 8, since a cube corner needs three different normals.
    // Here z x y = -x, as AddFace asks; flipping one sign in a row would turn that face inwards.
    AddFace(pos, nrm, uv, idx, x * 0.5f, x, z, y);
    AddFace(pos, nrm, uv, idx, -x * 0.5f, -x, -z, y);
    AddFace(pos, nrm, uv, idx, y * 0.5f, y, x, z);
    AddFace(pos, nrm, uv, idx, -y * 0.5f, -y, -x, z);
    AddFace(pos, nrm, uv, idx, z * 0.5f, z, -x, y);
    AddFace(pos, nrm, uv, idx, -z * 0.5f, -z, x, y);
    m.SetPositions(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUvs(std::move(uv));
    m.SetIndices(std::move(idx));
}

void BuildCylinder(Mesh& m) {
    constexpr int kSegments = 24;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    // Side: a top ring then a bottom ring, seam repeated.
    for (int ring = 0; ring < 2; ++ring) {
        const float y = ring == 0 ? 0.5f : -0.5f;
        for (int j = 0; j <= kSegments; ++j) {
            const float a = 2 * kPi * float(j) / kSegments;
            const glm::vec3 n(std::cos(a), 0, std::sin(a));
            pos.push_back({n.x * 0.5f, y, n.z * 0.5f});
            nrm.push_back(n);
            uv.push_back({float(j) / kSegments, ring == 0 ? 1.0f : 0.0f, 0, 0});
        }
    }
    const uint32_t row = kSegments + 1;
    // Top vertex j and bottom vertex j + row share an angle; the first quad is 0, 1, 25 and 1, 26,
    // 25.
    for (uint32_t j = 0; j < kSegments; ++j) idx.insert(idx.end(), {j, j + 1, j + row, j + 1, j + row + 1, j + row});
    // Caps: a centre and its own rim so the normals stay flat.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? 0.5f : -0.5f;
        const glm::vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        // The side uses vertices 0 to 49, so the top centre is 50 with its rim at 51 to 75, and
        // the bottom centre is 76.
        const uint32_t center = static_cast<uint32_t>(pos.size());
        pos.push_back({0, y, 0});
        nrm.push_back(n);
        uv.push_back({0.5f, 0.5f, 0, 0});
        for (int j = 0; j <= kSegments; ++j) {
            const float a = 2 * kPi * float(j) / kSegments;
            pos.push_back({std::cos(a) * 0.5f, y, std::sin(a) * 0.5f});
            nrm.push_back(n);
            uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f, 0, 0});
        }
        for (uint32_t j = 0; j < kSegments; ++j) {
            const uint32_t a = center + 1 + j, b = a + 1;
            // The rim runs the other way round when seen from below, so the bottom cap swaps a and
            // b: the first triangles are 50, 52, 51 and 76, 77, 78.
            if (cap == 0) idx.insert(idx.end(), {center, b, a});
            else idx.insert(idx.end(), {center, a, b});
        }
    }
    m.SetPositions(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUvs(std::move(uv));
    m.SetIndices(std::move(idx));
}

void BuildQuad(Mesh& m) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec4> uv;
    std::vector<uint32_t> idx;
    AddFace(pos, nrm, uv, idx, glm::vec3(0.0f), {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
    m.SetPositions(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUvs(std::move(uv));
    m.SetIndices(std::move(idx));
}

}  // namespace

std::shared_ptr<Mesh> BuildPrimitive(PrimitiveShape shape) {
    auto m = std::make_shared<Mesh>();
    switch (shape) {
        case PrimitiveShape::Sphere: m->name = "Sphere"; BuildSphere(*m); break;
        case PrimitiveShape::Cube: m->name = "Cube"; BuildCube(*m); break;
        case PrimitiveShape::Cylinder: m->name = "Cylinder"; BuildCylinder(*m); break;
        case PrimitiveShape::Quad: m->name = "Quad"; BuildQuad(*m); break;
    }
    // Comes last because it needs the finished positions; the renderer culls with these bounds.
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveShape shape) {
    // Indexed by the enum value, so the size must cover all shapes in PrimitiveShape. The cache
    // holds its own reference, so a mesh outlives its last user.
    static std::array<std::shared_ptr<Mesh>, 4> cache;
    auto& slot = cache[static_cast<size_t>(shape)];
    if (!slot) slot = BuildPrimitive(shape);
    return slot;
}

}  // namespace vex
