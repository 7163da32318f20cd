/*
 * Holds vertex and index arrays on the CPU and copies them to GL buffers when the vertex array is
 * asked for. Setters and edit accessors call Touch(), while the validity check and the upload each
 * remember the version they last handled and repeat their work only when it differs. Normals,
 * colours and uvs are optional, but when present they must match the positions in number. Without
 * indices, each three vertices in turn form a triangle.
 */
#include "engine/render/Mesh.h"

#include <cstring>
#include <utility>

#include "engine/render/Gl.h"

namespace vex {

namespace {
uint64_t NextMeshSerial() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Mesh::Mesh(std::string name) : name(std::move(name)), serial_(NextMeshSerial()) {}

// Validate() walks every index, so its result and message are kept for the current version and a
// repeated call costs only a comparison.
bool Mesh::CheckedValid(std::string* error) {
    if (checkedVersion_ != version_) {
        checkError_.clear();
        checkedValid_ = Validate(&checkError_);
        checkedVersion_ = version_;
    }
    if (!checkedValid_ && error) *error = checkError_;
    return checkedValid_;
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
    // Handles from a replaced context are not deleted, since the same numbers could name other
    // objects in the new one. The fields below are cleared either way, so the next Vao() starts
    // afresh.
    if (GlHandlesCurrent(glGeneration_)) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ebo_) glDeleteBuffers(1, &ebo_);
    }
    vao_ = vbo_ = ebo_ = 0;
    vboBytes_ = eboBytes_ = 0;
    uploadedVersion_ = 0;
}

void Mesh::SetPositions(std::vector<glm::vec3> v) { positions_ = std::move(v); Touch(); }
void Mesh::SetNormals(std::vector<glm::vec3> v) { normals_ = std::move(v); Touch(); }
void Mesh::SetColors(std::vector<Color> v) { colors_ = std::move(v); Touch(); }
void Mesh::SetUvs(std::vector<glm::vec4> v) { uvs_ = std::move(v); Touch(); }
void Mesh::SetIndices(std::vector<uint32_t> v) { indices_ = std::move(v); Touch(); }
// Touch() runs when the reference is handed out, not when it is written through. Take a new
// reference for each round of edits, or changes made after an upload can go unnoticed.
std::vector<glm::vec3>& Mesh::EditPositions() { Touch(); return positions_; }
std::vector<glm::vec3>& Mesh::EditNormals() { Touch(); return normals_; }
std::vector<Color>& Mesh::EditColors() { Touch(); return colors_; }
std::vector<glm::vec4>& Mesh::EditUvs() { Touch(); return uvs_; }
std::vector<uint32_t>& Mesh::EditIndices() { Touch(); return indices_; }

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
    bounds_ = Bounds{};
    Touch();
}

// Sums the face normals at each vertex, then normalises. The cross product is left at its full
// length, twice the triangle's area, so large faces weigh more than small ones. Vertices shared
// through indices come out smooth, unshared ones flat.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
    auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
        // Runs without Validate() first, so a triangle with a bad index is skipped instead of
        // writing outside the array.
        if (a >= n.size() || b >= n.size() || c >= n.size()) return;
        // Front faces are clockwise on screen; this cross product points out of them.
        const glm::vec3 f = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    };
    if (indices_.empty()) {
        for (uint32_t i = 0; i + 2 < n.size(); i += 3) face(i, i + 1, i + 2);
    } else {
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) face(indices_[i], indices_[i + 1], indices_[i + 2]);
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // A vertex in no triangle, or whose faces cancel out, has no direction to normalise and
        // gets straight up.
        v = len > 1e-20f ? v / len : glm::vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    // Starts from an empty box, so points that have since been removed no longer count.
    bounds_ = Bounds{};
    for (const auto& p : positions_) bounds_.Add(p);
}

// An empty optional array counts as absent, and a mesh with no vertices or indices passes.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = "mesh '" + name + "': " + why;
        return false;
    };
    const size_t n = positions_.size();
    if (!normals_.empty() && normals_.size() != n) return fail("normal count differs from vertex count");
    if (!colors_.empty() && colors_.size() != n) return fail("colour count differs from vertex count");
    if (!uvs_.empty() && uvs_.size() != n) return fail("uv count differs from vertex count");
    if (indices_.size() % 3 != 0) return fail("index count is not a multiple of 3");
    if (indices_.empty() && n % 3 != 0) return fail("vertex count of an unindexed mesh is not a multiple of 3");
    for (size_t i = 0; i < indices_.size(); ++i)
        if (indices_[i] >= n) return fail("index " + std::to_string(i) + " out of range");
    return true;
}

