/*
 * Turns a station kind and style into a blueprint: a tree of named assemblies, each with at most
 * one hull mesh and one glow mesh. For first looks for a blueprint still in use; failing that,
 * BuildBlueprint has the kind's function place primitives and tubes through a Builder, which sorts
 * them by assembly and surface. Finish then bakes each group into one mesh, so it has to run after
 * the last part. Coordinates are local to their assembly, and parts that move on their own, such
 * as the radar or the rails, get an assembly whose index is stored in the blueprint.
 */
#include "art/stations/StationBlueprint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Primitives.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

constexpr float kPi = 3.14159265358979f;
float Rad(float degrees) { return degrees * kPi / 180; }

// One primitive or tube placed in its assembly, waiting to be merged.
struct Piece {
    MeshPtr mesh;
    // Stays identity for tubes, whose points are already given in assembly space.
    glm::mat4 transform{1.0f};
    Color color;
};

// Appends a placed mesh to the merged arrays (hull colours become vertex colours).
void Append(const Piece& piece, std::vector<glm::vec3>& pos, std::vector<glm::vec3>& nrm, std::vector<Color>& col,
            std::vector<uint32_t>& idx) {
    const Mesh& m = *piece.mesh;
    // A piece's indices count from its own first vertex, so they are shifted by what is already
    // merged: after 117 vertices, index 5 becomes 122.
    const uint32_t base = uint32_t(pos.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, such
    // as the scanner dome squashed to 0.42 of its height against 1.08 across.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.transform)));
    for (size_t i = 0; i < m.VertexCount(); ++i) {
        pos.push_back(glm::vec3(piece.transform * glm::vec4(m.Positions()[i], 1.0f)));
        // A mesh with fewer normals than vertices gets straight-up ones for the rest, so the
        // merged arrays stay equally long.
        glm::vec3 n = i < m.Normals().size() ? normalMatrix * m.Normals()[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(n);
        nrm.push_back(len > 1e-8f ? n / len : glm::vec3(0, 1, 0));
        col.push_back(piece.color);
    }
    // A mesh without indices is taken as plain triangles in vertex order.
    if (m.Indices().empty())
        for (uint32_t i = 0; i < uint32_t(m.VertexCount()); ++i) idx.push_back(base + i);
    else
        for (uint32_t i : m.Indices()) idx.push_back(base + i);
}

MeshPtr Merge(const std::vector<Piece>& pieces, const std::string& name) {
    // Null tells PlanetStructure::Build to create no renderer for this surface.
    if (pieces.empty()) return nullptr;
    std::vector<glm::vec3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (const Piece& p : pieces) Append(p, pos, nrm, col, idx);
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetColors(std::move(col));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

// Collects the parts of one station assembly by assembly and surface, then merges them.
class Builder {
public:
    // The root is made here, before any part can be added, which is what gives it index 0 (kRoot).
    explicit Builder(StationBlueprint& bp) : bp_(bp), core_(StationGeometry::CoreMesh()) { Assembly("Station root", -1, {}); }

    // Returns the index that parts and child assemblies refer to. A parent has to be added before
    // its children, because PlanetStructure::Build creates nodes in this order and looks the
    // parent up among those already made. Each assembly gets its group at the same index.
    int Assembly(const std::string& title, int parent, glm::vec3 position) {
        bp_.assemblies.push_back({title, parent, position, nullptr, nullptr, 0});
        groups_.emplace_back();
        return int(bp_.assemblies.size()) - 1;
    }

    // Size is measured along the part's own axes, before it is turned. For a glowing part the
    // colour passed in is ignored and white is stored.
    void Part(PrimitiveShape shape, int assembly, bool accent, glm::vec3 position, glm::vec3 size, Color color,
              float turnDegrees = 0, float tiltDegrees = 0) {
        // Spheres use the coarse core mesh, made once per Builder, which keeps the merged vertex
        // count low.
        MeshPtr mesh = shape == PrimitiveShape::Sphere ? core_ : PrimitiveMesh(shape);
        glm::quat rotation = AngleAxisDegrees(turnDegrees, kUp) * AngleAxisDegrees(tiltDegrees, kRight);
        // Read from right to left: scale, tilt about the right axis, turn about the up axis, then
        // move into place. Scaling after the rotation would shear a turned box.
        const glm::mat4 t = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), size);
        Add(assembly, accent, {mesh, t, accent ? kWhite : color});
    }
    void Part(PrimitiveShape shape, int assembly, bool accent, glm::vec3 position, float size, Color color) {
        Part(shape, assembly, accent, position, glm::vec3(size), color);
    }

    void Tube(const std::vector<glm::vec3>& points, float radius, Color color, int assembly, bool accent) {
        Add(assembly, accent, {StationGeometry::Tube(points, radius), glm::mat4(1.0f), accent ? kWhite : color});
    }

    void Torus(int assembly, bool accent, float radius, float tube, float height, Color color, float start = 0,
               float sweep = 360) {
        Tube(StationGeometry::TorusPath(radius, height, start, sweep), tube, color, assembly, accent);
    }

    // Call once, when the last part is in. The part count is of pieces placed, not of the one or
    // two meshes they end up in.
    void Finish() {
        for (size_t i = 0; i < groups_.size(); ++i) {
            auto& a = bp_.assemblies[i];
            a.metal = Merge(groups_[i].metal, "Station plating");
            a.energy = Merge(groups_[i].energy, "Station energy plating");
            a.parts = int(groups_[i].metal.size() + groups_[i].energy.size());
        }
    }

private:
    struct Group {
        std::vector<Piece> metal, energy;
    };
    void Add(int assembly, bool accent, Piece piece) {
        auto& g = groups_[size_t(assembly)];
        (accent ? g.energy : g.metal).push_back(std::move(piece));
    }

    StationBlueprint& bp_;
    MeshPtr core_;
    std::vector<Group> groups_;
};

using namespace StationPalette;
constexpr int kRoot = 0;
constexpr auto kSphere = PrimitiveShape::Sphere;
constexpr auto kCube = PrimitiveShape::Cube;
constexpr auto kCylinder = PrimitiveShape::Cylinder;

void CommonBase(Builder& b) {
    b.Part(kCylinder, kRoot, false, {0, 0.035f, 0}, {1.45f, 0.07f, 1.45f}, Metal);
    b.Torus(kRoot, false, 0.65f, 0.025f, 0.12f, Gold);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 45, c = std::cos(Rad(a)), s = std::sin(Rad(a));
        // Turning by -a points the block's own x axis outwards. At a = 90 it stands at (0, 0.07,
        // 0.61) with its 0.23 side along the radius.
        b.Part(kCube, kRoot, false, {0.61f * c, 0.07f, 0.61f * s}, {0.23f, 0.13f, 0.26f}, Alloy, -a);
        b.Part(kSphere, kRoot, true, {0.66f * c, 0.16f, 0.66f * s}, 0.055f, kWhite);
    }
}

