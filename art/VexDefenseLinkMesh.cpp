/*
 * Gathers the ribbons of all links in plain arrays and hands them to one mesh in a single upload.
 * Begin empties the arrays, Add appends a ribbon, and End uploads them and enables the renderer if
 * any link was added. The node, material and renderer are created on the first Begin or End, so
 * Clear and Shown must cope with a missing renderer.
 */
#include "art/VexDefenseLinkMesh.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vex {
namespace {
constexpr float kPi = 3.14159265358979f;
// The ribbons lie just below the planets' equators so they pass under bodies and fighters.
constexpr float kRibbonHeight = -0.15f;
}  // namespace

VexDefenseLinkMesh::VexDefenseLinkMesh(Scene& scene, Node* parent) : scene_(scene), parent_(parent) {
    mesh_ = std::make_shared<Mesh>("Defense energy links");
    mesh_->dynamic = true;
    // A ribbon takes 25 x 2 = 50 vertices and 24 x 6 = 144 indices, so this covers 56 links before
    // an array has to grow.
    vertices_.reserve(4096);
    uvs_.reserve(4096);
    colors_.reserve(4096);
    indices_.reserve(8192);
}

// The ribbon node is a child of the game's node and leaves the scene with it.
VexDefenseLinkMesh::~VexDefenseLinkMesh() = default;

void VexDefenseLinkMesh::Initialize() {
    if (node_) return;
    material_ = Material::Create("Shaders/DefenseLink");
    material_->name = "Defense energy links";
    // Light adds up where links cross and never darkens the map beneath.
    material_->MakeTransparent(BlendMode::Additive);
    material_->cull = CullMode::Off;
    node_ = scene_.CreateNode("Defense energy links", parent_);
    renderer_ = node_->AddComponent<MeshRenderer>(mesh_, material_);
    renderer_->SetEnabled(false);
}

void VexDefenseLinkMesh::Begin() {
    Initialize();
    vertices_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    linkCount_ = 0;
}

void VexDefenseLinkMesh::Add(const glm::vec3& from, const glm::vec3& to, float radiusA, float radiusB, const Color& color,
                             float width, float phase, float emphasis) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float c = std::sqrt(dx * dx + dz * dz);
    // With radii that are not negative this also rules out a distance of zero, by which the next
    // line would divide.
    if (c <= radiusA + radiusB + 0.05f) return;
    const glm::vec2 d{dx / c, dz / c};
    const glm::vec2 side{-d.y, d.x};
    const glm::vec2 start{from.x + d.x * radiusA, from.z + d.y * radiusA};
    const glm::vec2 span = glm::vec2{to.x - d.x * radiusB, to.z - d.y * radiusB} - start;
    // Neighbouring links bow to opposite sides, so parallel links do not lie on top of each other.
    float bow = 0.055f * (c - radiusA - radiusB);
    if (phase < 0.5f) bow = -bow;
    // The inputs are in world space, but the mesh is drawn in its node's space.
    const glm::mat4 toLocal = node_ ? node_->WorldToLocal() : glm::mat4(1.0f);
    const uint32_t base = uint32_t(vertices_.size());
    for (int k = 0; k <= kSegments; ++k) {
        const float f = float(k) / kSegments;
        // The sine is zero at both ends, so the curve starts and stops on the rims and bows most
        // at the middle.
        const glm::vec2 centre = start + span * f + side * (bow * std::sin(kPi * f));
        // The derivative of the centre line; its perpendicular keeps the width even along the
        // bend.
        const glm::vec2 tangent = span + side * (bow * kPi * std::cos(kPi * f));
        const float len = glm::length(tangent);
        const glm::vec2 n = len > 1e-6f ? glm::vec2{-tangent.y, tangent.x} / len : side;
        const glm::vec2 left = centre - n * (width * 0.5f), right = centre + n * (width * 0.5f);
        vertices_.push_back(glm::vec3(toLocal * glm::vec4(left.x, kRibbonHeight, left.y, 1)));
        vertices_.push_back(glm::vec3(toLocal * glm::vec4(right.x, kRibbonHeight, right.y, 1)));
        uvs_.push_back({f, -1, phase, emphasis});
        uvs_.push_back({f, 1, phase, emphasis});
        colors_.push_back(color);
        colors_.push_back(color);
        if (k > 0) {
            // Joins this vertex pair to the previous one. For k = 1 and base 0 the triangles are
            // 0, 1, 3 and 0, 3, 2.
            const uint32_t l = base + uint32_t(k) * 2, r = l + 1, pl = l - 2, pr = l - 1;
            indices_.insert(indices_.end(), {pl, pr, r, pl, r, l});
        }
    }
    ++linkCount_;
}

void VexDefenseLinkMesh::End() {
    Initialize();
    mesh_->SetPositions(vertices_);
    mesh_->SetUvs(uvs_);
    mesh_->SetColors(colors_);
    mesh_->SetIndices(indices_);
    mesh_->RecalculateBounds();
    renderer_->SetEnabled(linkCount_ > 0);
}

void VexDefenseLinkMesh::Clear() {
    vertices_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    linkCount_ = 0;
    mesh_->Clear();
    if (renderer_) renderer_->SetEnabled(false);
}

bool VexDefenseLinkMesh::Shown() const { return renderer_ && renderer_->Enabled() && linkCount_ > 0; }

}  // namespace vex
