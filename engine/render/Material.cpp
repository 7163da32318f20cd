/*
 * Stores a material's named parameters in a small list that the setters fill through one
 * find-or-add step and the getters search by name. Each entry carries the type it was last set
 * with, and a typed getter answers only when that type matches.
 */
#include "engine/render/Material.h"

namespace vex {
namespace {
uint64_t NextMaterialId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

// White is stored from the start, so "_Color" is among the parameters before anyone sets it.
Material::Material(ShaderPtr shader) : shader_(std::move(shader)), id_(NextMaterialId()) {
    SetColor("_Color", kWhite);
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    ShaderLibrary* lib = ShaderLibrary::Global();
    // Without a global library the shader is null: the material is still created and named, but
    // Valid() returns false.
    auto m = std::make_shared<Material>(lib ? lib->Find(shaderName) : nullptr);
    m->name = std::string(shaderName);
    return m;
}

// Finds the entry or appends it. An existing entry changes type but keeps its other fields until
// the setter overwrites them. The reference lasts only until the next append, which may move the
// list.
Material::Param& Material::Slot(std::string_view name, ParamType type) {
    for (auto& p : params_)
        if (p.name == name) {
            p.type = type;
            return p;
        }
    params_.push_back(Param{std::string(name), type, glm::vec4(0.0f), nullptr});
    return params_.back();
}

const Material::Param* Material::FindParam(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Material::SetFloat(std::string_view name, float v) { Slot(name, ParamType::Float).value = glm::vec4(v, 0, 0, 0); }
void Material::SetColor(std::string_view name, const Color& c) { Slot(name, ParamType::Vector).value = ToVec4(c); }
void Material::SetVector(std::string_view name, const glm::vec4& v) { Slot(name, ParamType::Vector).value = v; }
// A null texture still leaves an entry behind, so Has() stays true for the name.
void Material::SetTexture(std::string_view name, TexturePtr texture) {
    Slot(name, ParamType::Texture).texture = std::move(texture);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Param* p = FindParam(name);
    // A name set as a vector gives the fallback here, not its x component.
    return p && p->type == ParamType::Float ? p->value.x : fallback;
}
Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const Param* p = FindParam(name);
    return p && p->type == ParamType::Vector ? FromVec4(p->value) : fallback;
}
glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const Param* p = FindParam(name);
    return p && p->type == ParamType::Vector ? p->value : fallback;
}
TexturePtr Material::GetTexture(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == ParamType::Texture ? p->texture : nullptr;
}
bool Material::Has(std::string_view name) const { return FindParam(name) != nullptr; }

// Culling and depth testing stay as they were, so opaque surfaces can still hide the blended ones.
void Material::MakeTransparent(BlendMode mode) {
    blend = mode;
    depthWrite = false;
    renderQueue = kQueueTransparent;
}

}  // namespace vex