void Scanner(Builder& b, StationBlueprint& bp) {
    b.Part(kSphere, kRoot, false, {0, 0.2f, 0}, {1.08f, 0.42f, 1.08f}, Metal);
    b.Torus(kRoot, false, 0.49f, 0.02f, 0.3f, Gold);
    // k scales the sizes of the three stacked pieces but not the 0.06 and 0.1 steps between them.
    auto mast = [&](glm::vec3 p, float k) {
        b.Part(kCylinder, kRoot, false, p, k * glm::vec3(0.32f, 0.065f, 0.32f), Alloy);
        b.Part(kCylinder, kRoot, false, p + glm::vec3(0, 0.06f, 0), k * glm::vec3(0.26f, 0.035f, 0.26f), Metal);
        b.Part(kSphere, kRoot, true, p + glm::vec3(0, 0.1f, 0), k * glm::vec3(0.21f, 0.11f, 0.21f), kWhite);
    };
    mast({0, 0.4f, 0}, 1.2f);
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) mast({0.47f * std::cos(Rad(a)), 0.29f, 0.47f * std::sin(Rad(a))}, 1);
    // Its origin is on the station's axis, so spinning this node about the up axis carries the
    // arcs around the dome.
    bp.radar = b.Assembly("Rotating scanner array", kRoot, {});
    // Two arcs, 18 to 142 and 198 to 322 degrees, leave two gaps of 56 degrees; without them the
    // spin would hardly show.
    for (float start : {18.0f, 198.0f}) b.Torus(bp.radar, false, 0.74f, 0.048f, 0.48f, Metal, start, 124);
    // Inset by 4 degrees at both ends, 22 to 138 on the first arc, so the metal reaches past the
    // glow.
    for (float start : {22.0f, 202.0f}) b.Torus(bp.radar, true, 0.725f, 0.018f, 0.51f, kWhite, start, 116);
    // Each arm stands under the middle of its arc: 18 + 124 / 2 = 80, and 198 + 62 = 260.
    for (float c : {80.0f, 260.0f})
        b.Part(kCube, bp.radar, false, {0.73f * std::cos(Rad(c)), 0.3f, 0.73f * std::sin(Rad(c))}, {0.08f, 0.37f, 0.12f}, Alloy, -c);
}

