#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

namespace vex {

class Mesh;

// One input of Mesh::Combine: a mesh placed by a transform (any affine matrix, so stations can
// stretch primitives into plates and rods).
struct CombinePart {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1.0f};
};

// Triangle mesh built at run time. Vertex attributes: positions, normals, vertex colours and
// four-component uvs; an attribute is either empty or has one entry per vertex. Indices are
// 32-bit triangle lists; a mesh without indices draws its vertices in order. The GPU copy is
// refreshed lazily before the next draw after any change.
class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    // Rebuilt every frame (trails, links): hints the driver and keeps the buffers for reuse.
    bool dynamic = false;

    const std::vector<glm::vec3>& Positions() const { return positions_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<glm::vec4>& Uvs() const { return uvs_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    void SetPositions(std::vector<glm::vec3> v);
    void SetNormals(std::vector<glm::vec3> v);
    void SetColors(std::vector<Color> v);
    void SetUvs(std::vector<glm::vec4> v);
    void SetIndices(std::vector<uint32_t> v);
    // Direct editing; every call marks the mesh changed.
    std::vector<glm::vec3>& EditPositions();
    std::vector<glm::vec3>& EditNormals();
    std::vector<Color>& EditColors();
    std::vector<glm::vec4>& EditUvs();
    std::vector<uint32_t>& EditIndices();
    void Clear();

    size_t VertexCount() const { return positions_.size(); }
    size_t IndexCount() const { return indices_.empty() ? positions_.size() : indices_.size(); }
    size_t TriangleCount() const { return IndexCount() / 3; }

    // Area-weighted face normals summed per vertex (shared vertices shade smoothly).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }

    // Attribute sizes agree with the vertex count, indices are in range and make whole
    // triangles. The renderer refuses to draw a mesh that fails this (and says why once).
    bool Validate(std::string* error = nullptr) const;

    // Merges parts into this mesh (replacing its content). Attributes missing on some parts
    // get defaults (white colour, zero uv, normals pointing nowhere) when others have them.
    // Normals follow the inverse transpose; a mirroring transform flips the winding so faces
    // keep facing outwards. Returns false (and leaves the mesh empty) for a part without a
    // mesh or an invalid one.
    bool Combine(const std::vector<CombinePart>& parts, std::string* error = nullptr);

    // GPU side, used by the renderer: uploads when changed and returns the vertex array.
    unsigned Vao();
    bool HasGpuIndices() const { return gpuIndexCount_ > 0; }
    uint64_t Version() const { return version_; }
    // Validate(), remembered until the next change (the renderer asks every frame).
    bool CheckedValid(std::string* error = nullptr);
    // Creation order: a stable sort key.
    uint64_t Serial() const { return serial_; }

private:
    void Touch() { ++version_; }
    void ReleaseGpu();

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<Color> colors_;
    std::vector<glm::vec4> uvs_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t serial_;
    uint64_t checkedVersion_ = 0;
    bool checkedValid_ = false;
    std::string checkError_;
    uint64_t uploadedVersion_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint64_t glGeneration_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
    size_t gpuIndexCount_ = 0;
    bool gpuNormals_ = false, gpuColors_ = false, gpuUvs_ = false;

    friend class Renderer;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace vex