// Checks all parts before building, so a bad part leaves this mesh cleared and never half
// combined. No parts at all gives an empty mesh and true.
bool Mesh::Combine(const std::vector<CombinePart>& parts, std::string* error) {
    bool anyNormals = false, anyColors = false, anyUvs = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Mesh* m = parts[i].mesh;
        if (!m) {
            if (error) *error = "combine part " + std::to_string(i) + " has no mesh";
            Clear();
            return false;
        }
        if (!m->Validate(error)) {
            Clear();
            return false;
        }
        // One part with normals, colours or uvs is enough for the result to have them. Parts
        // lacking them are filled with zero normals, white or zero uvs below, which keeps the
        // arrays as long as the positions.
        anyNormals |= !m->normals_.empty();
        anyColors |= !m->colors_.empty();
        anyUvs |= !m->uvs_.empty();
    }
    // Built aside so that this mesh may itself be one of the parts.
    std::vector<glm::vec3> positions, normals;
    std::vector<Color> colors;
    std::vector<glm::vec4> uvs;
    std::vector<uint32_t> indices;
    for (const auto& part : parts) {
        const Mesh& m = *part.mesh;
        const glm::mat4& t = part.transform;
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns the direction (1,1,0) into (0.5,1,0), not (2,1,0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(t)));
        const bool mirrored = glm::determinant(glm::mat3(t)) < 0;
        // Indices shift by the vertices already written: after a part with 4 vertices, index 0 of
        // the next one becomes 4.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (size_t v = 0; v < m.positions_.size(); ++v) {
            positions.push_back(glm::vec3(t * glm::vec4(m.positions_[v], 1.0f)));
            if (anyNormals) {
                glm::vec3 nn(0.0f);
                if (!m.normals_.empty()) {
                    nn = normalMatrix * m.normals_[v];
                    const float len = glm::length(nn);
                    if (len > 1e-20f) nn /= len;
                }
                normals.push_back(nn);
            }
            if (anyColors) colors.push_back(m.colors_.empty() ? kWhite : m.colors_[v]);
            if (anyUvs) uvs.push_back(m.uvs_.empty() ? glm::vec4(0.0f) : m.uvs_[v]);
        }
        const size_t count = m.IndexCount();
        for (size_t i = 0; i + 2 < count; i += 3) {
            // An unindexed part gets running indices, so the combined mesh is indexed throughout.
            const bool flat = m.indices_.empty();
            const uint32_t a = flat ? uint32_t(i) : m.indices_[i];
            uint32_t b = flat ? uint32_t(i + 1) : m.indices_[i + 1];
            uint32_t c = flat ? uint32_t(i + 2) : m.indices_[i + 2];
            // A mirroring transform, such as scale (-1,1,1), reverses the winding. Swapping two
            // corners restores it, so front faces are not culled as back faces.
            if (mirrored) std::swap(b, c);
            indices.push_back(base + a);
            indices.push_back(base + b);
            indices.push_back(base + c);
        }
    }
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    colors_ = std::move(colors);
    uvs_ = std::move(uvs);
    indices_ = std::move(indices);
    RecalculateBounds();
    Touch();
    return true;
}

// Needs a current GL context. Uploads if the data changed and returns the vertex array, which is
// left bound only after an upload, so callers must bind it themselves.
unsigned Mesh::Vao() {
    if (vao_ && glGeneration_ != GlGeneration()) ReleaseGpu();  // the context was replaced
    if (uploadedVersion_ == version_ && vao_) return vao_;
    if (!vao_) {
        glGeneration_ = GlGeneration();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
    }
    const size_t n = positions_.size();
    // An array whose length does not match is left out of the upload, so the GPU never reads past
    // its end.
    gpuNormals_ = normals_.size() == n && n > 0;
    gpuColors_ = colors_.size() == n && n > 0;
    gpuUvs_ = uvs_.size() == n && n > 0;
    const size_t posBytes = n * sizeof(glm::vec3);
    const size_t nrmBytes = gpuNormals_ ? n * sizeof(glm::vec3) : 0;
    const size_t colBytes = gpuColors_ ? n * sizeof(Color) : 0;
    const size_t uvBytes = gpuUvs_ ? n * sizeof(glm::vec4) : 0;
    const size_t total = posBytes + nrmBytes + colBytes + uvBytes;
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A dynamic mesh keeps its storage while the data fits: going from 100 bare positions (1200
    // bytes) to 50 reuses the buffer. A static mesh gets storage of the exact size at each upload.
    if (total > vboBytes_ || !dynamic) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, usage);
        vboBytes_ = total;
    }
    size_t offset = 0;
    // Attributes lie one after another, not interleaved, and stride 0 means tightly packed. With 4
    // vertices and only positions and uvs, the uvs start at byte 48.
    auto block = [&](GLuint slot, const void* data, size_t bytes, int comps) {
        if (bytes == 0) {
            // Must be switched off explicitly, since the vertex array remembers an attribute
            // enabled by an earlier upload.
            glDisableVertexAttribArray(slot);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, comps, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
        offset += bytes;
    };
    block(kAttrPosition, positions_.data(), posBytes, 3);
    block(kAttrNormal, normals_.data(), nrmBytes, 3);
    block(kAttrColor, colors_.data(), colBytes, 4);
    block(kAttrUv, uvs_.data(), uvBytes, 4);
    // The matrix takes four slots and the instance colour a fifth. Divisor 1 advances them once
    // per instance; no pointers are set here, so the drawing code has to supply them.
    for (GLuint slot = kAttrModel; slot <= kAttrInstanceColor; ++slot) {
        glEnableVertexAttribArray(slot);
        glVertexAttribDivisor(slot, 1);
    }
    // The vertex array records this binding, so it must be bound before the index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const size_t idxBytes = indices_.size() * sizeof(uint32_t);
    if (idxBytes > eboBytes_ || !dynamic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idxBytes), nullptr, usage);
        eboBytes_ = idxBytes;
    }
    if (idxBytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(idxBytes), indices_.data());
    gpuIndexCount_ = indices_.size();
    uploadedVersion_ = version_;
    return vao_;
}

}  // namespace vex