void Citadel(Builder& b) {
    b.Torus(kRoot, false, 0.83f, 0.035f, 0.12f, Gold);
    // The diagonals fall between the scanner's outer masts, which stand at 0, 90, 180 and 270
    // degrees.
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float x = 0.7f * std::cos(Rad(a)), z = 0.7f * std::sin(Rad(a));
        b.Part(kCube, kRoot, false, {x, 0.43f, z}, {0.17f, 0.55f, 0.17f}, Metal);
        b.Part(kCube, kRoot, false, {x, 0.73f, z}, {0.19f, 0.06f, 0.19f}, Gold);
        b.Part(kSphere, kRoot, true, {x, 0.79f, z}, 0.085f, kWhite);
    }
}

void Shield(Builder& b) {
    b.Part(kCylinder, kRoot, false, {0, 0.2f, 0}, {0.7f, 0.14f, 0.7f}, Alloy);
    b.Torus(kRoot, false, 0.33f, 0.035f, 0.35f, Gold);
    b.Part(kSphere, kRoot, true, {0, 0.48f, 0}, {0.38f, 0.46f, 0.38f}, kWhite);
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float c = std::cos(Rad(a)), s = std::sin(Rad(a));
        std::vector<glm::vec3> rib, trim;
        for (int j = 0; j <= 8; ++j) {
            // Squaring e keeps the rib steep at the foot and bends it inwards towards the top: the
            // radius is 0.64 at e = 0, about 0.55 halfway up and 0.29 at the tip, where the height
            // is 0.78.
            const float e = float(j) / 8, f = 0.64f - 0.35f * std::min(e * e, 1.0f);
            rib.push_back({c * f, 0.13f + 0.65f * e, s * f});
            // Follows the rib point just added, moved 0.055 outwards, so the push onto rib has to
            // come first.
            trim.push_back(rib.back() + glm::vec3(0.055f * c, 0.012f, 0.055f * s));
        }
        b.Tube(rib, 0.075f, Metal, kRoot, false);
        b.Tube(trim, 0.018f, kWhite, kRoot, true);
        b.Part(kSphere, kRoot, true, rib.back(), 0.13f, kWhite);
    }
}

void Emp(Builder& b, StationBlueprint& bp) {
    b.Part(kCylinder, kRoot, false, {0, 0.18f, 0}, {0.67f, 0.14f, 0.67f}, Alloy);
    b.Part(kSphere, kRoot, true, {0, 0.65f, 0}, 0.28f, kWhite);
    // Both rings pivot at height 0.61 and are drawn around that point, so they tumble in place.
    // Sharing a centre keeps them apart at any angle: the inner ring reaches 0.47 + 0.045 = 0.515,
    // the outer begins at 0.64 - 0.06 = 0.58.
    bp.gyroA = b.Assembly("EMP outer induction ring", kRoot, {0, 0.61f, 0});
    bp.gyroB = b.Assembly("EMP inner induction ring", kRoot, {0, 0.61f, 0});
    b.Torus(bp.gyroA, false, 0.64f, 0.06f, 0, Metal);
    b.Torus(bp.gyroA, true, 0.64f, 0.022f, 0.058f, kWhite, 0, 270);
    b.Torus(bp.gyroB, false, 0.47f, 0.045f, 0, Alloy);
    b.Torus(bp.gyroB, true, 0.47f, 0.02f, 0.045f, kWhite, 20, 250);
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const float c = std::cos(Rad(a)), s = std::sin(Rad(a));
        b.Part(kCube, kRoot, false, {0.62f * c, 0.26f, 0.62f * s}, {0.14f, 0.31f, 0.21f}, Metal, -a);
        b.Part(kSphere, kRoot, true, {0.62f * c, 0.44f, 0.62f * s}, 0.11f, kWhite);
    }
}

