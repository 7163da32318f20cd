#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace vex {

// The four stations: a scanner on mother planets, a dome on shield planets, induction rings on
// EMP planets and a twin-rail turret on cannon planets.
enum class StationType { Mother, Shield, Emp, Cannon };
// "mother", "shield", "emp"; anything else is the cannon.
StationType StationTypeFromName(std::string_view type);
const char* StationTypeName(StationType type);

// Station colours: dark hull metal, light alloy trim and gold bands.
namespace StationPalette {
inline constexpr Color Metal{0.065f, 0.085f, 0.12f, 1};
inline constexpr Color Alloy{0.32f, 0.39f, 0.46f, 1};
inline constexpr Color Gold{0.56f, 0.37f, 0.16f, 1};
}  // namespace StationPalette

// The geometry of one kind of station, merged per moving assembly: every part of an assembly
// that shares a surface becomes one mesh, hull parts keeping their palette colour as vertex
// colours and glowing (accent) parts in white, tinted with the owner's energy colour when
// drawn. Blueprints are built once per kind and style and shared by every station of that
// kind, so all scanner arrays on the map are one instanced draw per surface.
struct StationBlueprint {
    enum Slot { kRoot = 0 };
    struct Assembly {
        std::string name;
        int parent = -1;               // index of the parent assembly (-1: the station root itself)
        glm::vec3 localPosition{0.0f};
        MeshPtr metal;                 // null when the assembly has no hull parts
        MeshPtr energy;                // null when it has no glowing parts
        int parts = 0;                 // primitives and tubes merged into it
    };
    StationType type = StationType::Cannon;
    int style = 0;
    float rootScale = 0.46f;
    std::vector<Assembly> assemblies;  // the root first, then sub-assemblies in creation order
    int radar = -1, gyroA = -1, gyroB = -1, turret = -1, rails = -1;

    // The shared blueprint for a kind and cosmetic style (style matters only for the mother:
    // style 1 adds the citadel ring). Built on first request; kept while a station uses it.
    static std::shared_ptr<const StationBlueprint> For(StationType type, int style);
};

// Building blocks, public for the tests.
namespace StationGeometry {
// The station's low-polygon sphere of radius 0.5: 9 rings of 13 vertices, 192 triangles.
MeshPtr CoreMesh();
// A hexagonal tube along a polyline, without end caps, normals pointing away from the line.
MeshPtr Tube(const std::vector<glm::vec3>& points, float radius);
// The polyline of a torus arc: n + 1 points, n = max(ceil(sweep / 9), 8).
std::vector<glm::vec3> TorusPath(float radius, float height, float startDegrees, float sweepDegrees);
}  // namespace StationGeometry

}  // namespace vex