void Cannon(Builder& b, StationBlueprint& bp) {
    b.Part(kCylinder, kRoot, false, {0, 0.22f, 0}, {0.85f, 0.15f, 0.85f}, Alloy);
    b.Torus(kRoot, false, 0.42f, 0.025f, 0.37f, Gold);
    bp.turret = b.Assembly("Articulated twin rail cannon", kRoot, {});
    b.Part(kCube, bp.turret, false, {0, 0.49f, -0.16f}, {0.88f, 0.36f, 0.68f}, Metal, 0, -12);
    b.Part(kCube, bp.turret, false, {0, 0.68f, -0.2f}, {0.39f, 0.06f, 0.39f}, Alloy);
    b.Part(kCube, bp.turret, true, {0, 0.72f, -0.2f}, {0.24f, 0.03f, 0.27f}, kWhite);
    // A child of the turret, so aiming turns the rails too while recoil slides them alone along
    // their z axis. The offset must stay zero, as PlanetStructure::Animate overwrites the local
    // position with the kick.
    bp.rails = b.Assembly("Recoil rails", bp.turret, {});
    for (float x : {-0.25f, 0.25f}) {
        b.Part(kCube, bp.rails, false, {x, 0.51f, 0.62f}, {0.22f, 0.2f, 1.25f}, Metal);
        b.Part(kCube, bp.rails, true, {x, 0.62f, 0.61f}, {0.08f, 0.026f, 1.05f}, kWhite);
        for (int j = 0; j < 3; ++j) b.Part(kCube, bp.rails, false, {x, 0.51f, 0.2f + 0.34f * float(j)}, {0.29f, 0.26f, 0.09f}, Alloy);
        b.Part(kCube, bp.rails, false, {x, 0.51f, 1.27f}, {0.3f, 0.28f, 0.16f}, Metal);
        // PlanetStructure::MuzzlePosition uses the same height 0.51 and depth 1.36, midway between
        // the two rails; move them together.
        b.Part(kCube, bp.rails, true, {x, 0.51f, 1.36f}, {0.15f, 0.12f, 0.02f}, kWhite);
    }
}

// Expects a style already reduced by For. The base goes on for each kind, then the kind's own
// function adds its parts and stores the indices of its moving assemblies.
std::shared_ptr<StationBlueprint> BuildBlueprint(StationType type, int style) {
    auto bp = std::make_shared<StationBlueprint>();
    bp->type = type;
    bp->style = style;
    bp->rootScale = type == StationType::Mother ? 0.5f : 0.46f;
    Builder b(*bp);
    CommonBase(b);
    switch (type) {
        case StationType::Mother:
            Scanner(b, *bp);
            if (style == 1) Citadel(b);
            break;
        case StationType::Shield: Shield(b); break;
        case StationType::Emp: Emp(b, *bp); break;
        case StationType::Cannon: Cannon(b, *bp); break;
    }
    b.Finish();
    return bp;
}

}  // namespace

// The match is exact and case-sensitive.
StationType StationTypeFromName(std::string_view type) {
    if (type == "mother") return StationType::Mother;
    if (type == "shield") return StationType::Shield;
    if (type == "emp") return StationType::Emp;
    return StationType::Cannon;
}

const char* StationTypeName(StationType type) {
    switch (type) {
        case StationType::Mother: return "mother";
        case StationType::Shield: return "shield";
        case StationType::Emp: return "emp";
        case StationType::Cannon: return "cannon";
    }
    // Reached just for a value outside the enum; it gives the same fallback as
    // StationTypeFromName.
    return "cannon";
}

// Stations of one kind and style share one blueprint, which lives as long as someone holds the
// returned pointer. After the last holder lets go, the next call builds it again.
std::shared_ptr<const StationBlueprint> StationBlueprint::For(StationType type, int style) {
    // Only the mother has cosmetic variants; the others share style 0.
    if (type != StationType::Mother || style != 1) style = 0;
    static std::map<std::pair<int, int>, std::weak_ptr<const StationBlueprint>> cache;
    // A first request creates an empty entry, which fails to lock just like an expired one.
    auto& slot = cache[{int(type), style}];
    if (auto live = slot.lock()) return live;
    std::shared_ptr<const StationBlueprint> built = BuildBlueprint(type, style);
    // The slot doesn't keep the blueprint alive; until the return, built does.
    slot = built;
    return built;
}

namespace StationGeometry {

// A sphere of diameter 1, so a part's size is its full width. It has 9 rows of 13 vertices, 117 in
// total.
MeshPtr CoreMesh() {
    std::vector<glm::vec3> pos, nrm;
    std::vector<uint32_t> idx;
    for (int i = 0; i <= 8; ++i) {
        const float lat = kPi * float(i) / 8;
        // Column 12 repeats the position of column 0, which closes the sphere without wrapping the
        // indices.
        for (int j = 0; j <= 12; ++j) {
            const float lon = 2 * kPi * float(j) / 12;
            const glm::vec3 n(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
            pos.push_back(n * 0.5f);
            nrm.push_back(n);
        }
    }
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t j = 0; j < 12; ++j) {
            // 13 is the row length, so h + 13 is the vertex one row below h. The pole rows
            // collapse to a point, leaving one triangle of each quad there without area.
            const uint32_t h = 13 * i + j;
            idx.insert(idx.end(), {h, h + 1, h + 13, h + 1, h + 14, h + 13});
        }
    auto mesh = std::make_shared<Mesh>("Mobile station lens");
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

// Sweeps a six-sided ring of radius r along the points; the ends stay open. Fewer than two points
// give a mesh without vertices, not null, which merges as nothing.
MeshPtr Tube(const std::vector<glm::vec3>& p, float r) {
    auto mesh = std::make_shared<Mesh>("Station curved rail");
    const int n = int(p.size());
    if (n < 2) return mesh;
    std::vector<glm::vec3> pos, nrm;
    std::vector<uint32_t> idx;
    for (int a = 0; a < n; ++a) {
        // The direction runs from the previous point to the next, so rings at a bend lie halfway
        // between both segments. Clamping makes the ends use their single neighbour.
        glm::vec3 t = p[size_t(std::min(a + 1, n - 1))] - p[size_t(std::max(a - 1, 0))];
        t = glm::length(t) > 1e-8f ? glm::normalize(t) : kForward;
        // A nearly vertical direction is almost parallel to up, and their cross product would be
        // too short to normalise reliably.
        const glm::vec3 reference = std::abs(t.y) > 0.9f ? kForward : kUp;
        const glm::vec3 u = glm::normalize(glm::cross(t, reference));
        const glm::vec3 w = glm::cross(t, u);
        for (int i = 0; i < 6; ++i) {
            const float ang = 2 * kPi * float(i) / 6;
            const glm::vec3 out = u * std::cos(ang) + w * std::sin(ang);
            pos.push_back(p[size_t(a)] + out * r);
            nrm.push_back(out);  // the smooth normal of a round rail
        }
    }
    for (int a = 0; a + 1 < n; ++a)
        for (int i = 0; i < 6; ++i) {
            // The modulo joins the last side to the first: for a = 2 and i = 5, q is 17 and q2 is
            // 12, with 23 and 18 on the next ring.
            const uint32_t q = uint32_t(6 * a + i), q2 = uint32_t(6 * a + (i + 1) % 6);
            idx.insert(idx.end(), {q, q2, q + 6, q2, q2 + 6, q + 6});
        }
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

// Points on a level circle, angles in degrees from +x towards +z. Both ends are included, so a
// full sweep ends where it began.
std::vector<glm::vec3> TorusPath(float radius, float height, float start, float sweep) {
    // One segment per 9 degrees or less, and at least 8: a sweep of 360 gives 40 segments and 41
    // points, 124 gives 14 and 15.
    const int n = std::max(int(std::ceil(sweep / 9)), 8);
    std::vector<glm::vec3> points;
    points.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float a = Rad(start + float(i) * sweep / float(n));
        points.push_back({std::cos(a) * radius, height, std::sin(a) * radius});
    }
    return points;
}

}  // namespace StationGeometry
}  // namespace vex
